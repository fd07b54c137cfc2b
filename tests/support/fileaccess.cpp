/*
 * Lets tests meet permission failures even when run as root; the capability handling exists on
 * Linux only. WithoutAccessOverride clears the two permission-bypass capabilities from the calling
 * thread's effective set and restores them on destruction. startWithoutAccessOverride drops them
 * from a child's bounding set. TreeWithLockedFolder builds a tree that holds an unreadable folder.
 */
#include "tests/support/fileaccess.h"

#include "tests/support/files.h"

#include <QFile>
#include <QProcess>

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace bw::test {

#ifdef Q_OS_LINUX
namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool setOverrides(bool on)
{
    // Version 3 uses two data words; both capabilities are numbered below 32, so only data[0]
    // changes.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    if (on)
        data[0].effective |= kOverrides & data[0].permitted;
    else
        data[0].effective &= ~kOverrides;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace
#endif

WithoutAccessOverride::WithoutAccessOverride()
{
#ifdef Q_OS_LINUX
    // This happens only as root, and the result is remembered so that the destructor restores just
    // what was dropped.
    m_dropped = geteuid() == 0 && setOverrides(false);
#endif
}

WithoutAccessOverride::~WithoutAccessOverride()
{
#ifdef Q_OS_LINUX
    if (m_dropped)
        setOverrides(true);
#endif
}

void startWithoutAccessOverride(QProcess& process)
{
#ifdef Q_OS_LINUX
    // Out of the bounding set, the rights stay out of the program it runs.
    process.setChildProcessModifier([] {
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    });
#else
    Q_UNUSED(process);
#endif
}

TreeWithLockedFolder::TreeWithLockedFolder(const QString& root) : m_locked(root + "/locked")
{
    // The files go in before the folder loses every permission; the tree is ready only if each
    // step succeeded.
    m_ready = touch(root + "/top.jpg") && touch(m_locked + "/in.jpg")
              && touch(m_locked + "/below/deep.jpg") && touch(root + "/open/ok.jpg")
              && QFile::setPermissions(m_locked, QFileDevice::Permissions());
}

TreeWithLockedFolder::~TreeWithLockedFolder()
{
    // Readable again, so that the tree can be removed.
    QFile::setPermissions(m_locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace bw::test
