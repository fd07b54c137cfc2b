/*
 * Sets a copy's modification time to its source's, to the nanosecond, on systems other than
 * Windows, leaving the access time alone, and builds the warning shown when that fails; on Windows
 * the call does nothing and reports success.
 */
#include "tagwrite/exactdates.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"

#include <QCoreApplication>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

} // namespace

QString modificationTimeNotSetWarning(const QString& why)
{
    return Text::tr("Its modification time could not be set: ") + why;
}

bool copyModificationTime(const QString& source, const QString& copy, QString* why)
{
#ifdef Q_OS_WIN
    Q_UNUSED(source);
    Q_UNUSED(copy);
    Q_UNUSED(why);
    return true;
#else
    struct stat info {};
    if (::stat(pathbytes::encode(source).constData(), &info) != 0) {
        if (why)
            *why = fileops::errorText(errno);
        return false;
    }
#ifdef Q_OS_MACOS
    // UTIME_OMIT in the first slot keeps the copy's access time; only the second, the modification
    // time, is changed.
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtimespec};
#else
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
#endif
    if (::utimensat(AT_FDCWD, pathbytes::encode(copy).constData(), times, AT_SYMLINK_NOFOLLOW) !=
        0) {
        if (why)
            *why = fileops::errorText(errno);
        return false;
    }
    return true;
#endif
}

} // namespace bw
