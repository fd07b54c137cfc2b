#pragma once

#include <QString>

namespace bw {

// Starts the command line as a process of its own and returns its exit code
// once it has ended, or the launch error's number plus -2147221504 when it
// cannot start (-2147221451 for a missing program). The window style is 0 to 6
// (missing or out of range: 6; 0 shows no window; only Windows uses it).
// There is no time limit and the process is never killed. While it waits, the
// event loop keeps running, so the window repaints and answers; the wait
// follows the process's signals and does not poll.
int RunAndWait(const QString& commandLine, int windowStyle = 6);

} // namespace bw
