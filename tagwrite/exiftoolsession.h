#pragma once

#include "tagwrite/exiftooloutcome.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <chrono>

// One ExifTool process kept open with "-stay_open True -@ -", running one
// command at a time. Everything is driven by the process's signals: nothing
// here waits, not even the destructor, which kills what is left.
namespace bw {

class ExifToolSession : public QObject {
    Q_OBJECT

public:
    explicit ExifToolSession(QString program, QObject* parent = nullptr);
    ~ExifToolSession() override;

    // ExifTool resolves relative output paths against this folder.
    void setWorkingDirectory(const QString& folder);
    // How long ending may take before the process is killed.
    void setGracePeriod(std::chrono::milliseconds grace);

    void start();
    bool isIdle() const { return m_state == State::Idle; }

    // Runs one command; only while idle. Every argument must fit on a line
    // (exiftoolargs::fitsOnLine). replied() follows, at the latest when the
    // time limit has passed.
    void send(const QStringList& arguments, std::chrono::milliseconds timeLimit);

    // Asks ExifTool to end and kills it when it has not ended after the grace
    // period; ended() follows.
    void end();

signals:
    void started();
    void failedToStart(const QString& reason);
    // The command's answer. With sessionLost the process died or hung; it
    // is being ended and ended() follows.
    void replied(const bw::ToolReply& reply, bool sessionLost);
    // The process is gone: ended on request, or died while idle.
    void ended();

private:
    enum class State { NotStarted, Starting, Idle, Busy, Ending, Ended };

    void readOut();
    void readErr();
    void completeIfAnswered();
    void lose(const QString& reason);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void setEnded();

    QString m_program;
    QProcess* m_process;
    QTimer m_limit;
    QTimer m_grace;
    State m_state = State::NotStarted;
    int m_commandId = 0;
    std::chrono::milliseconds m_timeLimit{0};
    QByteArray m_out;
    QByteArray m_err;
    bool m_outDone = false;
    bool m_errDone = false;
    int m_status = -1;
};

} // namespace bw
