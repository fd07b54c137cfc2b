#include "exiftool/activedeadline.h"

namespace bw {

namespace {

// A gap up to this long is the machine being busy, and counts in full.
constexpr qint64 kLongestCountedGapMs = 4 * ActiveDeadline::kTick.count();

} // namespace

ActiveDeadline::ActiveDeadline(QObject* parent) : QObject(parent)
{
    m_ticker.setInterval(kTick);
    connect(&m_ticker, &QTimer::timeout, this, &ActiveDeadline::tick);
}

void ActiveDeadline::start(std::chrono::milliseconds limit)
{
    m_limit = limit;
    m_usedMs = 0;
    m_sinceTick.start();
    // A limit shorter than a tick is counted by a timer of its own length.
    m_ticker.setInterval(qMin(kTick, qMax(limit, std::chrono::milliseconds(1))));
    m_ticker.start();
}

void ActiveDeadline::stop()
{
    m_ticker.stop();
}

void ActiveDeadline::tick()
{
    const qint64 gap = m_sinceTick.restart();
    m_usedMs += gap <= kLongestCountedGapMs ? gap : m_ticker.interval();
    if (m_usedMs >= m_limit.count()) {
        m_ticker.stop();
        emit expired();
    }
}

} // namespace bw
