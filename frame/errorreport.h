#pragma once

#include <QString>

#include <exception>
#include <functional>

// The click handlers run their work as numbered steps (100, 102, 104 ...).
// A step that fails is reported in one fixed box that names the handler and
// the step, and the handler then carries on with the next step.
namespace bw {

inline constexpr char kSupportAddress[] = "support@brindlewick.org";
inline constexpr char kErrorReportTitle[] =
    QT_TRANSLATE_NOOP("bw::ErrorReport", "Application Error");

// "in Brindlewick11/7/2013.Form1.<handler> "
QString procedureIdentifier(const QString& handler);

// description CR LF identifier "at line " N CR CR "Please email screenshot ..."
QString errorReportText(const QString& description, const QString& handler, int line);

// What a step throws when it fails; the description is what the user reads.
class StepFailure : public std::exception {
public:
    explicit StepFailure(QString description);
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_description;
    std::string m_utf8;
};

class ErrorTrap {
public:
    // Shows the report and returns once the user has dismissed it.
    using Reporter = std::function<void(const QString& title, const QString& message)>;

    ErrorTrap(QString handler, Reporter reporter);

    // Runs one numbered step. A failure is reported and swallowed; the result
    // says whether the step ran through.
    bool step(int line, const std::function<void()>& body);

    // A decision test. A test that fails is reported and then counts as
    // holding, so the branch taken is the one for a true test.
    bool test(int line, const std::function<bool()>& condition);

    int failures() const { return m_failures; }

private:
    void report(int line, const QString& description);
    template <typename Body> bool guarded(int line, Body&& body);

    QString m_handler;
    Reporter m_reporter;
    int m_failures = 0;
};

} // namespace bw
