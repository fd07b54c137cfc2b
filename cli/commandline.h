#pragma once

#include <QStringList>

// The headless command line: the same batch run for scripts, pipelines and a
// first try without a display. Needs a QCoreApplication and no window system.
namespace bw {

// Parses the arguments (the program's name first, paths with their exact
// bytes), runs, and answers the exit status.
int runCommandLine(const QStringList& arguments);

} // namespace bw
