#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <chrono>

// Starts one program as a process of its own and reports its end through a
// signal. The result is the exit code, or, when the start fails, the launch
// error's number plus kLaunchErrorBase (a large negative number).
namespace bw {

class ToolRunner : public QObject {
    Q_OBJECT

public:
    static constexpr int kLaunchErrorBase = -2147221504; // 0x80040000
    static constexpr int kFileNotFound = 53;
    static constexpr int kPermissionDenied = 70;
    static constexpr int kPathFileAccessError = 75;
    static constexpr int kPathNotFound = 76;
    static constexpr int kInvalidCall = 5;

    explicit ToolRunner(QObject* parent = nullptr);
    // A process that still runs is killed when it was to end with the
    // program, and otherwise left running.
    ~ToolRunner() override;

    // Missing (-1), below 0 or above 6 become 6.
    static int settleWindowStyle(int windowStyle);

    void setWorkingDirectory(const QString& folder);
    // Kill the process when the runner or the program goes away. Off by default:
    // a started program is only observed.
    void setEndWithProgram(bool end);
    // Kill the process when it runs longer; no limit by default.
    void setTimeLimit(std::chrono::milliseconds limit);
    // Written to the process's standard input as it starts, which is then closed.
    void setStandardInput(const QByteArray& input);

    void start(const QString& program, const QStringList& arguments, int windowStyle = 0);
    // The command line is split as a shell would, but no shell runs it.
    void startCommandLine(const QString& commandLine, int windowStyle = 6);
    // Ends the running process at once; finished() follows.
    void kill();

    bool isRunning() const { return m_running; }
    QByteArray standardOutput() const { return m_out; }
    QByteArray standardError() const { return m_err; }
    bool crashed() const { return m_crashed; }
    bool timedOut() const { return m_timedOut; }
    bool launchFailed() const { return m_launchFailed; }
    // Why the start failed, as the platform words it.
    QString errorString() const { return m_errorString; }

signals:
    // Emitted once per start, always after start() has returned.
    void finished(int result);

private:
    void launchFailure(int number, const QString& why);
    void finish(int result);

    QProcess* m_process = nullptr;
    QTimer m_limit;
    QString m_workingDirectory;
    QByteArray m_input;
    bool m_endWithProgram = false;
    bool m_running = false;
    bool m_crashed = false;
    bool m_timedOut = false;
    bool m_launchFailed = false;
    QByteArray m_out;
    QByteArray m_err;
    QString m_errorString;
};

} // namespace bw
