#pragma once

#include <QString>

class QProcess;

// Per-platform preparation of a child process before it starts.
namespace bw {

struct ChildSetup {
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
