/*
 * Places copies with POSIX calls made relative to open folder descriptors, so no path is resolved
 * again from its root. fail turns an errno into the caller's reason and sets `taken` only for
 * EEXIST. moveWithoutReplacing tries three steps in turn: renameat2 with RENAME_NOREPLACE on
 * Linux, then a hard link followed by removing the source name, and last a check followed by a
 * plain rename. It stops at the first error that is not one saying the step is unsupported.
 */
#include "tagwrite/outputfiles.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw {

namespace {

bool fail(int error, QString* why, bool* taken = nullptr)
{
    if (why)
        *why = fileops::errorText(error);
    if (taken)
        *taken = error == EEXIST;
    return false;
}

} // namespace

bool moveWithoutReplacing(qintptr from, const QString& fromName, qintptr to, const QString& toName,
                          QString* why, bool* taken)
{
    if (taken)
        *taken = false;
    const int fromFolder = int(from);
    const int toFolder = int(to);
    const QByteArray source = pathbytes::encode(fromName);
    const QByteArray target = pathbytes::encode(toName);
#ifdef Q_OS_LINUX
    if (::renameat2(fromFolder, source.constData(), toFolder, target.constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the kernel or file system lacks the no-replace flag, so the next step
    // is tried. Any other error is final.
    if (errno != EINVAL && errno != ENOSYS)
        return fail(errno, why, taken);
#endif
    // Without an atomic rename that refuses, a hard link never replaces either.
    if (::linkat(fromFolder, source.constData(), toFolder, target.constData(), 0) == 0) {
        ::unlinkat(fromFolder, source.constData(), 0);
        return true;
    }
    // These errors mean hard links are not supported there.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return fail(errno, why, taken);
    // Some file systems (network shares, some memory cards) have neither:
    // look just before renaming, the closest they allow.
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes a link that points nowhere count as a taken name too.
    if (::fstatat(toFolder, target.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return fail(EEXIST, why, taken);
    if (::renameat(fromFolder, source.constData(), toFolder, target.constData()) != 0)
        return fail(errno, why, taken);
    return true;
}

bool copyPermissions(const QString& source, qintptr folder, const QString& name, QString* why)
{
    struct stat info {};
    if (::stat(pathbytes::encode(source).constData(), &info) != 0)
        return fail(errno, why);
    // O_NOFOLLOW refuses a link in place of the copy. O_NONBLOCK keeps the open from waiting on a
    // pipe put under that name.
    const int copy = ::openat(int(folder), pathbytes::encode(name).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (copy < 0)
        return fail(errno, why);
    struct stat held {};
    // A failed fstat gives its errno, and anything but a regular file gives EINVAL. Only a 0 here
    // lets fchmod run.
    int error = ::fstat(copy, &held) != 0 ? errno : S_ISREG(held.st_mode) ? 0 : EINVAL;
    // The permission bits only: never set-user-ID or the like.
    if (error == 0 && ::fchmod(copy, info.st_mode & 0777) != 0)
        error = errno;
    ::close(copy);
    return error == 0 || fail(error, why);
}

bool probeFolder(const QString& folder, qint64 bytes, QString* why)
{
    const QString name =
        QStringLiteral("/.brindlewick-probe-%1")
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const QByteArray path = pathbytes::encode(folder + name);
    // O_EXCL with the random 16-hex-digit name makes the open fail rather than reuse an existing
    // file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(errno, why);
    static const QByteArray block(64 * 1024, '\0');
    int error = 0;
    // At least one byte is written even when `bytes` is 0 or negative. An EINTR retries the write,
    // and a short write loops for the rest.
    for (qint64 left = qMax<qint64>(bytes, 1); left > 0 && error == 0;) {
        const ssize_t wrote =
            ::write(fd, block.constData(), size_t(qMin<qint64>(left, block.size())));
        if (wrote < 0 && errno != EINTR)
            error = errno;
        else if (wrote > 0)
            left -= wrote;
    }
    // Some file systems (network shares, quotas) only refuse when the data reaches the disk.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    ::unlink(path.constData());
    return error == 0 || fail(error, why);
}

} // namespace bw
