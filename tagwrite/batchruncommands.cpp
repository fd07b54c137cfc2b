// The batch run's commands: which files go to a worker together, and what
// its answer means for each of them. The rest of BatchRun is in batchrun.cpp.

#include "tagwrite/batchrun.h"

#include "exiftool/toolfailures.h"
#include "exiftool/toolmessages.h"
#include "exiftool/toolworker.h"
#include "frame/fileops.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/fileverdict.h"
#include "tagwrite/readback.h"
#include "tagwrite/stagedcopies.h"
#include "tagwrite/stagingfolder.h"

#include <QCoreApplication>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::BatchRun)
};

} // namespace

int BatchRun::commandSize() const
{
    // The files left are shared out evenly, so that no session idles at the end.
    int sessions = 0;
    for (const Slot& slot : m_slots)
        sessions += slot.perProcess ? 0 : 1;
    const int left = count(Phase::Queued);
    const int share = (left + qMax(1, sessions) - 1) / qMax(1, sessions);
    return qBound(1, share, m_options.filesPerCommand);
}

QList<int> BatchRun::takeCommand(bool perProcess, QList<qint64>* sizes)
{
    const int size = perProcess ? 1 : commandSize();
    QList<int> jobs;
    int after = -1;
    while (jobs.size() < size && mayWrite()) {
        // A job with an -o of its own travels alone.
        after = m_queue.takeNext(
            [&](int index) {
                return m_plan.jobs.ownProcess(index) == perProcess &&
                       !(m_plan.jobs.alone(index) && !jobs.isEmpty());
            },
            after);
        if (after < 0)
            break;
        moveTo(after, Phase::Writing);
        const WriteJob job = m_plan.jobs.at(after);
        const FileLook look = lookAt(job);
        // Its queue's next comes later in list order.
        if (m_skipExisting && !m_files[size_t(after)].outputOurs && outputHoldsFile(job, look)) {
            skip(after);
            continue;
        }
        const QString reason = refusalBeforeWriting(job, look);
        if (!reason.isEmpty()) {
            settle(after, false, reason);
            continue;
        }
        *sizes << look.source.status.size;
        jobs << after;
        if (job.alone)
            break;
    }
    return jobs;
}

QList<int> BatchRun::takeReadBacks(bool perProcess)
{
    std::deque<int>& unchecked = m_unchecked[perProcess ? 1 : 0];
    const int size = perProcess ? 1 : m_options.filesPerCommand;
    QList<int> jobs;
    while (!unchecked.empty() && jobs.size() < size) {
        const int index = unchecked.front();
        // One whose read-back with others was lost goes alone, so that a
        // copy that breaks ExifTool's reading fails by itself.
        if (m_files[size_t(index)].readAlone && !jobs.isEmpty())
            break;
        unchecked.pop_front();
        moveTo(index, Phase::ReadingBack);
        jobs << index;
        if (m_files[size_t(index)].readAlone)
            break;
    }
    return jobs;
}

bool BatchRun::hasWork(const Slot& slot) const
{
    if (mayReadBack() && !m_unchecked[slot.perProcess ? 1 : 0].empty())
        return true;
    return mayWrite() && m_queuedOfKind[slot.perProcess ? 1 : 0] > 0 &&
           m_queue.anyReady(
               [&](int index) { return m_plan.jobs.ownProcess(index) == slot.perProcess; });
}

void BatchRun::pump()
{
    startCommands();
    maybeFinish();
    tellSettled();
}

void BatchRun::startCommands()
{
    if (m_phase != RunPhase::Running)
        return;
    for (int i = 0; i < int(m_slots.size()); ++i) {
        Slot& slot = m_slots[size_t(i)];
        if (!slot.command.isEmpty() || !hasWork(slot))
            continue;
        if (!slot.worker) {
            startWorker(i);
            continue;
        }
        if (!slot.worker->isIdle())
            continue;
        // Copies waiting for their check go first: they are written already.
        if (mayReadBack()) {
            const QList<int> copies = takeReadBacks(slot.perProcess);
            if (!copies.isEmpty()) {
                startReadBack(slot, copies);
                continue;
            }
        }
        QList<qint64> sizes;
        const QList<int> jobs = takeCommand(slot.perProcess, &sizes);
        if (jobs.isEmpty() || !mayWrite()) {
            for (int job : jobs)
                requeue(job);
            continue;
        }
        startWrite(slot, jobs, sizes);
    }
}

void BatchRun::startWrite(Slot& slot, const QList<int>& jobs, const QList<qint64>& sizes)
{
    QStringList sources;
    ToolCommand command;
    for (qsizetype k = 0; k < jobs.size(); ++k) {
        sources << m_plan.jobs.at(jobs.at(k)).source;
        command.fileLimits << std::chrono::milliseconds(m_options.timeLimitMs(sizes.at(k)));
    }
    const WriteJob first = m_plan.jobs.at(jobs.first());
    command.arguments =
        writeArguments(outputArgument(m_staging->name(), first.alone ? &first : nullptr),
                       m_tagArguments, m_keepDates, sources);
    slot.command = jobs;
    slot.filesBegun = 0;
    slot.worker->run(command);
}

void BatchRun::startReadBack(Slot& slot, const QList<int>& jobs)
{
    // Relative to the output folder, where ExifTool works, as its -o is.
    QStringList copies;
    std::chrono::milliseconds limit{0};
    TagMask tags = 0;
    for (int index : jobs) {
        tags |= m_files[size_t(index)].readBackTags;
        const WriteJob job = m_plan.jobs.at(index);
        copies << m_staging->name() + QLatin1Char('/') + job.stagedName;
        limit += std::chrono::milliseconds(m_options.timeLimitMs(fileops::status(job.source).size));
    }
    slot.command = jobs;
    slot.filesBegun = 0;
    slot.worker->run({readBackArguments(m_copies->tags(), tags, copies), {limit}});
}

void BatchRun::onAnswered(ToolWorker* worker, const ToolReply& reply)
{
    Slot* slot = slotOf(worker);
    if (!slot)
        return;
    const QList<int> jobs = std::exchange(slot->command, {});
    const bool lost = !reply.failure.isEmpty();
    if (lost) {
        retire(*slot);
        if (m_stopKind == StopKind::None)
            noteToolFailure(withLines(reply.failure, {printedText(reply.err)}));
    }
    // Copies are named by the output folder's path: once that leads elsewhere,
    // none can be named, and the staging folder goes with the handle.
    if (m_stopKind != StopKind::ByRun && m_staging && !m_staging->inPlace())
        stopBecause(outputFolderFailedMessage(shownFolder(), outputFolderMovedReason()));
    if (!jobs.isEmpty() && phaseOf(jobs.first()) == Phase::ReadingBack) {
        finishReadBack(jobs, reply);
    } else {
        const bool cutAtStart = std::exchange(slot->endAtNextFile, false);
        // ExifTool goes on with the next command while these copies are
        // checked and named, instead of waiting for them.
        if (!lost)
            startCommands();
        finishWrite(jobs, reply, cutAtStart);
    }
    pump();
}

// cutAtStart: the command was ended at a file's start, which had not begun
// to be written.
void BatchRun::finishWrite(const QList<int>& jobs, const ToolReply& reply, bool cutAtStart)
{
    const bool lost = !reply.failure.isEmpty();
    // Each "======== FILE" line means the file before it is done.
    const int done = lost ? qMax(0, reply.filesStarted - 1) : int(jobs.size());
    QStringList sources;
    for (int index : jobs)
        sources << m_plan.jobs.at(index).source;
    const ToolMessages messages(reply, sources);

    for (int k = 0; k < jobs.size(); ++k) {
        const int index = jobs.at(k);
        if (phaseOf(index) != Phase::Writing)
            continue;
        const WriteJob job = m_plan.jobs.at(index);
        if (k < done) {
            // Once the folder has failed, the files it refused are not the files' fault.
            if (m_stopKind == StopKind::ByRun && !fileops::nameTaken(m_copies->stagedPath(job))) {
                requeue(index);
                continue;
            }
            const CopyOutcome outcome = m_copies->finishWritten(
                job, messages.errors(k), messages.said(k), messages.warnings(k), reply.status);
            if (outcome.kind == CopyOutcome::Kind::AskExifTool)
                awaitReadBack(index, false, outcome.askTags);
            else
                settle(index, outcome);
        } else if (k == done && lost && reply.filesStarted > 0 && m_stopKind != StopKind::ByRun &&
                   !cutAtStart) {
            m_copies->discard(job);
            settle(index, false, m_copies->tidy(withLines(reply.failure, messages.said(k))));
        } else {
            // Never begun (ExifTool says so before each file), or cut short
            // by the run's own stop: not done.
            m_copies->discard(job);
            requeue(index);
        }
    }
}

void BatchRun::finishReadBack(const QList<int>& jobs, const ToolReply& reply)
{
    std::vector<ReadBack> values;
    if (reply.failure.isEmpty())
        values = readBackValues(reply.out, jobs.size());
    const bool answered = !values.empty();
    // Together they cannot tell which copy broke the answer: each is asked again alone.
    if (!answered && jobs.size() > 1 && mayReadBack()) {
        for (int index : jobs)
            awaitReadBack(index, true, 0);
        return;
    }
    for (int k = 0; k < jobs.size(); ++k) {
        const int index = jobs.at(k);
        if (phaseOf(index) != Phase::ReadingBack)
            continue;
        const WriteJob job = m_plan.jobs.at(index);
        if (!answered) {
            m_copies->discard(job);
            const QString why = !reply.failure.isEmpty()        ? reply.failure
                                : reply.err.trimmed().isEmpty() ? noReasonGiven(reply.status)
                                                                : printedText(reply.err);
            // Interrupted by a stop, the copy is not to blame.
            settle(index, false,
                   !mayReadBack() && reply.failure == stoppedReason()
                       ? stoppedBeforeCheckReason()
                       : copyUnreadableReason(m_copies->tidy(why)));
            continue;
        }
        settle(index, m_copies->finishReadBack(job, values[size_t(k)],
                                               m_files[size_t(index)].readBackTags));
    }
}

void BatchRun::settle(int index, const CopyOutcome& outcome)
{
    switch (outcome.kind) {
    case CopyOutcome::Kind::Written:
        settle(index, true, {}, outcome.warning);
        return;
    case CopyOutcome::Kind::FolderFailed: {
        // The system's reason for a folder that is no longer there would mislead.
        const QString why = m_staging->inPlace() ? outcome.reason : outputFolderMovedReason();
        settle(index, false, Text::tr("The output folder cannot take it: ") + why);
        stopBecause(outputFolderFailedMessage(shownFolder(), why));
        return;
    }
    default:
        settle(index, false, outcome.reason);
        return;
    }
}

} // namespace bw
