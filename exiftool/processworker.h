#pragma once

#include "exiftool/activedeadline.h"
#include "exiftool/sessionworker.h"
#include "exiftool/toolworker.h"

#include <QProcess>

// ExifTool as a process of its own for each command: for files whose paths
// cannot travel as lines of a session's stream (a line break in a name).
namespace bw {

class ProcessWorker : public ToolWorker {
    Q_OBJECT

public:
    ProcessWorker(QString program, QString workingFolder, WorkerLimits limits,
                  QObject* parent = nullptr);
    ~ProcessWorker() override;

    void start() override;
    bool isIdle() const override { return m_state == State::Idle; }
    void run(const ToolCommand& command) override;
    void interrupt(const QString& reason) override;
    void end() override;

private:
    enum class State { NotStarted, Idle, Busy, Ended };

    void read();
    void finish(const QString& failure, int status);

    QString m_program;
    QString m_workingFolder;
    WorkerLimits m_limits;
    QProcess* m_process = nullptr;
    ActiveDeadline m_deadline;
    State m_state = State::NotStarted;
    ToolCommand m_command;
    AnswerReader m_answer;
    QString m_failure; // why the running process was ended
};

} // namespace bw
