#include "tagwrite/batchrun.h"

#include "app/frame/pathbytes.h"
#include "app/frame/pathtext.h"
#include "tagwrite/exiftool/processworker.h"
#include "tagwrite/exiftool/sessionworker.h"
#include "tagwrite/exiftool/toolfailures.h"
#include "tagwrite/exiftool/toolworker.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/outputfiles.h"
#include "tagwrite/stagedcopies.h"
#include "tagwrite/stagingfolder.h"
#include "tagwrite/tagtable/tagtable.h"

#include <QThread>

#include <algorithm>

namespace bw {

int defaultSessionCount()
{
    return qBound(1, QThread::idealThreadCount(), kMaxSessions);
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
    m_plan = planWrite(request.rows, request.outputFolder, m_options.keepFoldersBase);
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
