/*
 * Draws progress and messages on standard error, through console; show() draws, line() clears any
 * bar before its text, and end() ends the bar's line. m_barShown ties the three together.
 */
#include "cli/progressprinter.h"

#include "cli/console.h"

#include <QCoreApplication>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

constexpr int kBarWidth = 30;

} // namespace

ProgressPrinter::ProgressPrinter(bool quiet) : m_terminal(console::errIsTerminal()), m_quiet(quiet) {}

void ProgressPrinter::show(int finished, int total)
{
    if (m_quiet)
        return;
    // Widened to 64 bits so finished * 100 cannot overflow int; total 0 counts as done. Example: 7
    // of 9 gives 77 percent and 77 * 30 / 100 = 23 '#' then 7 '-'.
    const int percent = total > 0 ? int(qint64(finished) * 100 / total) : 100;
    if (m_terminal) {
        const int filled = percent * kBarWidth / 100;
        console::errRaw(QStringLiteral("\r[%1%2] %3/%4")
                         .arg(QString(filled, QLatin1Char('#')),
                              QString(kBarWidth - filled, QLatin1Char('-')))
                         .arg(finished)
                         .arg(total));
        m_barShown = true;
    } else if (percent != m_lastPercent) {
        console::errLine(
            Text::tr("Progress: %1/%2 files (%3%)").arg(finished).arg(total).arg(percent));
    }
    m_lastPercent = percent;
}

void ProgressPrinter::line(const QString& text)
{
    // kBarWidth + 24 spaces cover the bar, its brackets and the counts after it.
    if (m_barShown)
        console::errRaw(QLatin1Char('\r') + QString(kBarWidth + 24, QLatin1Char(' ')) +
                     QLatin1Char('\r'));
    console::errLine(text);
    m_barShown = false;
}

void ProgressPrinter::end()
{
    if (m_barShown)
        console::errRaw(QStringLiteral("\n"));
    m_barShown = false;
}

} // namespace bw
