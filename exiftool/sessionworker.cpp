/*
 * Keeps one ExifTool process open with "-stay_open" and runs commands through it one at a time.
 * start() sends a hello and stays in Greeting until "{ready0}" arrives. Each run() writes a
 * command block with a new id. read() posts the answer only once the ready marker on standard
 * output and the post marker with the status on standard error have both arrived. Output printed
 * outside any command is kept in m_printed for error messages. Whenever the process ends, onDone
 * turns it into a failure or an answer, and the worker always ends.
 */
#include "exiftool/sessionworker.h"

#include "exiftool/exiftoolargs.h"
#include "exiftool/toolfailures.h"

namespace bw {

namespace {

// Commands take ids from 1 up (m_commandId is incremented before use), so they never share the
// hello's id.
constexpr int kHelloId = 0;

// When the buffer ends with "<prefix><inner>}" (then LF or CR LF) at the start
// of a line, cuts that marker off, keeps <inner> and answers true. File names
// cannot fake a marker: paths with line breaks never travel in a session.
bool takeMarker(QByteArray& buffer, const QByteArray& prefix, QByteArray* inner)
{
    qsizetype end = buffer.size();
    // Only a complete last line can hold a marker, and a partial read waits for more bytes.
    if (end == 0 || buffer.at(end - 1) != '\n')
        return false;
    --end;
    if (end > 0 && buffer.at(end - 1) == '\r')
        --end;
    if (end == 0 || buffer.at(end - 1) != '}')
        return false;
    // For "abc\n{post3 0}\n" with prefix "{post3 ", the prefix is found at 4 after a line break,
    // inner is "0", and the buffer is cut back to "abc\n".
    const qsizetype start = buffer.lastIndexOf(prefix, end - 1);
    if (start < 0 || (start > 0 && buffer.at(start - 1) != '\n'))
        return false;
    const qsizetype innerStart = start + prefix.size();
    // Rejects a prefix that runs into the closing brace, and a prefix that sits on an earlier line
    // than the final "}".
    if (innerStart > end - 1 || buffer.indexOf('\n', innerStart) < end)
        return false;
    if (inner)
        *inner = buffer.mid(innerStart, end - 1 - innerStart);
    buffer.truncate(start);
    return true;
}

} // namespace

SessionWorker::SessionWorker(QString program, QString workingFolder, WorkerLimits limits,
                             QObject* parent)
    : ToolWorker(parent), m_program(std::move(program)), m_limits(limits),
      m_process(std::move(workingFolder)), m_answer(limits.maxAnswerBytes)
{
    connect(&m_process, &ChildProcess::readyRead, this, &SessionWorker::read);
    connect(&m_process, &ChildProcess::done, this, &SessionWorker::onDone);
}

void SessionWorker::start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Greeting;
    m_process.start(m_program, exiftoolargs::sessionArguments(), m_limits.hello);
    m_process.write(exiftoolargs::helloBlock(kHelloId));
}

void SessionWorker::run(const ToolCommand& command)
{
    Q_ASSERT(m_state == State::Idle);
    ++m_commandId;
    m_command = command;
    m_answer.clear();
    // Both markers must be seen again for this id; the status stays -1 until the post marker is
    // parsed.
    m_outDone = m_errDone = false;
    m_status = -1;
    m_state = State::Busy;
    // The session has no limit while idle, and this sets the first file's limit.
    m_process.setTimeLimit(m_command.limitOf(0));
    m_process.write(exiftoolargs::commandBlock(command.arguments, m_commandId));
}

void SessionWorker::interrupt(const QString& reason)
{
    if (m_state == State::Busy)
        kill(reason);
}

void SessionWorker::end()
{
    switch (m_state) {
    case State::NotStarted:
        m_state = State::Ended;
        postEnded();
        return;
    case State::Ending:
    case State::Ended:
        return;
    case State::Busy:
        kill(stoppedReason());
        return;
    case State::Greeting:
        // Killed already, it fails as it was going to.
        if (m_killReason.isEmpty())
            m_state = State::Ending;
        m_process.kill();
        return;
    case State::Idle:
        // Asks the session to exit on its own, and the grace limit bounds how long that may take.
        m_state = State::Ending;
        m_process.write(exiftoolargs::endSessionBlock());
        m_process.setTimeLimit(m_limits.grace);
        return;
    }
}

void SessionWorker::read()
{
    const QByteArray out = m_process.takeOut();
    const QByteArray err = m_process.takeErr();
    if (m_state == State::Greeting) {
        m_answer.addOut(out);
        m_answer.addErr(err);
        // Only the ready marker on standard output ends the hello; whatever -ver printed is
        // cleared with it.
        if (takeMarker(m_answer.out(), exiftoolargs::readyMarkerPrefix(kHelloId), nullptr)) {
            // An idle session may wait as long as it likes for the next command.
            m_process.clearTimeLimit();
            m_answer.clear();
            m_state = State::Idle;
            postIdle();
        } else if (m_answer.tooLong()) {
            kill(floodReason(m_answer.maxBytes()));
        }
        return;
    }
    if (m_state != State::Busy) {
        // Output while Idle or Ending belongs to no command and is kept for messages.
        keepPrinted(out + err);
        return;
    }
    const bool started = m_answer.addOut(out) > 0;
    if (started)
        m_process.setTimeLimit(m_command.limitOf(m_answer.filesStarted() - 1));
    m_answer.addErr(err);
    // The two markers may arrive in separate reads and in either order, and each flag stays set
    // once seen.
    if (!m_outDone)
        m_outDone =
            takeMarker(m_answer.out(), exiftoolargs::readyMarkerPrefix(m_commandId), nullptr);
    QByteArray status;
    if (!m_errDone &&
        takeMarker(m_answer.err(), exiftoolargs::postMarkerPrefix(m_commandId), &status)) {
        m_errDone = true;
        bool ok = false;
        m_status = status.toInt(&ok);
        // A status that is not a number is reported as -1.
        if (!ok)
            m_status = -1;
    }
    completeIfAnswered();
    // completeIfAnswered may already have made the worker Idle, and then no progress is posted for
    // a finished command.
    if (started && m_state == State::Busy && m_killReason.isEmpty())
        postFileStarted(m_answer.filesStarted());
}

void SessionWorker::keepPrinted(const QByteArray& bytes)
{
    // The size is checked before appending, so the kept text can pass the limit by up to one
    // chunk.
    if (m_printed.size() < m_limits.maxAnswerBytes)
        m_printed += bytes;
}

QByteArray SessionWorker::printedSoFar() const
{
    QByteArray printed = m_printed;
    // While no command runs, the answer buffer holds the hello's output, so it counts as printed
    // text too.
    if (m_state != State::Busy)
        printed += m_answer.outView() + m_answer.errView();
    return printed;
}

void SessionWorker::completeIfAnswered()
{
    // A command whose output passed the limit is killed rather than answered, even when both
    // markers arrived in the same read.
    if (m_answer.tooLong()) {
        kill(floodReason(m_answer.maxBytes()));
        return;
    }
    if (!m_outDone || !m_errDone)
        return;
    m_process.clearTimeLimit();
    m_state = State::Idle;
    ToolReply reply = m_answer.take();
    reply.status = m_status;
    postAnswered(reply);
}

void SessionWorker::kill(const QString& reason)
{
    if (!m_killReason.isEmpty())
        return;
    m_killReason = reason;
    m_process.kill();
}

QString SessionWorker::greetingFailure(const ProcessEnd& end)
{
    switch (end.how) {
    case ProcessEnd::How::FailedToStart:
        return launchFailedReason(end.error);
    case ProcessEnd::How::TimedOut:
        // A timeout while greeting means the hello limit ran out.
        return noHelloReason(m_limits.hello, printedSoFar());
    case ProcessEnd::How::Killed:
        return m_killReason;
    default:
        // Covers exits and crashes before the ready marker; printedSoFar includes what the
        // greeting printed.
        return endedBeforeAnswerReason(end.how == ProcessEnd::How::Crashed, end.exitCode,
                                       printedSoFar());
    }
}

void SessionWorker::onDone(const ProcessEnd& end)
{
    switch (m_state) {
    case State::Greeting:
        m_answer.addOut(end.out);
        m_answer.addErr(end.err);
        postFailed(greetingFailure(end));
        break;
    case State::Idle:
        keepPrinted(end.out + end.err);
        // The process ended between commands, so this is a failure of the session and not an
        // answer.
        postFailed(endedBeforeAnswerReason(end.how == ProcessEnd::How::Crashed, end.exitCode,
                                           printedSoFar()));
        break;
    case State::Busy: {
        // What the process wrote before it died still belongs to this command.
        m_answer.addOut(end.out);
        m_answer.addErr(end.err);
        ToolReply reply = m_answer.take();
        // A normal exit while busy means ExifTool left the session in the middle of the command.
        // Kills, crashes and timeouts go through commandFailure with this worker's kill reason.
        reply.failure = end.how == ProcessEnd::How::Exited ? endedEarlyReason(end.exitCode)
                                                           : commandFailure(end, m_killReason);
        postAnswered(reply);
        break;
    }
    // Ending is the expected close after endSessionBlock, and it only ends the worker.
    default:
        break;
    }
    m_state = State::Ended;
    postEnded();
}

} // namespace bw
