#include "tagwrite/batchrun.h"

#include "app/fileops.h"
#include "app/pathbytes.h"
#include "app/pathtext.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/outputfiles.h"
#include "tagwrite/processworker.h"
#include "tagwrite/sessionworker.h"
#include "tagwrite/stagedcopies.h"
#include "tagwrite/stagingfolder.h"
#include "tagwrite/tagtable.h"
#include "tagwrite/toolmessages.h"
#include "tagwrite/toolworker.h"

#include <QThread>

#include <algorithm>

namespace bw {

namespace {

QString withLines(const QString& reason, const QStringList& lines)
{
    const QString text = lines.join(QLatin1Char('\n')).trimmed();
    return text.isEmpty() ? reason : reason + QLatin1Char('\n') + text;
}

} // namespace

int defaultSessionCount()
{
    return qBound(1, QThread::idealThreadCount(), 4);
}

BatchRun::BatchRun(BatchOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    if (m_options.sessions <= 0)
        m_options.sessions = defaultSessionCount();
    if (!m_options.timeLimitMs)
        m_options.timeLimitMs = defaultTimeLimitMs;
    m_options.filesPerCommand = qMax(1, m_options.filesPerCommand);
    m_options.failuresBeforeGivingUp = qMax(1, m_options.failuresBeforeGivingUp);
}

BatchRun::~BatchRun()
{
    // The processes go first; the staging folder then takes what they left.
    for (Slot& slot : m_slots)
        delete slot.worker;
    for (ToolWorker* worker : m_retiring)
        delete worker;
    m_copies.reset();
    m_staging.reset();
}

bool BatchRun::start(const BatchRequest& request)
{
    const TagOption* tag = findTagOption(request.tagLabel);
    if (m_running || !tag)
        return false;

    m_tag = tag;
    m_value = request.value;
    m_keepDates = request.keepDates;
    m_plan = planWrite(request.rows, request.outputFolder);
    m_summary = {};
    m_summary.total = int(m_plan.jobs.size());
    m_started = m_finished = m_failuresInARow = 0;
    m_running = true;
    m_stopping = m_ending = false;
    m_stopKind = StopKind::None;
    m_settled.assign(m_plan.jobs.size(), false);

    m_queue.reset(m_plan.jobs);
    int sessionJobs = 0;
    bool anyOwnProcess = false;
    for (const WriteJob& job : std::as_const(m_plan.jobs)) {
        if (job.ownProcess)
            anyOwnProcess = true;
        else
            ++sessionJobs;
    }

    m_slots.clear();
    if (!m_plan.jobs.isEmpty()) {
        const QString folder = pathtext::withoutTrailingSeparator(m_plan.outputDirectory);
        QString why;
        if (!makeOutputFolder(folder, &why)) {
            stopBecause(outputFolderProblem(shownFolder(), why));
        } else {
            m_summary.leftoversRemoved = StagingFolder::removeAbandoned(folder);
            m_staging = StagingFolder::create(folder, &why);
            if (m_staging)
                m_copies = std::make_unique<StagedCopies>(*m_staging, m_plan, *m_tag, m_value);
            else
                stopBecause(outputFolderFailedMessage(shownFolder(), why));
        }
        m_slots.resize(size_t(qMin(m_options.sessions, sessionJobs)));
        if (anyOwnProcess) {
            m_slots.emplace_back();
            m_slots.back().perProcess = true;
        }
    }
    QMetaObject::invokeMethod(this, &BatchRun::pump, Qt::QueuedConnection);
    return true;
}

void BatchRun::stop()
{
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    m_stopKind = StopKind::ByUser;
    // A command of many files ends once the file being written is done.
    for (Slot& slot : m_slots) {
        if (!slot.command.isEmpty() && !slot.readingBack)
            slot.endAtNextFile = true;
    }
    maybeFinish();
}

void BatchRun::onFileStarted(ToolWorker* worker)
{
    Slot* slot = slotOf(worker);
    if (slot && slot->endAtNextFile)
        worker->interrupt(stoppedReason());
}

void BatchRun::abort()
{
    if (!m_running)
        return;
    if (!m_stopping) {
        m_stopping = true;
        m_stopKind = StopKind::ByUser;
    }
    for (Slot& slot : m_slots)
        slot.endAtNextFile = false;
    interruptAll();
    maybeFinish();
}

void BatchRun::interruptAll()
{
    // By index: an answer may come back at once and change the slots' state.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].worker && !m_slots[i].command.isEmpty())
            m_slots[i].worker->interrupt(stoppedReason());
    }
}

void BatchRun::stopBecause(const QString& reason)
{
    if (m_summary.stopReason.isEmpty())
        m_summary.stopReason = reason;
    m_stopping = true;
    m_stopKind = StopKind::ByRun;
    interruptAll();
}

QString BatchRun::shownFolder() const
{
    return pathbytes::displayed(pathtext::withoutTrailingSeparator(m_plan.outputDirectory));
}

void BatchRun::startWorker(int index)
{
    Slot& slot = m_slots[size_t(index)];
    const QString folder = pathtext::withoutTrailingSeparator(m_plan.outputDirectory);
    ToolWorker* worker = slot.perProcess
                             ? static_cast<ToolWorker*>(new ProcessWorker(m_options.program, folder,
                                                                          m_options.limits, this))
                             : new SessionWorker(m_options.program, folder, m_options.limits, this);
    slot.worker = worker;
    connect(worker, &ToolWorker::idle, this, &BatchRun::pump);
    connect(worker, &ToolWorker::fileStarted, this, [this, worker] { onFileStarted(worker); });
    connect(worker, &ToolWorker::answered, this,
            [this, worker](const ToolReply& reply) { onAnswered(worker, reply); });
    connect(worker, &ToolWorker::failed, this,
            [this, worker](const QString& reason) { onFailed(worker, reason); });
    connect(worker, &ToolWorker::ended, this, [this, worker] { onEnded(worker); });
    worker->start();
}

BatchRun::Slot* BatchRun::slotOf(ToolWorker* worker)
{
    for (Slot& slot : m_slots) {
        if (slot.worker == worker)
            return &slot;
    }
    return nullptr;
}

void BatchRun::retire(Slot& slot)
{
    if (slot.worker)
        m_retiring.insert(std::exchange(slot.worker, nullptr));
}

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
        settle(index, m_copies->finishReadBack(job, reply.out.isEmpty() ? nullptr : &reply.out));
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

void BatchRun::requeue(int index)
{
    m_queue.putBack(index);
    --m_started;
}

void BatchRun::settle(int index, bool written, const QString& reason, const QString& warning)
{
    const WriteJob& job = m_plan.jobs.at(index);
    m_settled[size_t(index)] = true;
    FileResult result{index,
                      job.source,
                      job.output,
                      written,
                      true,
                      written ? QString() : reason,
                      written ? warning : QString()};
    ++m_finished;
    if (written) {
        ++m_summary.written;
        m_failuresInARow = 0;
        if (!warning.isEmpty())
            m_summary.warnings << result;
    } else {
        ++m_summary.failed;
        m_summary.failures << result;
    }

    m_queue.finish(index);

    emit fileFinished(result);
    emit progress(m_finished, m_summary.total);
}

void BatchRun::noteToolFailure(const QString& reason)
{
    if (++m_failuresInARow >= m_options.failuresBeforeGivingUp)
        stopBecause(toolKeepsFailingMessage(m_options.program, reason));
}

void BatchRun::onFailed(ToolWorker* worker, const QString& reason)
{
    if (Slot* slot = slotOf(worker))
        retire(*slot);
    else
        m_retiring.insert(worker);
    if (!m_stopping)
        noteToolFailure(reason);
    // Not from here: the worker may be inside its own start().
    QMetaObject::invokeMethod(this, &BatchRun::pump, Qt::QueuedConnection);
}

void BatchRun::onEnded(ToolWorker* worker)
{
    if (Slot* slot = slotOf(worker)) {
        slot->worker = nullptr;
        // Ended on its own while a command ran: its answer came first.
        slot->command.clear();
    }
    m_retiring.erase(worker);
    worker->deleteLater();
    if (m_ending)
        maybeFinish();
    else
        QMetaObject::invokeMethod(this, &BatchRun::pump, Qt::QueuedConnection);
}

bool BatchRun::anyBusy() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const Slot& slot) { return !slot.command.isEmpty(); });
}

void BatchRun::maybeFinish()
{
    if (!m_running || anyBusy())
        return;
    if (!m_stopping && m_finished < m_summary.total)
        return;
    if (!m_ending) {
        m_ending = true;
        for (Slot& slot : m_slots) {
            if (slot.worker)
                slot.worker->end();
        }
    }
    if (!m_retiring.empty())
        return;
    for (const Slot& slot : m_slots) {
        if (slot.worker)
            return; // its ended() comes back here
    }
    m_copies.reset();
    m_staging.reset();
    m_running = false;
    m_summary.stopped = m_stopping;
    m_summary.notStarted = m_summary.total - m_finished;
    for (const WriteJob& job : std::as_const(m_plan.jobs)) {
        if (!m_settled[size_t(job.index)])
            emit fileFinished(
                {job.index, job.source, job.output, false, false, notStartedReason(), {}});
    }
    auto byIndex = [](const FileResult& a, const FileResult& b) { return a.index < b.index; };
    std::sort(m_summary.failures.begin(), m_summary.failures.end(), byIndex);
    std::sort(m_summary.warnings.begin(), m_summary.warnings.end(), byIndex);
    // Queued, so that a receiver may delete this run.
    QMetaObject::invokeMethod(
        this, [this, summary = m_summary] { emit finished(summary); }, Qt::QueuedConnection);
}

} // namespace bw
