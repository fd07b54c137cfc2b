#pragma once

class QProcess;

namespace bw {

// Kills the process and lets its object go without waiting on this thread:
// the object deletes itself once the process has ended. Those still
// ending when the application exits are waited for then, briefly, so that
// none outlives the program.
void killAndRelease(QProcess* process);

} // namespace bw
