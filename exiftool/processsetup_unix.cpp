#include "exiftool/processsetup.h"

#include "frame/pathbytes.h"

#include <QProcess>

#include <unistd.h>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace bw {

void prepareChild(QProcess& process, const ChildSetup& setup)
{
    // QProcess would change to a working directory named by Qt's own
    // encoding of the text, which is not exact for every name.
    const QByteArray folder = pathbytes::encode(setup.workingFolder);
    const bool endWithThisProgram = setup.endWithThisProgram;
    process.setChildProcessModifier([folder, endWithThisProgram] {
#ifdef Q_OS_LINUX
        if (endWithThisProgram)
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#else
        (void)endWithThisProgram;
#endif
        // Never run in another folder than the one asked for.
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            ::_exit(127);
    });
}

} // namespace bw
