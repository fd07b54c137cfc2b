/*
 * Unix child setup: window styles do nothing, and on Linux the child is killed when its parent
 * dies.
 */
#include "tagwrite/processsetup.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace bw {

void applyWindowStyle(QProcess&, int) {}

void endWithThisProgram(QProcess& process)
{
#ifdef Q_OS_LINUX
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#else
    Q_UNUSED(process);
#endif
}

} // namespace bw
