#pragma once

#include <QString>

class QProcess;

// Per-platform preparation of a child process before it starts.
namespace bw {

struct ChildSetup {
    // Window styles 0 to 6 as the tool runner knows them; 0 shows no window.
    // Only Windows has such a thing.
    int windowStyle = 0;
    // The child ends when this program ends, even when the program is
    // killed, where the platform allows it: on Linux; on Windows together
    // with any process the child starts.
    bool endWithThisProgram = false;
    // The folder the child starts in, named exactly (see pathbytes.h); empty
    // for this program's own.
    QString workingFolder;
};

void prepareChild(QProcess& process, const ChildSetup& setup);

} // namespace bw
