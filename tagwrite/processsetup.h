#pragma once

class QProcess;

// Per-platform preparation of a child process before it starts.
namespace bw {

// Window styles 0 to 6 as the tool runner knows them; 0 shows no window.
// Only Windows has such a thing; elsewhere this does nothing.
void applyWindowStyle(QProcess& process, int windowStyle);

// Makes the child end when this program ends, even when the program is
// killed, where the platform allows it: on Linux; on Windows together with
// any process the child starts.
void endWithThisProgram(QProcess& process);

} // namespace bw
