#pragma once

#include <QString>
#include <QStringList>

// Qt's own options for the window (-platform, -style ...), which the
// window's QApplication takes, told apart from the command line's.
namespace bw {

// True when the arguments (the program's name first) ask for the command
// line rather than the window: anything besides Qt's window options (with
// their values) and the hidden --self-test.
bool wantsCommandLine(const QStringList& arguments);

// What --help-all adds: the window options by name.
QString windowOptionsHelp();

} // namespace bw
