/*
 * Runs one program as a QProcess owned by the runner and reports its end once through finished(),
 * with either the exit code or kLaunchErrorBase plus a launch-error number. start() resets the
 * run's state, hooks the process's finished and errorOccurred signals, starts the optional time
 * limit and feeds standard input. Every ending reaches finish(); launch failures get there through
 * a queued call.
 */
#include "tagwrite/toolrunner.h"

#include "tagwrite/processrelease.h"
#include "tagwrite/processsetup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bw {

namespace {

// The launcher's error number for a program that would not start.
int launchErrorNumber(const QString& program, const QString& workingDirectory)
{
    // The working folder is checked first: when it is missing, that alone decides the number and
    // the program is not examined.
    if (!workingDirectory.isEmpty() && !QFileInfo(workingDirectory).isDir())
        return ToolRunner::kPathNotFound;
    const bool hasFolder =
        program.contains(QLatin1Char('/')) || program.contains(QDir::separator());
    const QString found = hasFolder ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return ToolRunner::kFileNotFound;
    const QFileInfo info(found);
    if (!info.exists())
        return ToolRunner::kFileNotFound;
    if (info.isDir() || !info.isExecutable())
        return ToolRunner::kPermissionDenied;
    // The program exists and looks executable, yet it would not start, so a general access error
    // is given.
    return ToolRunner::kPathFileAccessError;
}

} // namespace

ToolRunner::ToolRunner(QObject* parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        // This acts only while a run is in progress; m_timedOut is set before the kill, so it is
        // already true when finished() arrives.
        if (m_process && m_running) {
            m_timedOut = true;
            m_process->kill();
        }
    });
}

ToolRunner::~ToolRunner()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // The lambdas capture this, so they are disconnected and never run on a destroyed runner.
    m_process->disconnect(this);
    if (m_endWithProgram) {
        killAndRelease(m_process);
        return;
    }
    // Destroying a QProcess kills its child; a started program is only
    // observed, so the object is let go and the child runs on.
    m_process->setParent(nullptr);
    // Nothing owns the QProcess any more, so it frees itself once the child ends.
    connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    m_process = nullptr;
}

int ToolRunner::settleWindowStyle(int windowStyle)
{
    return windowStyle < 0 || windowStyle > 6 ? 6 : windowStyle;
}

void ToolRunner::setWorkingDirectory(const QString& folder)
{
    m_workingDirectory = folder;
}

void ToolRunner::setEndWithProgram(bool end)
{
    m_endWithProgram = end;
}

void ToolRunner::setTimeLimit(std::chrono::milliseconds limit)
{
    m_limit.setInterval(limit);
}

void ToolRunner::setStandardInput(const QByteArray& input)
{
    m_input = input;
}

void ToolRunner::kill()
{
    if (m_process && m_running)
        m_process->kill();
}

void ToolRunner::startCommandLine(const QString& commandLine, int windowStyle)
{
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty()) {
        // The run is marked as running so that finish() does not skip the queued report of this
        // failure.
        m_running = true;
        launchFailure(kInvalidCall, QStringLiteral("The command line is empty"));
        return;
    }
    const QString program = arguments.takeFirst();
    start(program, arguments, windowStyle);
}

void ToolRunner::start(const QString& program, const QStringList& arguments, int windowStyle)
{
    // A runner handles one run at a time, so finished() must come before the next start().
    Q_ASSERT(!m_running);
    if (m_process) {
        // The caller may be inside this process's own finished signal.
        m_process->disconnect(this);
        m_process->deleteLater();
    }
    m_process = new QProcess(this);
    m_running = true;
    m_crashed = m_timedOut = m_launchFailed = false;
    m_out.clear();
    m_err.clear();
    m_errorString.clear();

    prepareChild(*m_process, {settleWindowStyle(windowStyle), m_endWithProgram, {}});
    if (!m_workingDirectory.isEmpty())
        m_process->setWorkingDirectory(m_workingDirectory);

    connect(m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                m_limit.stop();
                m_out = m_process->readAllStandardOutput();
                m_err = m_process->readAllStandardError();
                m_crashed = status == QProcess::CrashExit;
                finish(exitCode);
            });
    connect(m_process, &QProcess::errorOccurred, this, [this, program](QProcess::ProcessError e) {
        // Other errors are left to the finished signal; the running check keeps a late error from
        // producing a second result.
        if (e == QProcess::FailedToStart && m_running)
            launchFailure(launchErrorNumber(program, m_workingDirectory), m_process->errorString());
    });
    // An interval of 0, the default, means no limit; the clock starts before the process does, so
    // the time spent starting also counts.
    if (m_limit.interval() > 0)
        m_limit.start();
    m_process->start(program, arguments);
    // A start that failed at once leaves the process not running, and then nothing is written.
    if (!m_input.isEmpty() && m_process->state() != QProcess::NotRunning) {
        // Kept until the pipe takes it.
        m_process->write(m_input);
        m_process->closeWriteChannel();
    }
}

void ToolRunner::launchFailure(int number, const QString& why)
{
    m_limit.stop();
    m_launchFailed = true;
    m_errorString = why;
    // The start may fail inside start(); the signal still comes afterwards.
    QMetaObject::invokeMethod(
        this, [this, number] { finish(kLaunchErrorBase + number); }, Qt::QueuedConnection);
}

void ToolRunner::finish(int result)
{
    // Once a run has been reported, further calls return without emitting.
    if (!m_running)
        return;
    m_running = false;
    emit finished(result);
}

} // namespace bw
