#pragma once

#include "exiftool/childprocess.h"
#include "exiftool/toolworker.h"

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

    void start() override;
    bool isIdle() const override { return m_state == State::Idle; }
    // Every argument must fit on a line (exiftoolargs::fitsOnLine).
    void run(const ToolCommand& command) override;
    void interrupt(const QString& reason) override;
    void end() override;

private:
    enum class State { NotStarted, Greeting, Idle, Busy, Ending, Ended };

    void read();
    void completeIfAnswered();
    void kill(const QString& reason);
    void onDone(const ProcessEnd& end);
    QString greetingFailure(const ProcessEnd& end);
    // What it printed that belongs to no command, kept for a message.
    void keepPrinted(const QByteArray& bytes);
    QByteArray printedSoFar() const;

    QString m_program;
    WorkerLimits m_limits;
    ChildProcess m_process;
    State m_state = State::NotStarted;
    int m_commandId = 0;
    ToolCommand m_command;
    AnswerReader m_answer;
    QByteArray m_printed;
    QString m_killReason; // why this worker killed it
    bool m_outDone = false;
    bool m_errDone = false;
    int m_status = -1;
};

} // namespace bw
