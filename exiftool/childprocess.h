#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>

class QProcess;

// One child process, from its start to exactly one done(): the set-up of the
// child, its time limit, its killing and its reaping. Nothing blocks, not
// even the destructor, which kills what is left and lets the system reap it.
namespace bw {

struct ProcessEnd {
    enum class How { Exited, Crashed, FailedToStart, TimedOut, Killed };
    How how = How::Exited;
    int exitCode = -1;
    QString error;                      // the system's reason when it could not start
    std::chrono::milliseconds limit{0}; // the time limit it ran under last
    // What it printed that was not taken before it ended.
    QByteArray out;
    QByteArray err;
};

class ChildProcess : public QObject {
    Q_OBJECT

public:
    // The time limit counts only the time this program could run. Its clock
    // ticks a few times a second; a gap between ticks much longer than that
    // means this program was not running (stopped with Ctrl+Z, the machine
    // asleep, a debugger), and only one tick of such a gap is counted: the
    // child, stopped with it, is never blamed for the pause.
    static constexpr std::chrono::milliseconds kTick{250};

    // The child starts in this folder, named exactly (see pathbytes.h), and
    // ends with this program where the platform allows it.
    explicit ChildProcess(QString workingFolder, QObject* parent = nullptr);
    ~ChildProcess() override;

    // Starts again after done(); done() follows, never from inside a call.
    void start(const QString& program, const QStringList& arguments,
               std::chrono::milliseconds limit);
    void write(const QByteArray& bytes);
    void closeInput();
    // Counts the limit anew; when it runs out the child is killed.
    void setTimeLimit(std::chrono::milliseconds limit);
    void clearTimeLimit();
    void kill();
    QByteArray takeOut();
    QByteArray takeErr();

signals:
    // More to take; never after a kill, whose output goes with done().
    void readyRead();
    void done(const bw::ProcessEnd& end);

private:
    void killAs(ProcessEnd::How how);
    void finish(ProcessEnd::How how, int exitCode, const QString& error);
    void tick();

    QString m_workingFolder;
    QProcess* m_process = nullptr;
    bool m_running = false;
    bool m_killing = false;
    ProcessEnd::How m_killedAs = ProcessEnd::How::Killed;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    std::chrono::milliseconds m_limit{0};
    qint64 m_usedMs = 0;
};

} // namespace bw
