/*
 * Drives one long-lived ExifTool process through the states NotStarted, Starting, Idle, Busy,
 * Ending and Ended. Each command gets a fresh id. Its answer is complete only when a marker
 * carrying that id has closed standard output and another has closed standard error, and replied()
 * then carries both streams. A time-out, crash or early exit turns a busy command into a lost
 * reply and ends the session. end() asks an idle process to leave, with the grace timer killing it
 * if it does not, and kills it in any other running state.
 */
#include "tagwrite/exiftoolsession.h"

#include "tagwrite/exiftoolargs.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/processrelease.h"
#include "tagwrite/processsetup.h"

namespace bw {

namespace {

// When the buffer ends with "<prefix><inner>}" (then LF or CR LF) at the start
// of a line, cuts that marker off, keeps <inner> and answers true. File names
// cannot fake a marker: paths with line breaks never travel in a session.
bool takeMarker(QByteArray& buffer, const QByteArray& prefix, QByteArray* inner)
{
    qsizetype end = buffer.size();
    if (end == 0 || buffer.at(end - 1) != '\n')
        return false;
    --end;
    if (end > 0 && buffer.at(end - 1) == '\r')
        --end;
    if (end == 0 || buffer.at(end - 1) != '}')
        return false;
    // The prefix must start a line, and no line break may lie between it and the closing brace.
    // Example: for "x\nP7}\r\n" with prefix "P", inner becomes "7" and the buffer is cut back to
    // "x\n".
    const qsizetype start = buffer.lastIndexOf(prefix, end - 1);
    if (start < 0 || (start > 0 && buffer.at(start - 1) != '\n'))
        return false;
    const qsizetype innerStart = start + prefix.size();
    if (innerStart > end - 1 || buffer.indexOf('\n', innerStart) < end)
        return false;
    if (inner)
        *inner = buffer.mid(innerStart, end - 1 - innerStart);
    buffer.truncate(start);
    return true;
}

QString exitText(int exitCode, QProcess::ExitStatus status)
{
    return status == QProcess::CrashExit ? crashedReason() : endedEarlyReason(exitCode);
}

} // namespace

ExifToolSession::ExifToolSession(QString program, QObject* parent)
    : QObject(parent), m_program(std::move(program)), m_process(new QProcess(this))
{
    m_limit.setSingleShot(true);
    m_grace.setSingleShot(true);
    // Two seconds unless setGracePeriod() says otherwise.
    m_grace.setInterval(std::chrono::seconds(2));
    applyWindowStyle(*m_process, 0);
    endWithThisProgram(*m_process);

    connect(m_process, &QProcess::started, this, [this] {
        // Only this transition makes the session Idle for the first time, which send() asserts.
        m_state = State::Idle;
        emit started();
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ExifToolSession::readOut);
    connect(m_process, &QProcess::readyReadStandardError, this, &ExifToolSession::readErr);
    connect(m_process, &QProcess::finished, this, &ExifToolSession::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &ExifToolSession::onError);
    connect(&m_limit, &QTimer::timeout, this, [this] { lose(timedOutReason(m_timeLimit)); });
    connect(&m_grace, &QTimer::timeout, this, [this] { m_process->kill(); });
}

ExifToolSession::~ExifToolSession()
{
    // Disconnecting first keeps the kill from reaching this object's slots, so no signal is
    // emitted while it is being destroyed.
    m_process->disconnect(this);
    killAndRelease(m_process);
}

void ExifToolSession::setWorkingDirectory(const QString& folder)
{
    m_process->setWorkingDirectory(folder);
}

void ExifToolSession::setGracePeriod(std::chrono::milliseconds grace)
{
    m_grace.setInterval(grace);
}

void ExifToolSession::start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Starting;
    m_process->start(m_program, exiftoolargs::sessionArguments());
}

void ExifToolSession::send(const QStringList& arguments, std::chrono::milliseconds timeLimit)
{
    Q_ASSERT(m_state == State::Idle);
    // A new id means markers left over from an earlier command cannot complete this one.
    ++m_commandId;
    m_out.clear();
    m_err.clear();
    m_outDone = m_errDone = false;
    // The status stays -1 until the error-stream marker supplies one.
    m_status = -1;
    m_state = State::Busy;
    m_timeLimit = timeLimit;
    m_limit.start(timeLimit);
    m_process->write(exiftoolargs::commandBlock(arguments, m_commandId));
}

void ExifToolSession::end()
{
    switch (m_state) {
    case State::NotStarted:
        m_state = State::Ended;
        // Queued, so ended() reaches receivers only after end() has returned.
        QMetaObject::invokeMethod(this, &ExifToolSession::ended, Qt::QueuedConnection);
        return;
    case State::Ending:
    case State::Ended:
        return;
    case State::Starting:
    case State::Busy:
        m_limit.stop();
        m_state = State::Ending;
        // No way exists to ask a starting or busy process to leave, so it is killed. A busy
        // command then gets no replied(), because onFinished only reports a loss from Busy or
        // Idle.
        m_process->kill();
        return;
    case State::Idle:
        m_state = State::Ending;
        m_process->write(exiftoolargs::endSessionBlock());
        // onFinished stops the grace timer; if it fires first, the process is killed.
        m_grace.start();
        return;
    }
}

void ExifToolSession::readOut()
{
    m_out += m_process->readAllStandardOutput();
    // Markers are only sought while busy, and only until each stream has found its own.
    if (m_state == State::Busy && !m_outDone)
        m_outDone = takeMarker(m_out, exiftoolargs::readyMarkerPrefix(m_commandId), nullptr);
    completeIfAnswered();
}

void ExifToolSession::readErr()
{
    m_err += m_process->readAllStandardError();
    QByteArray status;
    if (m_state == State::Busy && !m_errDone &&
        takeMarker(m_err, exiftoolargs::postMarkerPrefix(m_commandId), &status)) {
        m_errDone = true;
        bool ok = false;
        m_status = status.toInt(&ok);
        // A status that is not a number is kept as -1.
        if (!ok)
            m_status = -1;
    }
    completeIfAnswered();
}

void ExifToolSession::completeIfAnswered()
{
    // The two streams arrive through separate signals in either order, so only the second marker
    // completes the reply.
    if (m_state != State::Busy || !m_outDone || !m_errDone)
        return;
    m_limit.stop();
    m_state = State::Idle;
    ToolReply reply;
    reply.out = std::exchange(m_out, {});
    reply.err = std::exchange(m_err, {});
    reply.status = m_status;
    emit replied(reply, false);
}

void ExifToolSession::lose(const QString& reason)
{
    // Captured before the state changes, because only a busy command is owed a reply.
    const bool wasBusy = m_state == State::Busy;
    m_limit.stop();
    m_state = State::Ending;
    // When onFinished called this, the process has already stopped; otherwise ended() waits for
    // its finish after the kill.
    if (m_process->state() != QProcess::NotRunning)
        m_process->kill();
    if (wasBusy) {
        // What the process wrote before it died still belongs to this command.
        m_out += m_process->readAllStandardOutput();
        m_err += m_process->readAllStandardError();
        ToolReply reply;
        reply.out = std::exchange(m_out, {});
        reply.err = std::exchange(m_err, {});
        reply.failure = reason;
        emit replied(reply, true);
    }
    if (m_process->state() == QProcess::NotRunning)
        setEnded();
}

void ExifToolSession::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_grace.stop();
    // A finish while Busy or Idle was not asked for; in Ending it is the requested end and needs
    // no reply.
    if (m_state == State::Busy || m_state == State::Idle)
        lose(exitText(exitCode, status));
    setEnded();
}

void ExifToolSession::onError(QProcess::ProcessError error)
{
    // Only a failed start ends the session here, because finished() does not follow one; an error
    // that is already Ended is ignored.
    if (error != QProcess::FailedToStart || m_state == State::Ended)
        return;
    // A start that fails after end() was called counts as the requested end, not as a failure.
    const bool asked = m_state == State::Ending;
    m_limit.stop();
    m_grace.stop();
    m_state = State::Ended;
    if (asked)
        emit ended();
    else
        emit failedToStart(m_process->errorString());
}

void ExifToolSession::setEnded()
{
    if (m_state == State::Ended)
        return;
    m_state = State::Ended;
    emit ended();
}

} // namespace bw
