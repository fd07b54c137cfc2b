#include "tagwrite/outputfiles.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace bw {

namespace {

bool fail(int error, QString* why, bool* taken)
{
    if (why)
        *why = QString::fromLocal8Bit(std::generic_category().message(error).c_str());
    if (taken)
        *taken = error == EEXIST;
    return false;
}

} // namespace

bool moveWithoutReplacing(const QString& from, const QString& to, QString* why, bool* taken)
{
    if (taken)
        *taken = false;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return fail(errno, why, taken);
#endif
    // Without an atomic rename that refuses, a hard link never replaces either.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return fail(errno, why, taken);
    // Some file systems (network shares, some memory cards) have neither:
    // look just before renaming, the closest they allow.
    struct stat info {};
    if (::lstat(target.constData(), &info) == 0)
        return fail(EEXIST, why, taken);
    if (::rename(source.constData(), target.constData()) != 0)
        return fail(errno, why, taken);
    return true;
}

} // namespace bw
