#include "exiftool/sessionworker.h"

#include "exiftool/exiftoolargs.h"
#include "exiftool/processrelease.h"
#include "exiftool/processsetup.h"
#include "exiftool/toolfailures.h"

namespace bw {

namespace {

constexpr int kHelloId = 0;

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

} // namespace

SessionWorker::SessionWorker(QString program, QString workingFolder, WorkerLimits limits,
                             QObject* parent)
    : ToolWorker(parent), m_program(std::move(program)), m_workingFolder(std::move(workingFolder)),
      m_limits(limits), m_process(new QProcess(this)), m_answer(limits.maxAnswerBytes)
{
    m_grace.setSingleShot(true);
    m_grace.setInterval(m_limits.grace);
    prepareChild(*m_process, {true, m_workingFolder});

    connect(m_process, &QProcess::started, this, [this] {
        if (m_state != State::Starting)
            return;
        m_state = State::Greeting;
        m_deadline.start(m_limits.hello);
        m_process->write(exiftoolargs::helloBlock(kHelloId));
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &SessionWorker::readOut);
    connect(m_process, &QProcess::readyReadStandardError, this, &SessionWorker::readErr);
    connect(m_process, &QProcess::finished, this, &SessionWorker::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &SessionWorker::onError);
    connect(&m_deadline, &ActiveDeadline::expired, this, &SessionWorker::onDeadline);
    connect(&m_grace, &QTimer::timeout, this, [this] { m_process->kill(); });
}

SessionWorker::~SessionWorker()
{
    m_process->disconnect(this);
    killAndRelease(m_process);
}

void SessionWorker::start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Starting;
    m_process->start(m_program, exiftoolargs::sessionArguments());
}

void SessionWorker::run(const ToolCommand& command)
{
    Q_ASSERT(m_state == State::Idle);
    ++m_commandId;
    m_command = command;
    m_answer.clear();
    m_outDone = m_errDone = false;
    m_status = -1;
    m_state = State::Busy;
    m_deadline.start(m_command.limitOf(0));
    m_process->write(exiftoolargs::commandBlock(command.arguments, m_commandId));
}

void SessionWorker::interrupt(const QString& reason)
{
    if (m_state == State::Busy)
        lose(reason);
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
        lose(stoppedReason());
        return;
    case State::Starting:
    case State::Greeting:
        m_deadline.stop();
        m_state = State::Ending;
        m_process->kill();
        return;
    case State::Idle:
        m_state = State::Ending;
        m_process->write(exiftoolargs::endSessionBlock());
        m_grace.start();
        return;
    }
}

void SessionWorker::readOut()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    switch (m_state) {
    case State::Greeting:
        m_answer.addOut(bytes);
        if (takeMarker(m_answer.out(), exiftoolargs::readyMarkerPrefix(kHelloId), nullptr)) {
            m_deadline.stop();
            m_answer.clear();
            m_state = State::Idle;
            postIdle();
        } else if (m_answer.tooLong()) {
            fail(floodReason(m_answer.maxBytes()));
        }
        return;
    case State::Busy: {
        const bool started = m_answer.addOut(bytes) > 0;
        if (started)
            m_deadline.start(m_command.limitOf(m_answer.filesStarted() - 1));
        if (!m_outDone)
            m_outDone =
                takeMarker(m_answer.out(), exiftoolargs::readyMarkerPrefix(m_commandId), nullptr);
        completeIfAnswered();
        if (started && m_state == State::Busy)
            postFileStarted(m_answer.filesStarted());
        return;
    }
    default:
        keepPrinted(bytes);
        return;
    }
}

void SessionWorker::readErr()
{
    const QByteArray bytes = m_process->readAllStandardError();
    if (m_state == State::Greeting) {
        m_answer.addErr(bytes);
        if (m_answer.tooLong())
            fail(floodReason(m_answer.maxBytes()));
        return;
    }
    if (m_state != State::Busy) {
        keepPrinted(bytes);
        return;
    }
    m_answer.addErr(bytes);
    QByteArray status;
    if (!m_errDone &&
        takeMarker(m_answer.err(), exiftoolargs::postMarkerPrefix(m_commandId), &status)) {
        m_errDone = true;
        bool ok = false;
        m_status = status.toInt(&ok);
        if (!ok)
            m_status = -1;
    }
    completeIfAnswered();
}

void SessionWorker::keepPrinted(const QByteArray& bytes)
{
    if (m_printed.size() < m_limits.maxAnswerBytes)
        m_printed += bytes;
}

QByteArray SessionWorker::printedSoFar() const
{
    QByteArray printed = m_printed;
    if (m_state != State::Busy)
        printed += m_answer.outView() + m_answer.errView();
    return printed;
}

void SessionWorker::completeIfAnswered()
{
    if (m_state != State::Busy)
        return;
    if (m_answer.tooLong()) {
        lose(floodReason(m_answer.maxBytes()));
        return;
    }
    if (!m_outDone || !m_errDone)
        return;
    m_deadline.stop();
    m_state = State::Idle;
    ToolReply reply = m_answer.take();
    reply.status = m_status;
    postAnswered(reply);
}

void SessionWorker::fail(const QString& reason)
{
    m_deadline.stop();
    m_state = State::Ending;
    if (m_process->state() != QProcess::NotRunning)
        m_process->kill();
    postFailed(reason);
    if (m_process->state() == QProcess::NotRunning)
        setEnded();
}

void SessionWorker::lose(const QString& reason)
{
    const bool wasBusy = m_state == State::Busy;
    m_deadline.stop();
    m_state = State::Ending;
    if (m_process->state() != QProcess::NotRunning)
        m_process->kill();
    if (wasBusy) {
        // What the process wrote before it died still belongs to this command.
        m_answer.addOut(m_process->readAllStandardOutput());
        m_answer.addErr(m_process->readAllStandardError());
        ToolReply reply = m_answer.take();
        reply.failure = reason;
        postAnswered(reply);
    }
    if (m_process->state() == QProcess::NotRunning)
        setEnded();
}

void SessionWorker::onDeadline()
{
    if (m_state == State::Greeting)
        fail(noHelloReason(m_limits.hello, printedSoFar()));
    else if (m_state == State::Busy)
        lose(timedOutReason(m_deadline.limit()));
}

void SessionWorker::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_grace.stop();
    const bool crashed = status == QProcess::CrashExit;
    switch (m_state) {
    case State::Busy:
        lose(crashed ? crashedReason() : endedEarlyReason(exitCode));
        break;
    case State::Starting:
    case State::Greeting:
    case State::Idle:
        keepPrinted(m_process->readAllStandardOutput());
        keepPrinted(m_process->readAllStandardError());
        fail(endedBeforeAnswerReason(crashed, exitCode, printedSoFar()));
        break;
    default:
        break;
    }
    setEnded();
}

void SessionWorker::onError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart || m_state == State::Ended)
        return;
    const bool asked = m_state == State::Ending;
    m_deadline.stop();
    m_grace.stop();
    if (!asked) {
        m_state = State::Ending;
        postFailed(launchFailedReason(m_process->errorString()));
    }
    setEnded();
}

void SessionWorker::setEnded()
{
    if (m_state == State::Ended)
        return;
    m_state = State::Ended;
    postEnded();
}

} // namespace bw
