/*
 * Runs each ExifTool command as a process of its own through ChildProcess, sending the argument
 * lines on standard input when processArguments allows it. The state goes from NotStarted to Idle
 * on start() and to Busy on run(). It goes back to Idle, or on to Ended, when done arrives. While
 * it runs, read() gathers output into the AnswerReader and moves the time limit on as each file
 * starts.
 */
#include "exiftool/processworker.h"

#include "exiftool/exiftoolargs.h"
#include "exiftool/toolfailures.h"

namespace bw {

ProcessWorker::ProcessWorker(QString program, QString workingFolder, WorkerLimits limits,
                             QObject* parent)
    : ToolWorker(parent), m_program(std::move(program)), m_process(std::move(workingFolder)),
      m_answer(limits.maxAnswerBytes)
{
    connect(&m_process, &ChildProcess::readyRead, this, &ProcessWorker::read);
    connect(&m_process, &ChildProcess::done, this, &ProcessWorker::onDone);
}

void ProcessWorker::start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Idle;
    // No process runs until a command arrives; starting only reports the worker as idle.
    postIdle();
}

void ProcessWorker::run(const ToolCommand& command)
{
    Q_ASSERT(m_state == State::Idle);
    m_state = State::Busy;
    m_command = command;
    m_answer.clear();
    m_killReason.clear();
    QByteArray input;
    // When some argument holds a line break, input stays empty and every argument goes on the
    // command line.
    const QStringList arguments = exiftoolargs::processArguments(command.arguments, &input);
    // The first file's limit applies; read() replaces it as later files start.
    m_process.start(m_program, arguments, m_command.limitOf(0));
    if (!input.isEmpty()) {
        m_process.write(input);
        // Closing standard input ends the argument list, so ExifTool runs the command and exits.
        m_process.closeInput();
    }
}

void ProcessWorker::read()
{
    if (m_state != State::Busy)
        return;
    const bool started = m_answer.addOut(m_process.takeOut()) > 0;
    // When the third file has started, filesStarted() is 3 and the limit becomes limitOf(2).
    if (started)
        m_process.setTimeLimit(m_command.limitOf(m_answer.filesStarted() - 1));
    m_answer.addErr(m_process.takeErr());
    if (m_answer.tooLong())
        kill(floodReason(m_answer.maxBytes()));
    // No progress is reported once this worker has decided to kill the process.
    if (started && m_killReason.isEmpty())
        postFileStarted(m_answer.filesStarted());
}

void ProcessWorker::interrupt(const QString& reason)
{
    if (m_state == State::Busy)
        kill(reason);
}

void ProcessWorker::kill(const QString& reason)
{
    // The first reason wins, and a later kill or interrupt neither replaces it nor kills again.
    if (!m_killReason.isEmpty())
        return;
    m_killReason = reason;
    m_process.kill();
}

void ProcessWorker::onDone(const ProcessEnd& end)
{
    if (m_state != State::Busy)
        return;
    m_answer.addOut(end.out);
    m_answer.addErr(end.err);
    ToolReply reply = m_answer.take();
    reply.status = end.exitCode;
    // An empty failure means success, and the worker stays usable for the next command.
    reply.failure = commandFailure(end, m_killReason);
    // A failed command ends the worker, as a lost session does.
    m_state = reply.failure.isEmpty() ? State::Idle : State::Ended;
    postAnswered(reply);
    if (m_state == State::Ended)
        postEnded();
}

void ProcessWorker::end()
{
    if (m_state == State::Ended)
        return;
    if (m_state == State::Busy) {
        // onDone then posts the answer carrying the failure and moves the worker to Ended.
        interrupt(stoppedReason()); // its answer ends the worker
        return;
    }
    m_state = State::Ended;
    postEnded();
}

} // namespace bw
