#pragma once

#include <QString>

// Who the program is, for both its executables (the window program and, on
// Windows, the console program for the command line).
namespace bw {

// Names the application, its maker and its version, for QSettings and --version.
void nameTheProgram();

// The folder that holds the program, in the platform's form.
QString programFolder();

} // namespace bw
