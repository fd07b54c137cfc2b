#pragma once

#include "exiftool/childprocess.h"
#include "exiftool/sessionworker.h"
#include "exiftool/toolworker.h"

// ExifTool as a process of its own for each command: for files whose paths
// cannot travel as lines of a session's stream (a line break in a name).
namespace bw {

class ProcessWorker : public ToolWorker {
    Q_OBJECT

public:
    ProcessWorker(QString program, QString workingFolder, WorkerLimits limits,
                  QObject* parent = nullptr);

    void start() override;
    bool isIdle() const override { return m_state == State::Idle; }
    void run(const ToolCommand& command) override;
    void interrupt(const QString& reason) override;
    void end() override;

private:
    enum class State { NotStarted, Idle, Busy, Ended };

    void read();
    void kill(const QString& reason);
    void onDone(const ProcessEnd& end);

    QString m_program;
    ChildProcess m_process;
    State m_state = State::NotStarted;
    ToolCommand m_command;
    AnswerReader m_answer;
    QString m_killReason; // why this worker killed the running process
};

} // namespace bw
