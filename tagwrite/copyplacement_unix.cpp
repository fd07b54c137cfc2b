// The placement of a staged copy through the output folder's handles: the
// kept folders made level by level on the way, and settled when the run ends.
#include "tagwrite/stagingfolder.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "tagwrite/folderhandles_unix.h"
#include "tagwrite/outputfiles.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw {

namespace {

using folderhandles::openFolder;

// The kept folder `levels` below the output folder, level by level; -1 when
// any level is not a folder, or is a link.
int openBelow(int output, const QStringList& levels)
{
    int dir = output;
    for (const QString& level : levels) {
        const int next = openFolder(dir, pathbytes::encode(level));
        if (dir != output)
            ::close(dir);
        if (next < 0)
            return -1;
        dir = next;
    }
    return dir;
}

// The folder of `source` that is `up` levels above it.
QString sourceFolderAbove(const QString& source, qsizetype up)
{
    QString folder = QDir::cleanPath(source);
    for (; up > 0; --up)
        folder.truncate(qMax<qsizetype>(folder.lastIndexOf(QLatin1Char('/')), 1));
    return folder;
}

} // namespace

StagingFolder::Placement StagingFolder::placeCopy(const QString& stagedName,
                                                  const QString& relativeOutput,
                                                  const QString& source, bool keepDates)
{
    using Result = Placement::Result;
    const int output = int(m_handles.output);
    const int staging = int(m_handles.folder);
    const QByteArray staged = pathbytes::encode(stagedName);
    Placement placement;
    if (!copyPermissions(source, m_handles.folder, stagedName, &placement.why)) {
        ::unlinkat(staging, staged.constData(), 0);
        return placement;
    }
    const QStringList levels = relativeOutput.split(QLatin1Char('/'));
    int dir = output;
    const auto refuse = [&](Result result, int error, qsizetype level) {
        ::unlinkat(staging, staged.constData(), 0);
        if (dir != output)
            ::close(dir);
        return Placement{result, fileops::errorText(error),
                         levels.mid(0, level + 1).join(QLatin1Char('/'))};
    };
    for (const QString& level : levels) {
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String(".."))
            return refuse(Result::FolderNotMade, EINVAL, levels.size() - 1);
    }

    // Kept folders are made as their first copy needs them, each in the one
    // above, and entered only when it is a folder itself, not a link to one.
    for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
        const QByteArray name = pathbytes::encode(levels.at(i));
        int next = openFolder(dir, name);
        if (next < 0 && errno == ENOENT) {
            // The source's folder at this level: its path ends as the copy's does.
            struct stat from {};
            const QString sourceFolder = sourceFolderAbove(source, levels.size() - 1 - i);
            const bool known = ::stat(pathbytes::encode(sourceFolder).constData(), &from) == 0 &&
                               S_ISDIR(from.st_mode);
            const bool made = ::mkdirat(dir, name.constData(), 0700) == 0;
            if (!made && errno != EEXIST)
                return refuse(Result::FolderNotMade, errno, i);
            next = openFolder(dir, name);
            struct stat info {};
            if (made && next >= 0 && ::fstat(next, &info) == 0) {
                MadeFolder folder;
                folder.levels = levels.mid(0, i + 1);
                folder.volume = quint64(info.st_dev);
                folder.id = quint64(info.st_ino);
                folder.mode = known ? from.st_mode & 0777 : 0700;
                folder.keepDate = keepDates && known;
                folder.seconds = from.st_mtim.tv_sec;
                folder.nanoseconds = from.st_mtim.tv_nsec;
                // Never more open than its source; the run itself must get
                // in until it ends, when the folder takes the source's bits.
                ::fchmod(next, (info.st_mode & S_ISGID) | folder.mode | 0700);
                m_made.push_back(std::move(folder));
            }
        }
        if (next < 0) {
            const int error = errno;
            struct stat entry {};
            if (::fstatat(dir, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(entry.st_mode))
                return refuse(Result::ThroughLink, error, i);
            return refuse(Result::FolderNotMade, error, i);
        }
        if (dir != output)
            ::close(dir);
        dir = next;
    }

    bool taken = false;
    const bool moved = moveWithoutReplacing(m_handles.folder, stagedName, qintptr(dir),
                                            levels.last(), &placement.why, &taken);
    if (dir != output)
        ::close(dir);
    if (moved)
        return {Result::Placed, {}, {}};
    ::unlinkat(staging, staged.constData(), 0);
    placement.result = taken ? Result::NameTaken : Result::FolderFailed;
    return placement;
}

void StagingFolder::settleMadeFolders()
{
    // Deepest first, although setting a folder's bits or date leaves the
    // one above it as it was; each found again level by level, and only
    // when it is still the very folder the run made.
    std::stable_sort(m_made.begin(), m_made.end(), [](const MadeFolder& a, const MadeFolder& b) {
        return a.levels.size() > b.levels.size();
    });
    for (const MadeFolder& made : m_made) {
        const int folder = openBelow(int(m_handles.output), made.levels);
        struct stat info {};
        if (folder < 0)
            continue;
        if (::fstat(folder, &info) == 0 && quint64(info.st_dev) == made.volume &&
            quint64(info.st_ino) == made.id) {
            if (made.keepDate) {
                const struct timespec times[2] = {{0, UTIME_OMIT},
                                                  {time_t(made.seconds), long(made.nanoseconds)}};
                ::futimens(folder, times);
            }
            ::fchmod(folder, (info.st_mode & S_ISGID) | made.mode);
        }
        ::close(folder);
    }
    m_made.clear();
}

} // namespace bw
