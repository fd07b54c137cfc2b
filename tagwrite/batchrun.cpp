#include "tagwrite/batchrun.h"

#include "tagwrite/exiftoolargs.h"
#include "tagwrite/exiftooloutcome.h"
#include "tagwrite/exiftoolsession.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/outputfiles.h"
#include "tagwrite/processrelease.h"
#include "tagwrite/tagtable.h"
#include "tagwrite/toolrunner.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>

namespace bw {

namespace {

// A name in use: a file, a folder, or a link, even one that points nowhere.
bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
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
}

BatchRun::~BatchRun()
{
    // The processes are killed first: Windows removes no file a process holds open.
    QStringList unfinished = m_leftovers;
    for (Worker& worker : m_workers) {
        if (worker.job >= 0)
            unfinished << worker.staging;
        delete worker.session;
        delete worker.runner;
    }
    for (ExifToolSession* session : m_retiring)
        delete session;
    for (const QString& path : std::as_const(unfinished))
        removeOnceReleased(path);
}

bool BatchRun::start(const BatchRequest& request)
{
    const TagOption* tag = findTagOption(request.tagLabel);
    if (m_running || !tag)
        return false;

    m_tag = tag;
    m_value = request.value;
    m_plan = planWrite(request.rows, request.outputFolder);
    m_summary = {};
    m_summary.total = int(m_plan.jobs.size());
    m_started = m_finished = 0;
    m_running = true;
    m_stopping = m_ending = false;
    m_folderProblem.clear();

    // One queue per output file; the first listed of a queue runs first, so
    // it is the one written, as in a run of one file after another.
    QHash<QString, int> groupOfKey;
    m_groupOf.assign(m_plan.jobs.size(), 0);
    m_groups.clear();
    m_ready.clear();
    for (const WriteJob& job : std::as_const(m_plan.jobs)) {
        auto it = groupOfKey.find(job.groupKey);
        if (it == groupOfKey.end()) {
            it = groupOfKey.insert(job.groupKey, int(m_groups.size()));
            m_groups.emplace_back();
            m_ready.emplace(job.index, it.value());
        }
        m_groupOf[job.index] = it.value();
        m_groups[it.value()].push_back(job.index);
    }

    // ExifTool creates a missing output folder itself, but one it must run in
    // has to exist before it starts.
    QString why;
    if (!m_plan.workingDirectory.isEmpty() && !makeOutputFolder(m_plan.workingDirectory, &why))
        m_folderProblem = outputFolderProblem(m_plan.workingDirectory, why);

    m_workers.clear();
    m_workers.resize(size_t(qMin(m_options.sessions, int(m_plan.jobs.size()))));
    for (int w = 0; w < int(m_workers.size()); ++w)
        startSession(w);
    QMetaObject::invokeMethod(this, &BatchRun::pump, Qt::QueuedConnection);
    return true;
}

void BatchRun::stop()
{
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    maybeFinish();
}

void BatchRun::abort()
{
    if (!m_running)
        return;
    m_stopping = true;
    for (Worker& worker : m_workers) {
        if (worker.job < 0)
            continue;
        // Ended first, so that nothing writes the copy any more.
        if (worker.runner && worker.runner->isRunning())
            worker.runner->kill();
        else if (worker.session)
            worker.session->end();
        const int job = std::exchange(worker.job, -1);
        complete(job, {false, stoppedReason()}, std::exchange(worker.staging, {}));
    }
    maybeFinish();
}

void BatchRun::startSession(int w)
{
    auto* session = new ExifToolSession(m_options.program, this);
    session->setGracePeriod(m_options.gracePeriod);
    if (!m_plan.workingDirectory.isEmpty())
        session->setWorkingDirectory(m_plan.workingDirectory);
    m_workers[size_t(w)].session = session;
    connect(session, &ExifToolSession::started, this, &BatchRun::pump);
    connect(session, &ExifToolSession::failedToStart, this, [this, w, session] {
        Worker& worker = m_workers[size_t(w)];
        if (worker.session != session)
            return;
        worker.session = nullptr;
        worker.perProcess = true;
        session->deleteLater();
        pump();
    });
    connect(session, &ExifToolSession::replied, this,
            [this, w, session](const ToolReply& reply, bool lost) {
                onReply(w, session, reply, lost);
            });
    connect(session, &ExifToolSession::ended, this,
            [this, w, session] { onSessionEnded(w, session); });
    session->start();
}

void BatchRun::pump()
{
    if (!m_running || m_ending)
        return;
    for (int w = 0; w < int(m_workers.size()) && !m_stopping; ++w) {
        Worker& worker = m_workers[size_t(w)];
        while (worker.job < 0 && !m_ready.empty() && !m_stopping) {
            const int next = m_ready.begin()->first;
            const bool sessionIdle = worker.session && worker.session->isIdle();
            // A job of its own process needs no session, only a free worker.
            const bool usable = worker.perProcess || sessionIdle ||
                                (m_plan.jobs.at(next).ownProcess && !worker.session);
            if (!usable) {
                if (!worker.session && !worker.perProcess)
                    startSession(w);
                break;
            }
            const int group = m_ready.begin()->second;
            m_ready.erase(m_ready.begin());
            m_groups[size_t(group)].pop_front();
            ++m_started;
            if (!runJob(worker, next))
                continue; // settled without ExifTool; take the next one
        }
    }
    maybeFinish();
}

bool BatchRun::runJob(Worker& worker, int index)
{
    const WriteJob& job = m_plan.jobs.at(index);
    const QFileInfo source(job.source);
    if (!m_folderProblem.isEmpty()) {
        complete(index, {false, m_folderProblem}, {});
        return false;
    }
    if (source.isDir()) {
        complete(index, {false, notAFileReason()}, {});
        return false;
    }
    // ExifTool would write into a folder of that name, or through a link.
    if (taken(job.output)) {
        complete(index, {false, alreadyExists(job)}, {});
        return false;
    }

    worker.job = index;
    worker.staging = stagingPath(m_plan, job);
    const QStringList arguments =
        exiftoolargs::commonArguments() +
        writeArguments(outputArgument(m_plan, worker.staging), *m_tag, m_value, job.source);
    const int limit = m_options.timeLimitMs(source.size());
    worker.limitMs = limit;

    if (worker.perProcess || job.ownProcess) {
        if (!worker.runner) {
            worker.runner = new ToolRunner(this);
            worker.runner->setEndWithProgram(true);
            const int w = int(&worker - m_workers.data());
            connect(worker.runner, &ToolRunner::finished, this,
                    [this, w](int result) { onRunnerFinished(w, result); });
        }
        QByteArray input;
        const QStringList processArguments = exiftoolargs::processArguments(arguments, &input);
        worker.runner->setWorkingDirectory(m_plan.workingDirectory);
        worker.runner->setTimeLimit(std::chrono::milliseconds(limit));
        worker.runner->setStandardInput(input);
        worker.runner->start(m_options.program, processArguments, 0);
    } else {
        worker.session->send(arguments, std::chrono::milliseconds(limit));
    }
    return true;
}

void BatchRun::onReply(int w, ExifToolSession* session, const ToolReply& reply, bool lost)
{
    Worker& worker = m_workers[size_t(w)];
    if (worker.session != session)
        return;
    const int job = std::exchange(worker.job, -1);
    const QString staging = std::exchange(worker.staging, {});
    if (lost) {
        // A dead or hung session is replaced when work is left; the run ends
        // only after it is gone.
        worker.session = nullptr;
        m_retiring.insert(session);
    }
    if (job >= 0)
        complete(job, judgeReply(reply, m_value.isEmpty()), staging);
    pump();
}

void BatchRun::onSessionEnded(int w, ExifToolSession* session)
{
    Worker& worker = m_workers[size_t(w)];
    if (worker.session == session)
        worker.session = nullptr;
    else if (m_retiring.erase(session) == 0)
        return;
    session->deleteLater();
    removeLeftovers();
    if (m_ending)
        maybeFinish();
    else
        pump();
}

void BatchRun::onRunnerFinished(int w, int result)
{
    Worker& worker = m_workers[size_t(w)];
    const ToolRunner& runner = *worker.runner;
    ToolReply reply;
    reply.out = runner.standardOutput();
    reply.err = runner.standardError();
    reply.status = result;
    if (runner.launchFailed())
        reply.failure = launchFailedReason(runner.errorString());
    else if (runner.timedOut())
        reply.failure = timedOutReason(std::chrono::milliseconds(worker.limitMs));
    else if (runner.crashed())
        reply.failure = crashedReason();
    removeLeftovers();
    const int job = std::exchange(worker.job, -1);
    const QString staging = std::exchange(worker.staging, {});
    if (job >= 0)
        complete(job, judgeReply(reply, m_value.isEmpty()), staging);
    if (m_ending)
        maybeFinish();
    else
        pump();
}

QString BatchRun::alreadyExists(const WriteJob& job) const
{
    return alreadyExistsReason(job.output, job.source,
                               QFileInfo(job.source) == QFileInfo(job.output));
}

bool BatchRun::discard(const QString& staging)
{
    if (!taken(staging))
        return false;
    if (!QFile::remove(staging))
        m_leftovers << staging;
    return true;
}

void BatchRun::removeLeftovers()
{
    m_leftovers.removeIf([](const QString& path) { return QFile::remove(path) || !taken(path); });
}

void BatchRun::complete(int index, FileOutcome outcome, const QString& staging)
{
    const WriteJob& job = m_plan.jobs.at(index);
    if (!staging.isEmpty()) {
        QString why;
        bool nameTaken = false;
        if (outcome.written && !moveWithoutReplacing(staging, job.output, &why, &nameTaken))
            outcome = {false, nameTaken ? alreadyExists(job)
                                        : renameFailedReason(staging, job.output, why)};
        // Only this run made the staging file: ExifTool's copy without the
        // value, or one it did not finish.
        if (!outcome.written && discard(staging) && outcome.copiedUnchanged)
            outcome.reason += QLatin1Char('\n') + unchangedCopyRemovedNote();
    }

    FileResult result{index, job.source, job.output, outcome.written, outcome.reason};
    ++m_finished;
    if (result.written) {
        ++m_summary.written;
    } else {
        ++m_summary.failed;
        m_summary.failures << result;
    }

    const int group = m_groupOf[size_t(index)];
    if (!m_groups[size_t(group)].empty())
        m_ready.emplace(m_groups[size_t(group)].front(), group);

    emit fileFinished(result);
    emit progress(m_finished, m_summary.total);
}

bool BatchRun::anyRunning() const
{
    for (const Worker& worker : m_workers) {
        if (worker.job >= 0 || (worker.runner && worker.runner->isRunning()))
            return true;
    }
    return false;
}

void BatchRun::maybeFinish()
{
    if (!m_running || anyRunning())
        return;
    if (!m_stopping && m_started < m_summary.total)
        return;
    if (!m_ending) {
        m_ending = true;
        for (Worker& worker : m_workers) {
            if (worker.session)
                worker.session->end();
        }
    }
    if (!m_retiring.empty())
        return;
    for (const Worker& worker : m_workers) {
        if (worker.session)
            return; // its ended() comes back here
    }
    removeLeftovers();
    m_running = false;
    m_summary.stopped = m_stopping;
    m_summary.notStarted = m_summary.total - m_finished;
    std::sort(m_summary.failures.begin(), m_summary.failures.end(),
              [](const FileResult& a, const FileResult& b) { return a.index < b.index; });
    // Queued, so that a receiver may delete this run.
    QMetaObject::invokeMethod(
        this, [this, summary = m_summary] { emit finished(summary); }, Qt::QueuedConnection);
}

} // namespace bw
