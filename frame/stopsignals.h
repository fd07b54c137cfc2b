#pragma once

#include <QObject>
#include <QString>

// While an instance lives, the requests to stop a program from outside
// (SIGINT, SIGTERM, SIGHUP when the terminal closes, SIGQUIT; on Windows
// Ctrl+C and Ctrl+Break) arrive as a signal on its thread instead of ending
// the program, so that it can clean up: the first to stop its work, the
// second to end at once. A third ends the program as usual. One that is
// ignored when the instance is made (under nohup, in a script's job started
// with &) stays ignored: the one who started the program asked for that. A
// pipe that closes (SIGPIPE) no longer ends it either: writing to it just
// fails.
namespace bw {

class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void received(const QString& name);
};

} // namespace bw
