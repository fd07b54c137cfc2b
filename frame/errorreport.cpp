/*
 * Builds the fixed error-report text and runs handler steps inside ErrorTrap. ErrorTrap turns any
 * exception from a step into one counted report and lets the handler continue.
 */
#include "frame/errorreport.h"

#include <new>

#include <QCoreApplication>

namespace bw {

namespace {

struct Text {
    // Gives tr() the same context as kErrorReportTitle's QT_TRANSLATE_NOOP, so
    // Text::tr(kErrorReportTitle) finds its translation.
    Q_DECLARE_TR_FUNCTIONS(bw::ErrorReport)
};

} // namespace

QString procedureIdentifier(const QString& handler)
{
    return QStringLiteral("in Brindlewick11/7/2013.Form1.") + handler + QLatin1Char(' ');
}

QString errorReportText(const QString& description, const QString& handler, int line)
{
    return description + QStringLiteral("\r\n") + procedureIdentifier(handler) +
           Text::tr("at line ") + QString::number(line) + QStringLiteral("\r\r") +
           Text::tr("Please email screenshot of this message to ") + QLatin1String(kSupportAddress);
}

StepFailure::StepFailure(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toStdString())
{
}

ErrorTrap::ErrorTrap(QString handler, Reporter reporter)
    : m_handler(std::move(handler)), m_reporter(std::move(reporter))
{
}

template <typename Body> bool ErrorTrap::guarded(int line, Body&& body)
{
    try {
        body();
        return true;
    } catch (const StepFailure& failure) {
        report(line, failure.description());
    } catch (const std::bad_alloc&) {
        report(line, Text::tr("Out of memory"));
    } catch (const std::exception& failure) {
        report(line, QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        report(line, Text::tr("Unexpected error"));
    }
    return false;
}

bool ErrorTrap::step(int line, const std::function<void()>& body)
{
    return guarded(line, body);
}

bool ErrorTrap::test(int line, const std::function<bool()>& condition)
{
    // This starts true, so a condition that throws counts as holding.
    bool holds = true;
    guarded(line, [&] { holds = condition(); });
    return holds;
}

void ErrorTrap::report(int line, const QString& description)
{
    ++m_failures;
    if (m_reporter)
        m_reporter(Text::tr(kErrorReportTitle), errorReportText(description, m_handler, line));
}

} // namespace bw
