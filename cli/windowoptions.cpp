/*
 * Tells whether the program's arguments ask for the command line or only carry Qt's window
 * options, and writes those options into the help text. wantsCommandLine looks each option up in
 * the hand-kept table and skips the value of one that takes a value. windowOptionsHelp builds two
 * lists from that same table.
 */
#include "cli/windowoptions.h"

#include <QCoreApplication>

namespace bw {

namespace {

// Text exists only to give tr() the bw::CommandLine context, so these help lines are translated
// with the command line's.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

struct WindowOption {
    const char* name;
    bool takesValue;
};

// Kept by hand: Qt offers no list of the options its QApplication takes.
constexpr WindowOption kWindowOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},
    {"qwindowicon", true},     {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"style", true},
    {"stylesheet", true},      {"session", true},
    {"fontengine", true},      {"reverse", false},
    {"widgetcount", false},    {"testability", false},
    {"sync", false},           {"nograb", false},
    {"dograb", false},
};

const WindowOption* findWindowOption(const QString& name)
{
    for (const WindowOption& option : kWindowOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// The names as lines of the help text, with or without a value.
QString windowOptionNames(bool takingValue)
{
    QString text;
    int column = 0;
    for (const WindowOption& option : kWindowOptions) {
        if (option.takesValue != takingValue)
            continue;
        const QString name = QStringLiteral(" -") + QLatin1String(option.name);
        // The first name always opens a line, and later ones wrap past 78 columns; for example, at
        // column 70 " -qwindowgeometry" (17 characters) would reach 87, so it starts a new line at
        // column 3.
        if (column == 0 || column + name.size() > 78) {
            text += QStringLiteral("\n   ");
            column = 3;
        }
        text += name;
        column += int(name.size());
    }
    return text;
}

} // namespace

bool wantsCommandLine(const QStringList& arguments)
{
    // Starts at 1 to pass over the program's name; with no other arguments the result is false,
    // the window.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (argument == QLatin1String("--self-test"))
            continue;
        if (!argument.startsWith(QLatin1Char('-')))
            return true;
        // Qt takes "-style fusion", "--style fusion" and "-style=fusion" alike.
        argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // Without '=', indexOf gives -1 and left(-1) keeps the whole name. An unknown name, or a
        // bare "-", counts as the command line, and so does "=" on an option without a value, as
        // in "-reverse=1".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const WindowOption* option = findWindowOption(argument.left(equals));
        if (!option || (equals >= 0 && !option->takesValue))
            return true;
        if (option->takesValue && equals < 0)
            ++i; // its value, whatever it looks like
    }
    return false;
}

QString windowOptionsHelp()
{
    return Text::tr("\nQt's window options open the window when they are the only "
                    "arguments.\n  Each with a value:") +
           windowOptionNames(true) + Text::tr("\n  Alone:") + windowOptionNames(false) +
           QLatin1Char('\n');
}

} // namespace bw
