// The batch run's commands: which files go to a worker together, and what
// its answer means for each of them. The rest of BatchRun is in batchrun.cpp.

#include "tagwrite/batchrun.h"

#include "app/frame/fileops.h"
#include "tagwrite/exiftool/toolfailures.h"
#include "tagwrite/exiftool/toolmessages.h"
#include "tagwrite/exiftool/toolworker.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/stagedcopies.h"
#include "tagwrite/stagingfolder.h"

namespace bw {

namespace {

QString withLines(const QString& reason, const QStringList& lines)
{
    const QString text = lines.join(QLatin1Char('\n')).trimmed();
    return text.isEmpty() ? reason : reason + QLatin1Char('\n') + text;
}

} // namespace

int BatchRun::commandSize() const
{
    // The files left are shared out evenly, so that no session idles at the end.
    int sessions = 0;
    for (const Slot& slot : m_slots)
        sessions += slot.perProcess ? 0 : 1;
    const int left = m_summary.total - m_started;
    const int share = (left + qMax(1, sessions) - 1) / qMax(1, sessions);
    return qBound(1, share, m_options.filesPerCommand);
}

QList<int> BatchRun::takeCommand(bool perProcess)
{
    const int size = perProcess ? 1 : commandSize();
    QList<int> jobs;
    int after = -1;
    while (jobs.size() < size && !m_stopping) {
        // A job with an -o of its own travels alone.
        after = m_queue.takeNext(
            [&](int index) {
                const WriteJob& job = m_plan.jobs.at(index);
                return job.ownProcess == perProcess && !(job.alone && !jobs.isEmpty());
            },
            after);
        if (after < 0)
            break;
        ++m_started;
        const WriteJob& job = m_plan.jobs.at(after);
        const QString reason = m_copies->precheck(job);
        if (!reason.isEmpty()) {
            settle(after, false, reason); // its queue's next comes later in list order
            continue;
        }
        jobs << after;
        if (job.alone)
            break;
    }
    return jobs;
}

void BatchRun::pump()
{
    if (!m_running || m_ending)
        return;
    for (int i = 0; i < int(m_slots.size()) && !m_stopping; ++i) {
        Slot& slot = m_slots[size_t(i)];
        if (!slot.command.isEmpty())
            continue;
        if (!slot.worker) {
            if (m_queue.anyReady(
                    [&](int index) { return m_plan.jobs.at(index).ownProcess == slot.perProcess; }))
                startWorker(i);
            continue;
        }
        if (!slot.worker->isIdle())
            continue;
        const QList<int> jobs = takeCommand(slot.perProcess);
        if (jobs.isEmpty() || m_stopping) {
            for (int job : jobs)
                requeue(job);
            continue;
        }
        QStringList sources;
        ToolCommand command;
        for (int index : jobs) {
            const WriteJob& job = m_plan.jobs.at(index);
            sources << job.source;
            command.fileLimits << std::chrono::milliseconds(
                m_options.timeLimitMs(fileops::status(job.source).size));
        }
        const WriteJob& first = m_plan.jobs.at(jobs.first());
        command.arguments =
            writeArguments(outputArgument(m_staging->name(), first.alone ? &first : nullptr),
                           *m_tag, m_value, m_keepDates, sources);
        slot.command = jobs;
        slot.readingBack = false;
        slot.worker->run(command);
    }
    maybeFinish();
}

void BatchRun::onAnswered(ToolWorker* worker, const ToolReply& reply)
{
    Slot* slot = slotOf(worker);
    if (!slot)
        return;
    const QList<int> jobs = slot->command;
    const bool lost = !reply.failure.isEmpty();
    if (lost) {
        retire(*slot);
        if (!m_stopping)
            noteToolFailure(withLines(reply.failure, {printedText(reply.err)}));
    }
    if (slot->readingBack)
        finishReadBack(*slot, jobs, reply);
    else
        finishWrite(*slot, jobs, reply);
    pump();
}

void BatchRun::finishWrite(Slot& slot, const QList<int>& jobs, const ToolReply& reply)
{
    slot.command.clear();
    // Ended at a file's start: that file had not begun to be written.
    const bool cutAtStart = std::exchange(slot.endAtNextFile, false);
    const bool lost = !reply.failure.isEmpty();
    // Each "======== FILE" line means the file before it is done.
    const int done = lost ? qMax(0, reply.filesStarted - 1) : int(jobs.size());
    QStringList sources;
    for (int index : jobs)
        sources << m_plan.jobs.at(index).source;
    const ToolMessages messages(reply, sources);

    QList<int> toReadBack;
    for (int k = 0; k < jobs.size(); ++k) {
        const int index = jobs.at(k);
        const WriteJob& job = m_plan.jobs.at(index);
        if (m_settled[size_t(index)])
            continue;
        if (k < done) {
            // Once the folder has failed, the files it refused are not the files' fault.
            if (m_stopKind == StopKind::ByRun && !fileops::nameTaken(m_copies->stagedPath(job))) {
                requeue(index);
                continue;
            }
            const CopyOutcome outcome = m_copies->finishWritten(
                job, messages.errors(k), messages.said(k), messages.warnings(k), reply.status);
            if (outcome.kind == CopyOutcome::Kind::AskExifTool)
                toReadBack << index;
            else
                settle(index, outcome);
        } else if (k == done && lost && m_stopKind != StopKind::ByRun && !cutAtStart) {
            m_copies->discard(job);
            settle(index, false, m_copies->tidy(withLines(reply.failure, messages.said(k))));
        } else {
            // Never started, or cut short by the run's own stop: not done.
            m_copies->discard(job);
            requeue(index);
        }
    }
    if (toReadBack.isEmpty())
        return;
    if (slot.worker && slot.worker->isIdle() && !m_stopping) {
        slot.command = toReadBack;
        slot.readingBack = true;
        readBackNext(slot);
        return;
    }
    for (int index : std::as_const(toReadBack)) {
        m_copies->discard(m_plan.jobs.at(index));
        settle(index, false, copyUnreadableReason(stoppedReason()));
    }
}

void BatchRun::readBackNext(Slot& slot)
{
    // One copy a command: "-b" prints the bare value, with nothing to split.
    const WriteJob& job = m_plan.jobs.at(slot.command.first());
    slot.worker->run({readBackArguments(*m_tag, {m_copies->stagedPath(job)}), {}});
}

void BatchRun::finishReadBack(Slot& slot, const QList<int>& jobs, const ToolReply& reply)
{
    const int index = jobs.first();
    const WriteJob& job = m_plan.jobs.at(index);
    slot.command.removeFirst();
    if (!reply.failure.isEmpty()) {
        m_copies->discard(job);
        settle(index, false, copyUnreadableReason(reply.failure));
    } else {
        const QByteArray value = readBackValue(reply.out);
        settle(index, m_copies->finishReadBack(job, value.isEmpty() ? nullptr : &value));
    }
    if (slot.command.isEmpty()) {
        slot.readingBack = false;
        return;
    }
    if (slot.worker && !m_stopping && reply.failure.isEmpty()) {
        readBackNext(slot);
        return;
    }
    for (int other : std::exchange(slot.command, {})) {
        m_copies->discard(m_plan.jobs.at(other));
        settle(other, false, copyUnreadableReason(stoppedReason()));
    }
    slot.readingBack = false;
}

void BatchRun::settle(int index, const CopyOutcome& outcome)
{
    switch (outcome.kind) {
    case CopyOutcome::Kind::Written:
        settle(index, true, {}, outcome.warning);
        return;
    case CopyOutcome::Kind::FolderFailed:
        settle(index, false, QStringLiteral("The output folder cannot take it: ") + outcome.reason);
        stopBecause(outputFolderFailedMessage(shownFolder(), outcome.reason));
        return;
    default:
        settle(index, false, outcome.reason);
        return;
    }
}

} // namespace bw
