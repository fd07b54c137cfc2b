#include "exiftool/childprocess.h"

#include "exiftool/processsetup.h"

#include <QCoreApplication>
#include <QProcess>

namespace bw {

namespace {

// A gap up to this long is the machine being busy, and counts in full.
constexpr qint64 kLongestCountedGapMs = 4 * ChildProcess::kTick.count();

constexpr char kHolderName[] = "bw-released-processes";

// Holds the killed processes until they have ended. Those still ending when
// the application exits are waited for then, briefly, so that none outlives
// the program.
class ReleasedProcesses : public QObject {
public:
    using QObject::QObject;

    ~ReleasedProcesses() override
    {
        // Each was killed: the wait is for the system to finish them off.
        for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly))
            process->waitForFinished(1000);
    }
};

ReleasedProcesses* holder()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (auto* existing =
            app->findChild<QObject*>(QLatin1String(kHolderName), Qt::FindDirectChildrenOnly))
        return static_cast<ReleasedProcesses*>(existing);
    auto* created = new ReleasedProcesses(app);
    created->setObjectName(QLatin1String(kHolderName));
    return created;
}

// Kills the process and lets its object go without waiting on this thread:
// the object deletes itself once the process has ended.
void killAndRelease(QProcess* process)
{
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    process->kill();
    ReleasedProcesses* owner = holder();
    if (!owner || owner->thread() != process->thread()) {
        delete process; // QProcess waits for it
        return;
    }
    process->setParent(owner);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

} // namespace

ChildProcess::ChildProcess(QString workingFolder, QObject* parent)
    : QObject(parent), m_workingFolder(std::move(workingFolder))
{
    connect(&m_ticker, &QTimer::timeout, this, &ChildProcess::tick);
}

ChildProcess::~ChildProcess()
{
    if (m_process) {
        m_process->disconnect(this);
        killAndRelease(m_process);
    }
}

void ChildProcess::start(const QString& program, const QStringList& arguments,
                         std::chrono::milliseconds limit)
{
    Q_ASSERT(!m_running);
    if (m_process) {
        m_process->disconnect(this);
        killAndRelease(m_process);
    }
    // A process object for each start: the set-up connects to its signals.
    m_process = new QProcess(this);
    prepareChild(*m_process, {true, m_workingFolder});
    m_running = true;
    m_killing = false;
    auto ready = [this] {
        if (!m_killing)
            emit readyRead();
    };
    connect(m_process, &QProcess::readyReadStandardOutput, this, ready);
    connect(m_process, &QProcess::readyReadStandardError, this, ready);
    connect(m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                finish(m_killing                       ? m_killedAs
                       : status == QProcess::CrashExit ? ProcessEnd::How::Crashed
                                                       : ProcessEnd::How::Exited,
                       exitCode, {});
            });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(ProcessEnd::How::FailedToStart, -1, m_process->errorString());
    });
    setTimeLimit(limit);
    m_process->start(program, arguments);
}

void ChildProcess::write(const QByteArray& bytes)
{
    if (m_running)
        m_process->write(bytes);
}

void ChildProcess::closeInput()
{
    if (m_running)
        m_process->closeWriteChannel();
}

void ChildProcess::setTimeLimit(std::chrono::milliseconds limit)
{
    if (!m_running)
        return;
    m_limit = limit;
    m_usedMs = 0;
    m_sinceTick.start();
    // A limit shorter than a tick is counted by a timer of its own length.
    m_ticker.setInterval(qMin(kTick, qMax(limit, std::chrono::milliseconds(1))));
    m_ticker.start();
}

void ChildProcess::clearTimeLimit()
{
    m_ticker.stop();
}

void ChildProcess::kill()
{
    killAs(ProcessEnd::How::Killed);
}

QByteArray ChildProcess::takeOut()
{
    return m_process ? m_process->readAllStandardOutput() : QByteArray();
}

QByteArray ChildProcess::takeErr()
{
    return m_process ? m_process->readAllStandardError() : QByteArray();
}

void ChildProcess::killAs(ProcessEnd::How how)
{
    if (!m_running || m_killing)
        return;
    m_killing = true;
    m_killedAs = how;
    m_ticker.stop();
    m_process->kill();
}

void ChildProcess::finish(ProcessEnd::How how, int exitCode, const QString& error)
{
    if (!m_running)
        return;
    m_running = false;
    m_ticker.stop();
    const ProcessEnd end{how,
                         exitCode,
                         error,
                         m_limit,
                         m_process->readAllStandardOutput(),
                         m_process->readAllStandardError()};
    // Queued: the start may fail inside start() itself.
    QMetaObject::invokeMethod(
        this, [this, end] { emit done(end); }, Qt::QueuedConnection);
}

void ChildProcess::tick()
{
    const qint64 gap = m_sinceTick.restart();
    m_usedMs += gap <= kLongestCountedGapMs ? gap : m_ticker.interval();
    if (m_usedMs >= m_limit.count())
        killAs(ProcessEnd::How::TimedOut);
}

} // namespace bw
