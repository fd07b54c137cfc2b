/*
 * Mounts a tmpfs with the given options at a folder for the object's lifetime and detaches it when
 * the object is destroyed; where it cannot mount, why() gives the reason.
 */
#include "tests/support/scratchmount.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace bw::test {

ScratchMount::ScratchMount(const QString& where, const QString& options, bool readOnly)
    : m_where(where)
{
#ifdef Q_OS_LINUX
    // The folder is made even when the mount then fails, so the path exists either way.
    QDir().mkpath(where);
    if (::geteuid() != 0) {
        m_why = QStringLiteral("mounting a small disk needs root");
        return;
    }
    const QByteArray data = options.toLatin1();
    // The options reach the kernel as the mount's data string.
    if (::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs",
                readOnly ? MS_RDONLY : 0, data.constData()) != 0) {
        m_why = QStringLiteral("cannot mount a tmpfs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
#else
    Q_UNUSED(options);
    Q_UNUSED(readOnly);
    m_why = QStringLiteral("small disks are made on Linux only");
#endif
}

ScratchMount::~ScratchMount()
{
#ifdef Q_OS_LINUX
    if (m_mounted)
        ::umount2(QFile::encodeName(m_where).constData(), MNT_DETACH);
#endif
}

} // namespace bw::test
