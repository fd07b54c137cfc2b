/*
 * Runs one batch of tag writes. start() runs the checks and the planning on a fresh thread and
 * hands the result to begin(), which sets every file to Queued and creates slots: up to the
 * session count for files that do not need their own process, plus one slot for those that do.
 * Each slot owns at most one ToolWorker, whose signals come back through onFileStarted,
 * onAnswered, onFailed and onEnded, from which pump is queued to hand out more work. Files change
 * phase only through moveTo, which keeps the per-phase and per-kind counters in step, and settled
 * results wait in m_settled until tellSettled emits them. maybeFinish ends the workers and, once
 * every one has ended, emits finished with the summary.
 */
#include "tagwrite/batchrun.h"

#include "tagwrite/exactdates.h"

#include "exiftool/processworker.h"
#include "exiftool/sessionworker.h"
#include "exiftool/toolfailures.h"
#include "exiftool/toolworker.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"
#include "tagtable/tagtable.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/preflight.h"
#include "tagwrite/stagedcopies.h"
#include "tagwrite/stagingfolder.h"

#include <QPromise>
#include <QThread>

#include <algorithm>

namespace bw {

int defaultSessionCount()
{
    // qBound keeps the count between 1 and kMaxSessions, whatever idealThreadCount reports.
    return qBound(1, QThread::idealThreadCount(), kMaxSessions);
}

BatchRun::BatchRun(BatchOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    // Options are filled here so later code can rely on them: a session count of zero or less
    // becomes the default, and filesPerCommand and failuresBeforeGivingUp are raised to at least
    // 1, so 0 becomes 1.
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
    // m_retiring holds workers already taken off their slots that have not yet reported ended.
    for (ToolWorker* worker : m_retiring)
        delete worker;
    m_copies.reset();
    m_staging.reset();
}

// What a run finds before its first copy: the checks, the plan, the output
// folder made and its staging folder. Made on a thread of its own, as the
// checks may wait on the file system and on ExifTool.
struct BatchRun::Prepared {
    Preflight check;
    WritePlan plan;
    // Null when the checks failed, when there is no job, or when the output folder could not be
    // prepared.
    std::unique_ptr<StagingFolder> staging;
    int leftoversRemoved = 0;
};

namespace {

std::shared_ptr<BatchRun::Prepared> prepare(const BatchRequest& request, const BatchOptions& options)
{
    auto prepared = std::make_shared<BatchRun::Prepared>();
    Preflight& check = prepared->check;
    // Runs on the preparing thread; a refused check returns at once with an empty plan and no
    // staging folder.
    check = checkRequest(request, options.program, options.programFolder);
    if (!check.ok())
        return prepared;
    prepared->plan = planWrite(request.rows, request.outputFolder, options.keepFoldersBase);
    // With no jobs, no output folder is touched and staging stays null.
    if (!prepared->plan.jobs.isEmpty()) {
        prepared->staging = prepareOutputFolder(
            pathtext::withoutTrailingSeparator(prepared->plan.outputDirectory),
            &prepared->leftoversRemoved, &check.message);
        // check.message was handed to prepareOutputFolder for its reason; the problem code is set
        // here to match.
        if (!prepared->staging)
            check.problem = Preflight::Problem::FolderUnusable;
    }
    return prepared;
}

} // namespace

bool BatchRun::start(const BatchRequest& request)
{
    // Only from Idle: a second start during the checks or during a run is refused.
    if (m_phase != RunPhase::Idle)
        return false;
    m_phase = RunPhase::Checking;
    m_stopKind = StopKind::None;
    m_keepDates = request.keepDates;
    m_skipExisting = request.skipExisting;
    // Clamped so that a row count beyond int still fits the summary's int fields.
    m_requestedRows = int(qMin<qsizetype>(request.rows.size(), INT_MAX));
    m_preparing = std::make_unique<QFutureWatcher<std::shared_ptr<Prepared>>>();
    connect(m_preparing.get(), &QFutureWatcherBase::finished, this, [this] {
        const std::shared_ptr<Prepared> prepared = m_preparing->result();
        // release() and then deleteLater, because this lambda runs inside the watcher's own
        // finished signal and must not destroy it on the spot.
        m_preparing.release()->deleteLater();
        begin(*prepared);
    });
    // A thread of its own, made now: it checks with the caller's own rights
    // (a thread made earlier may hold others), and a run destroyed meanwhile
    // only drops the answer.
    auto promise = std::make_shared<QPromise<std::shared_ptr<Prepared>>>();
    m_preparing->setFuture(promise->future());
    // The request and a copy of the options are captured by value, so the thread reads none of the
    // run's members.
    QThread* thread = QThread::create([promise, request, options = m_options] {
        promise->start();
        promise->addResult(prepare(request, options));
        promise->finish();
    });
    // The thread deletes itself when it is done, whether or not the run still exists.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}

void BatchRun::begin(Prepared& prepared)
{
    Preflight& check = prepared.check;
    if (!check.ok()) {
        // Refused: nothing was made, and no file was begun.
        m_phase = RunPhase::Idle;
        BatchSummary refused;
        // For example, 5 refused rows give total 5 and notStarted 5, with nothing written or
        // failed.
        refused.total = m_requestedRows;
        refused.notStarted = m_requestedRows;
        refused.check = check;
        emit finished(refused);
        return;
    }
    m_program = check.program;
    m_tagArguments = tagArguments(check.tags);
    m_plan = std::move(prepared.plan);
    m_summary = {};
    m_summary.check = check;
    m_summary.total = int(m_plan.jobs.size());
    m_summary.leftoversRemoved = prepared.leftoversRemoved;
    m_failuresInARow = 0;
    m_phase = RunPhase::Running;
    m_files.assign(m_plan.jobs.size(), FileRecord{});
    m_inPhase = {};
    m_inPhase[size_t(Phase::Queued)] = m_summary.total;
    for (std::deque<int>& unchecked : m_unchecked)
        unchecked.clear();

    m_queue.reset(m_plan.jobs);
    m_queuedOfKind = {};
    for (int index = 0; index < m_summary.total; ++index)
        ++m_queuedOfKind[m_plan.jobs.ownProcess(index) ? 1 : 0];
    const int sessionJobs = m_queuedOfKind[0];
    const bool anyOwnProcess = m_queuedOfKind[1] > 0;

    m_slots.clear();
    m_staging = std::move(prepared.staging);
    if (m_staging) {
        m_copies = std::make_unique<StagedCopies>(*m_staging, m_plan, check.tags, m_keepDates);
        // For example, 4 sessions with 2 session files and 3 own-process files give 2 session
        // slots plus 1 per-process slot. Without a staging folder no slot is made.
        m_slots.resize(size_t(qMin(m_options.sessions, sessionJobs)));
        if (anyOwnProcess) {
            m_slots.emplace_back();
            m_slots.back().perProcess = true;
        }
    }
    emit started();
    // Stopped while it was checked, it writes nothing: every file counts as not started.
    pump();
}

// stop() and abort() only mark and interrupt; what follows comes queued, so
// that they may be called from any receiver of the run's signals.
void BatchRun::stop()
{
    if (m_phase == RunPhase::Checking) {
        m_stopKind = StopKind::ByUser; // taken up when the checks are done
        return;
    }
    if (m_phase != RunPhase::Running || m_stopKind != StopKind::None)
        return;
    m_stopKind = StopKind::ByUser;
    // A command of many files ends once the file being written is done; one
    // ExifTool has not been seen to begin (sent on while the last one's
    // copies were checked) goes back whole at once.
    for (Slot& slot : m_slots) {
        // Slots whose command is in any other phase keep running.
        if (slot.command.isEmpty() || phaseOf(slot.command.first()) != Phase::Writing)
            continue;
        slot.endAtNextFile = true;
        if (slot.filesBegun == 0 && slot.worker)
            slot.worker->interrupt(stoppedReason());
    }
    QMetaObject::invokeMethod(this, &BatchRun::pump, Qt::QueuedConnection);
}

void BatchRun::onFileStarted(ToolWorker* worker, int filesStarted)
{
    Slot* slot = slotOf(worker);
    if (slot)
        slot->filesBegun = filesStarted;
    // Once stop() has marked the slot, the next file the worker begins triggers the interrupt, so
    // the file before it completes.
    if (slot && slot->endAtNextFile)
        worker->interrupt(stoppedReason());
}

void BatchRun::abort()
{
    if (m_phase == RunPhase::Checking) {
        m_stopKind = StopKind::Aborted;
        return;
    }
    if (m_phase != RunPhase::Running)
        return;
    // A stop already chosen by stopBecause keeps StopKind::ByRun; otherwise the run is marked
    // aborted.
    if (m_stopKind != StopKind::ByRun)
        m_stopKind = StopKind::Aborted;
    // Cleared so that onFileStarted does not interrupt again; interruptAll below reaches every
    // busy slot at once.
    for (Slot& slot : m_slots)
        slot.endAtNextFile = false;
    interruptAll();
    QMetaObject::invokeMethod(this, &BatchRun::pump, Qt::QueuedConnection);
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
    // Only the first reason is kept; a later one still interrupts, but its text is dropped.
    if (m_summary.stopReason.isEmpty())
        m_summary.stopReason = reason;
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
    // Per-process slots get a ProcessWorker and the others a SessionWorker, all parented to the
    // run.
    ToolWorker* worker =
        slot.perProcess
            ? static_cast<ToolWorker*>(new ProcessWorker(m_program, folder, m_options.limits, this))
            : new SessionWorker(m_program, folder, m_options.limits, this);
    slot.worker = worker;
    connect(worker, &ToolWorker::idle, this, &BatchRun::pump);
    // Each lambda captures its worker, so the handler can find that worker's slot with slotOf.
    connect(worker, &ToolWorker::fileStarted, this,
            [this, worker](int filesStarted) { onFileStarted(worker, filesStarted); });
    connect(worker, &ToolWorker::answered, this,
            [this, worker](const ToolReply& reply) { onAnswered(worker, reply); });
    connect(worker, &ToolWorker::failed, this,
            [this, worker](const QString& reason) { onFailed(worker, reason); });
    connect(worker, &ToolWorker::ended, this, [this, worker] { onEnded(worker); });
    worker->start();
}

// Null once the worker has been retired or has ended, since both clear the slot's pointer.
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
    // The slot no longer names the worker, which waits in m_retiring until its ended() arrives.
    if (slot.worker)
        m_retiring.insert(std::exchange(slot.worker, nullptr));
}

void BatchRun::moveTo(int index, Phase phase)
{
    FileRecord& file = m_files[size_t(index)];
    --m_inPhase[size_t(file.phase)];
    ++m_inPhase[size_t(phase)];
    // The per-kind queued count changes only when a file enters or leaves Queued: an own-process
    // file going from Queued to Writing takes 1 from m_queuedOfKind[1], and going back adds 1.
    if ((file.phase == Phase::Queued) != (phase == Phase::Queued))
        m_queuedOfKind[m_plan.jobs.ownProcess(index) ? 1 : 0] += phase == Phase::Queued ? 1 : -1;
    file.phase = phase;
}

void BatchRun::requeue(int index)
{
    moveTo(index, Phase::Queued);
    m_queue.putBack(index);
}

void BatchRun::awaitReadBack(int index, bool alone, TagMask tags)
{
    moveTo(index, Phase::Unchecked);
    m_files[size_t(index)].readAlone = alone;
    // A zero mask keeps the tags recorded earlier for this file.
    if (tags)
        m_files[size_t(index)].readBackTags = tags;
    m_unchecked[m_plan.jobs.ownProcess(index) ? 1 : 0].push_back(index);
}

void BatchRun::settle(int index, bool written, const QString& reason, const QString& warning)
{
    const WriteJob job = m_plan.jobs.at(index);
    moveTo(index, written ? Phase::Written : Phase::Failed);
    // The reason is kept only for a failure, and the warning only for a success.
    FileResult result{index,
                      job.source,
                      job.output,
                      written,
                      true,
                      written ? QString() : reason,
                      written ? warning : QString()};
    QString why;
    // ExifTool's -P keeps whole seconds; the checked copy gets the rest.
    if (written && m_keepDates && !copyModificationTime(job.source, job.output, &why))
        result.warning += (result.warning.isEmpty() ? QString() : QStringLiteral("\n")) +
                          modificationTimeNotSetWarning(why);
    if (written) {
        // A written file resets the count of failures in a row that noteToolFailure keeps.
        m_failuresInARow = 0;
        // Both lists fill only when keepResults is set.
        if (!warning.isEmpty() && m_options.keepResults)
            m_summary.warnings << result;
    } else if (m_options.keepResults) {
        m_summary.failures << result;
    }

    const int next = m_queue.finish(index);
    // When the queue hands back a following index, that file inherits whether the output is the
    // run's own: set if this file wrote it or it already was.
    if (next >= 0)
        m_files[size_t(next)].outputOurs = written || m_files[size_t(index)].outputOurs;

    // Results are held here and emitted later by tellSettled, outside the handler that settled
    // them.
    m_settled.push_back(std::move(result));
}

void BatchRun::skip(int index)
{
    const WriteJob job = m_plan.jobs.at(index);
    moveTo(index, Phase::Skipped);
    const int next = m_queue.finish(index);
    if (next >= 0)
        m_files[size_t(next)].outputOurs = m_files[size_t(index)].outputOurs;
    FileResult result{index, job.source, job.output, false, true, {}, {}};
    result.skipped = true;
    m_settled.push_back(std::move(result));
}

void BatchRun::tellSettled()
{
    if (m_settled.empty())
        return;
    // Its receivers may stop or abort the run: told only once the answer is taken.
    const std::vector<FileResult> settled = std::exchange(m_settled, {});
    // The settled results are already in the phase counts, so subtracting them gives the count
    // told before: with 5 done and 2 new, told starts at 3 and progress reports 4, then 5.
    int told = count(Phase::Written) + count(Phase::Failed) + count(Phase::Skipped) -
               int(settled.size());
    for (const FileResult& result : settled) {
        emit fileFinished(result);
        emit progress(++told, m_summary.total);
    }
}

void BatchRun::noteToolFailure(const QString& reason)
{
    // For example, with failuresBeforeGivingUp at 3, the third tool failure with no file written
    // in between stops the run.
    if (++m_failuresInARow >= m_options.failuresBeforeGivingUp)
        stopBecause(toolKeepsFailingMessage(m_program, reason));
}

void BatchRun::onFailed(ToolWorker* worker, const QString& reason)
{
    // A worker that is not in a slot was already retired; it is kept in m_retiring until it ends.
    if (Slot* slot = slotOf(worker))
        retire(*slot);
    else
        m_retiring.insert(worker);
    // Failures after a stop or an abort are expected and not counted.
    if (m_stopKind == StopKind::None)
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
    // deleteLater, because this runs inside the worker's own ended signal.
    worker->deleteLater();
    // While ending, any ended worker may be the last, so maybeFinish is checked at once.
    if (m_phase == RunPhase::Ending)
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
    // Nothing is done while any slot still has a command in flight.
    if (m_phase == RunPhase::Idle || anyBusy())
        return;
    if (m_phase == RunPhase::Running) {
        // Work is left only while the run may still read back or write; mayReadBack and mayWrite
        // decide, so a stopped run can end with files still Queued.
        const bool checksLeft = count(Phase::Unchecked) > 0 && mayReadBack();
        const bool writesLeft = count(Phase::Queued) > 0 && mayWrite();
        if (checksLeft || writesLeft)
            return;
        // Nothing will read these copies back: they cannot be counted as written.
        for (std::deque<int>& unchecked : m_unchecked) {
            // Each copy left unchecked is discarded and settled as failed.
            for (const int index : std::exchange(unchecked, {})) {
                m_copies->discard(m_plan.jobs.at(index));
                settle(index, false, stoppedBeforeCheckReason());
            }
        }
        // Ending: the workers are asked to end, and onEnded calls back here as each one does.
        m_phase = RunPhase::Ending;
        for (Slot& slot : m_slots) {
            if (slot.worker)
                slot.worker->end();
        }
    }
    // Retired workers must end too before the copies and the staging folder are reset below.
    if (!m_retiring.empty())
        return;
    for (const Slot& slot : m_slots) {
        if (slot.worker)
            return; // its ended() comes back here
    }
    m_copies.reset();
    m_staging.reset();
    m_phase = RunPhase::Idle;
    // Any stop kind, whether by the user, by the run or an abort, marks the summary stopped.
    m_summary.stopped = m_stopKind != StopKind::None;
    m_summary.written = count(Phase::Written);
    m_summary.failed = count(Phase::Failed);
    // Files still Queued were never begun and count as not started.
    m_summary.notStarted = count(Phase::Queued);
    m_summary.skipped = count(Phase::Skipped);
    // Settled results are told before the not-started files, which each get a fileFinished but no
    // progress.
    tellSettled();
    for (int index = 0; index < m_summary.total; ++index) {
        if (phaseOf(index) != Phase::Queued)
            continue;
        const WriteJob job = m_plan.jobs.at(index);
        emit fileFinished(
            {job.index, job.source, job.output, false, false, notStartedReason(), {}});
    }
    auto byIndex = [](const FileResult& a, const FileResult& b) { return a.index < b.index; };
    // Files settle in completion order across slots, so both lists are sorted back into plan order
    // by index.
    std::sort(m_summary.failures.begin(), m_summary.failures.end(), byIndex);
    std::sort(m_summary.warnings.begin(), m_summary.warnings.end(), byIndex);
    // Queued, so that a receiver may delete this run.
    QMetaObject::invokeMethod(
        this, [this, summary = m_summary] { emit finished(summary); }, Qt::QueuedConnection);
}

} // namespace bw
