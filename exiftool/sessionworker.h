#pragma once

#include "exiftool/activedeadline.h"
#include "exiftool/toolworker.h"

#include <QProcess>
#include <QTimer>

#include <chrono>

// One ExifTool process kept open with "-stay_open True -@ -", running one
// command at a time. It must answer a quick hello ("-ver") before it takes
// work, so that a program that never answers costs seconds, not a time limit
// per file.
namespace bw {

struct WorkerLimits {
    std::chrono::milliseconds hello{10000};  // for the first answer of a session
    std::chrono::milliseconds grace{2000};   // for ending before it is killed
    qint64 maxAnswerBytes = 4 * 1024 * 1024; // what one command may print
};

class SessionWorker : public ToolWorker {
    Q_OBJECT

public:
    SessionWorker(QString program, QString workingFolder, WorkerLimits limits,
                  QObject* parent = nullptr);
    ~SessionWorker() override;

    void start() override;
    bool isIdle() const override { return m_state == State::Idle; }
    // Every argument must fit on a line (exiftoolargs::fitsOnLine).
    void run(const ToolCommand& command) override;
    void interrupt(const QString& reason) override;
    void end() override;

private:
    enum class State { NotStarted, Starting, Greeting, Idle, Busy, Ending, Ended };

    void readOut();
    void readErr();
    void completeIfAnswered();
    void fail(const QString& reason);
    void lose(const QString& reason);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void onDeadline();
    void setEnded();
    // What it printed that belongs to no command, kept for a message.
    void keepPrinted(const QByteArray& bytes);
    QByteArray printedSoFar() const;

    QString m_program;
    QString m_workingFolder;
    WorkerLimits m_limits;
    QProcess* m_process;
    ActiveDeadline m_deadline;
    QTimer m_grace;
    State m_state = State::NotStarted;
    int m_commandId = 0;
    ToolCommand m_command;
    AnswerReader m_answer;
    QByteArray m_printed;
    bool m_outDone = false;
    bool m_errDone = false;
    int m_status = -1;
};

} // namespace bw
