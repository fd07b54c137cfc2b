#pragma once

#include <QStringList>

// The headless command line: the same batch run for scripts and for a first
// try without a display. Needs a QCoreApplication and no window system.
namespace bw {

enum CommandLineExit { kAllWritten = 0, kSomeFailed = 1, kUsageError = 2 };

// True when the arguments (the program's name first) ask for the command
// line rather than the window: anything besides Qt's window options (with
// their values) and the hidden --self-test.
bool wantsCommandLine(const QStringList& arguments);

// Parses the arguments (the program's name first), runs, and answers the exit status.
int runCommandLine(const QStringList& arguments);

} // namespace bw
