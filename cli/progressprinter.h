#pragma once

#include <QString>

// Progress on standard error: a redrawn bar on a terminal, otherwise a line
// each time another whole percent is finished; none when quiet.
namespace bw {

class ProgressPrinter {
public:
    // Quiet: no progress at all, only the lines.
    explicit ProgressPrinter(bool quiet = false);

    void show(int finished, int total);
    // A line of its own, with the bar cleared before it and drawn again by the next show().
    void line(const QString& text);
    // Ends the bar's line.
    void end();

private:
    bool m_terminal;
    bool m_quiet;
    bool m_barShown = false;
    int m_lastPercent = -1;
};

} // namespace bw
