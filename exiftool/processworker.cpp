#include "exiftool/processworker.h"

#include "exiftool/exiftoolargs.h"
#include "exiftool/processrelease.h"
#include "exiftool/processsetup.h"
#include "exiftool/toolfailures.h"

namespace bw {

ProcessWorker::ProcessWorker(QString program, QString workingFolder, WorkerLimits limits,
                             QObject* parent)
    : ToolWorker(parent), m_program(std::move(program)), m_workingFolder(std::move(workingFolder)),
      m_limits(limits), m_answer(limits.maxAnswerBytes)
{
    connect(&m_deadline, &ActiveDeadline::expired, this, [this] {
        if (m_state == State::Busy && m_failure.isEmpty()) {
            m_failure = timedOutReason(m_deadline.limit());
            m_process->kill();
        }
    });
}

ProcessWorker::~ProcessWorker()
{
    if (m_process) {
        m_process->disconnect(this);
        killAndRelease(m_process);
    }
}

void ProcessWorker::start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Idle;
    postIdle();
}

void ProcessWorker::run(const ToolCommand& command)
{
    Q_ASSERT(m_state == State::Idle);
    m_state = State::Busy;
    m_command = command;
    m_answer.clear();
    m_failure.clear();
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
    }
    m_process = new QProcess(this);
    prepareChild(*m_process, {true, m_workingFolder});
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ProcessWorker::read);
    connect(m_process, &QProcess::readyReadStandardError, this, &ProcessWorker::read);
    connect(m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                read();
                if (m_failure.isEmpty() && status == QProcess::CrashExit)
                    m_failure = crashedReason();
                finish(m_failure, exitCode);
            });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && m_state == State::Busy)
            finish(launchFailedReason(m_process->errorString()), -1);
    });

    QByteArray input;
    const QStringList arguments = exiftoolargs::processArguments(command.arguments, &input);
    m_deadline.start(m_command.limitOf(0));
    m_process->start(m_program, arguments);
    if (!input.isEmpty() && m_process->state() != QProcess::NotRunning) {
        m_process->write(input);
        m_process->closeWriteChannel();
    }
}

void ProcessWorker::read()
{
    if (!m_process || m_state != State::Busy)
        return;
    const bool started = m_answer.addOut(m_process->readAllStandardOutput()) > 0;
    if (started)
        m_deadline.start(m_command.limitOf(m_answer.filesStarted() - 1));
    m_answer.addErr(m_process->readAllStandardError());
    if (m_answer.tooLong() && m_failure.isEmpty()) {
        m_failure = floodReason(m_answer.maxBytes());
        m_process->kill();
    }
    if (started && m_failure.isEmpty())
        postFileStarted(m_answer.filesStarted());
}

void ProcessWorker::interrupt(const QString& reason)
{
    if (m_state != State::Busy || !m_failure.isEmpty())
        return;
    m_failure = reason;
    m_process->kill();
}

void ProcessWorker::finish(const QString& failure, int status)
{
    if (m_state != State::Busy)
        return;
    m_deadline.stop();
    ToolReply reply = m_answer.take();
    reply.status = status;
    reply.failure = failure;
    // A failed command ends the worker, as a lost session does.
    m_state = failure.isEmpty() ? State::Idle : State::Ended;
    postAnswered(reply);
    if (m_state == State::Ended)
        postEnded();
}

void ProcessWorker::end()
{
    if (m_state == State::Ended)
        return;
    if (m_state == State::Busy) {
        interrupt(stoppedReason()); // its answer ends the worker
        return;
    }
    m_state = State::Ended;
    postEnded();
}

} // namespace bw
