#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// A time limit that counts only the time the program could run. Its clock
// ticks a few times a second; a gap between ticks much longer than that means
// the program was not running (stopped with Ctrl+Z, the machine asleep, a
// debugger), and only one tick of such a gap is counted. ExifTool, stopped
// with the program, is never blamed for the pause.
namespace bw {

class ActiveDeadline : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTick{250};

    explicit ActiveDeadline(QObject* parent = nullptr);

    void start(std::chrono::milliseconds limit);
    void stop();
    std::chrono::milliseconds limit() const { return m_limit; }

signals:
    void expired();

private:
    void tick();

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    std::chrono::milliseconds m_limit{0};
    qint64 m_usedMs = 0;
};

} // namespace bw
