/*
 * Implements the file operations on POSIX by calling the system directly with byte names from
 * pathbytes::encode, so a name that is not valid UTF-8 still reaches the right file. status,
 * linkStatus and examine share one conversion of a stat result into Status. examine adds a
 * read-permission verdict taken from the mode bits without opening the file. openForReading and
 * createForWriting open the descriptor themselves and hand it to QFile, which closes it from then
 * on. Listings return decoded names without "." and "..", and errors are errno values that
 * errorText turns into text.
 */
#include "frame/fileops.h"

#include "frame/pathbytes.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace bw::fileops {

namespace {

// The hidden flag is worked out before the error check, from the text after the last '/', so a
// missing path still gets it. For example, "/a/.cache" is hidden, and a path with no slash is
// tested whole because lastIndexOf gives -1 and mid(0) keeps everything.
Status fromStat(const QString& path, int result, const struct stat& info)
{
    Status status;
    status.isHidden = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1Char('.'));
    if (result != 0) {
        status.error = errno;
        return status;
    }
    status.exists = true;
    status.isDir = S_ISDIR(info.st_mode);
    status.isFile = S_ISREG(info.st_mode);
    status.isLink = S_ISLNK(info.st_mode);
    status.size = qint64(info.st_size);
    // Only the read, write and execute bits for owner, group and others are kept; the file type
    // and set-id bits are masked off.
    status.permissions = unsigned(info.st_mode) & 0777u;
    return status;
}

} // namespace

Status status(const QString& path)
{
    struct stat info {};
    return fromStat(path, ::stat(pathbytes::encode(path).constData(), &info), info);
}

Status linkStatus(const QString& path)
{
    struct stat info {};
    return fromStat(path, ::lstat(pathbytes::encode(path).constData(), &info), info);
}

Examined examine(const QString& path)
{
    // One stat, as `find -printf %s` makes: opening each file to learn
    // whether it can be read took the dry run of 100,000 files three calls
    // more a file. Access lists are not read: ExifTool still says so.
    static const uid_t user = ::geteuid();
    struct stat info {};
    Examined examined;
    examined.status = fromStat(path, ::stat(pathbytes::encode(path).constData(), &info), info);
    // A missing path needs no check, and for uid 0 the mode bits are not consulted at all, so
    // readError stays unset.
    if (!examined.status.exists || user == 0)
        return examined;
    bool readable = false;
    // The owner is judged by the owner bits alone, even when the group or other bits would allow
    // more.
    if (info.st_uid == user) {
        readable = info.st_mode & S_IRUSR;
    } else {
        // The supplementary groups are read once per process. The first getgroups call asks for
        // the count and the second fills the vector, which is trimmed to what it returned; a
        // failure gives no entries. The effective group is added after them.
        static const std::vector<gid_t> groups = [] {
            std::vector<gid_t> all(size_t(qMax(0, ::getgroups(0, nullptr))));
            all.resize(size_t(qMax(0, ::getgroups(int(all.size()), all.data()))));
            all.push_back(::getegid());
            return all;
        }();
        const bool inGroup = std::find(groups.begin(), groups.end(), info.st_gid) != groups.end();
        readable = info.st_mode & (inGroup ? S_IRGRP : S_IROTH);
    }
    // This is a permission verdict only: the file is not opened, so any other reason it cannot be
    // read shows up only when it is read.
    if (!readable)
        examined.readError = EACCES;
    return examined;
}

bool openForReading(QFile& file, const QString& path, QString* why)
{
    // O_CLOEXEC keeps the descriptor out of any program started from this process later.
    const int fd = ::open(pathbytes::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = errorText(errno);
        return false;
    }
    // With AutoCloseHandle QFile closes the descriptor itself once it has accepted it; only when
    // it refuses does the descriptor need closing here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

bool createForWriting(QFile& file, const QString& path, QString* why, bool* exists)
{
    *exists = false;
    const QByteArray name = pathbytes::encode(path);
    // O_EXCL makes the call fail rather than truncate a file that is already there; a new file
    // gets mode 0644 before the umask applies.
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // An existing name that is neither a regular file nor a folder, such as a FIFO or a device, is
    // opened for writing as it is. Anything else, including a name that stat cannot read, is
    // reported through *exists.
    if (fd < 0 && errno == EEXIST) {
        struct stat info {};
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
            !S_ISDIR(info.st_mode))
            fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        else
            *exists = true;
    }
    if (fd < 0) {
        // With *exists set the message is always the one for EEXIST, whatever errno holds by now;
        // otherwise it is errno from the last open.
        if (why)
            *why = errorText(*exists ? EEXIST : errno);
        return false;
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

QString currentFolder()
{
    QByteArray buffer(4096, '\0');
    // getcwd fails with ERANGE when the buffer is too small, so the size doubles from 4096 to
    // 8192, 16384 and on until the path fits; any other error gives empty text.
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return pathbytes::decode(buffer.constData(), qsizetype(std::strlen(buffer.constData())));
}

bool removeFile(const QString& path)
{
    // A file that is already gone counts as removed.
    return ::unlink(pathbytes::encode(path).constData()) == 0 || errno == ENOENT;
}

QStringList entryNames(const QString& folder)
{
    QStringList names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR* dir = ::opendir(pathbytes::encode(folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << pathbytes::decode(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        }
        ::closedir(dir);
    }
    return names;
}

QHash<QString, EntryKind> entryKinds(const QString& folder, bool* listed)
{
    QHash<QString, EntryKind> kinds;
    DIR* dir = ::opendir(pathbytes::encode(folder).constData());
    // Unlike entryNames, this lets callers tell a folder that could not be opened from one that is
    // empty.
    if (listed)
        *listed = dir != nullptr;
    if (dir) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            EntryKind kind = EntryKind::Other;
            // d_type comes from the directory entry without a stat. File systems that do not fill
            // it give DT_UNKNOWN, which becomes Unknown for the caller to resolve. FIFOs, sockets
            // and devices become Other.
            switch (entry->d_type) {
            case DT_REG:
                kind = EntryKind::File;
                break;
            case DT_DIR:
                kind = EntryKind::Dir;
                break;
            case DT_LNK:
                kind = EntryKind::Link;
                break;
            case DT_UNKNOWN:
                kind = EntryKind::Unknown;
                break;
            default:
                break;
            }
            kinds.insert(pathbytes::decode(entry->d_name, qsizetype(std::strlen(entry->d_name))),
                         kind);
        }
        ::closedir(dir);
    }
    return kinds;
}

QString errorText(int error)
{
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace bw::fileops
