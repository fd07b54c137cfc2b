/*
 * Builds the error message shown for a failing handler and runs steps so that an exception becomes
 * one report instead of leaving the handler. step and test both go through guarded, which turns
 * each exception kind into a description, counts it in m_failures and passes a title and the
 * formatted text to the reporter when one is set.
 */
#include "app/frame/errorreport.h"

#include <new>

namespace bw {

QString procedureIdentifier(const QString& handler)
{
    // The handler's name is placed after a fixed prefix, followed by a space before "at line".
    return QStringLiteral("in Brindlewick11/7/2013.Form1.") + handler + QLatin1Char(' ');
}

QString errorReportText(const QString& description, const QString& handler, int line)
{
    // Description, procedure and line number, then a blank gap and the request to send a
    // screenshot to the support address.
    return description + QStringLiteral("\r\n") + procedureIdentifier(handler) +
           QStringLiteral("at line ") + QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") +
           QLatin1String(kSupportAddress);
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
        // The order matters: StepFailure, then bad_alloc, then other std::exception types, then
        // anything else.
        report(line, failure.description());
    } catch (const std::bad_alloc&) {
        report(line, QStringLiteral("Out of memory"));
    } catch (const std::exception& failure) {
        report(line, QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        report(line, QStringLiteral("Unexpected error"));
    }
    return false;
}

bool ErrorTrap::step(int line, const std::function<void()>& body)
{
    return guarded(line, body);
}

bool ErrorTrap::test(int line, const std::function<bool()>& condition)
{
    bool holds = true;
    // If the condition throws, holds keeps its initial true value, so test returns true after
    // reporting.
    guarded(line, [&] { holds = condition(); });
    return holds;
}

void ErrorTrap::report(int line, const QString& description)
{
    ++m_failures;
    if (m_reporter)
        m_reporter(QLatin1String(kErrorReportTitle), errorReportText(description, m_handler, line));
}

} // namespace bw
