#pragma once

#include <QObject>
#include <QString>

// While an instance lives, the requests to stop a program from outside
// (SIGINT and SIGTERM; on Windows Ctrl+C and Ctrl+Break) arrive as a signal
// on its thread instead of ending the program, so that it can clean up. A
// second request ends the program as usual.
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
