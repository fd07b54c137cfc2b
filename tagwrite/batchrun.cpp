#include "tagwrite/batchrun.h"

#include "tagwrite/exiftoolargs.h"
#include "tagwrite/exiftooloutcome.h"
#include "tagwrite/exiftoolsession.h"
#include "tagwrite/tagtable.h"
#include "tagwrite/toolrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>

namespace bw {

namespace {

QString timeLimitText(int ms)
{
    return QStringLiteral("ExifTool gave no answer within %1 seconds and was stopped")
        .arg(ms / 1000.0);
}

// A refusal in ExifTool's own form, for outputs renamed by the run itself.
QString alreadyExists(const WriteJob& job)
{
    return QStringLiteral("Error: '%1' already exists - %2").arg(job.output, job.source);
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

// Sessions and runners are children: their destructors kill what still runs.
BatchRun::~BatchRun() = default;

bool BatchRun::start(const BatchRequest& request)
{
    const TagOption* tag = findTagOption(request.tagLabel);
    if (m_running || !tag)
        return false;

    m_tag = tag;
    m_value = request.value;
    m_plan = planFor(request);
    m_summary = {};
    m_summary.total = int(m_plan.jobs.size());
    m_started = m_finished = 0;
    m_running = true;
    m_stopping = m_ending = false;
    m_folderProblem.clear();

    // One queue per output file; the first listed of a queue runs first.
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
    if (!m_plan.workingDirectory.isEmpty() && !QDir().mkpath(m_plan.workingDirectory))
        m_folderProblem =
            QStringLiteral("Could not create the output folder %1").arg(m_plan.workingDirectory);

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
        complete(index, {false, QStringLiteral("This is a folder, not a file")}, {});
        return false;
    }

    worker.job = index;
    worker.staging = job.staged ? stagingPath(m_plan, job) : QString();
    const QStringList arguments =
        writeArguments(outputArgument(m_plan, job, worker.staging), *m_tag, m_value, job.source);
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
        worker.runner->setWorkingDirectory(m_plan.workingDirectory);
        worker.runner->setTimeLimit(std::chrono::milliseconds(limit));
        worker.runner->start(m_options.program, exiftoolargs::commonArguments() + arguments, 0);
    } else {
        worker.session->send(exiftoolargs::commonArguments() + arguments,
                             std::chrono::milliseconds(limit));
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
        complete(job, judgeReply(reply), staging);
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
        reply.failure = QStringLiteral("ExifTool could not be started: ") + runner.errorString();
    else if (runner.timedOut())
        reply.failure = timeLimitText(worker.limitMs);
    else if (runner.crashed())
        reply.failure = QStringLiteral("ExifTool crashed");
    const int job = std::exchange(worker.job, -1);
    const QString staging = std::exchange(worker.staging, {});
    if (job >= 0)
        complete(job, judgeReply(reply), staging);
    pump();
}

void BatchRun::complete(int index, FileOutcome outcome, const QString& staging)
{
    const WriteJob& job = m_plan.jobs.at(index);
    if (outcome.copiedUnchanged) {
        // ExifTool made this copy just now (it never replaces a file) but
        // without the value; kept, it would block the next run as "already exists".
        const QString copy = staging.isEmpty() ? job.output : staging;
        if (QFile::remove(copy))
            outcome.reason += QStringLiteral("\nThe unchanged copy was removed.");
    }
    if (!staging.isEmpty()) {
        if (outcome.written) {
            // QFile::rename never replaces an existing file.
            const QFileInfo target(job.output);
            if (target.exists() || target.isSymLink())
                outcome = {false, alreadyExists(job)};
            else if (!QFile::rename(staging, job.output))
                outcome = {false,
                           QStringLiteral("Could not rename %1 to %2").arg(staging, job.output)};
        }
        if (!outcome.written && QFileInfo::exists(staging))
            QFile::remove(staging); // made by this run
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
        if (worker.job >= 0)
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
