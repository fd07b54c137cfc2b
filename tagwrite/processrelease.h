#pragma once

class QProcess;
class QString;

namespace bw {

// Kills the process and lets its object go without waiting on this thread:
// the object deletes itself once the process has ended. Those still
// ending when the application exits are waited for then, briefly, so that
// none outlives the program.
void killAndRelease(QProcess* process);

// Removes a file now or, when a killed process still holds it open (as
// Windows does not allow removing then), once the released processes have
// ended.
void removeOnceReleased(const QString& path);

} // namespace bw
