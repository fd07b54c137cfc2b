#include "frame/fileops.h"

#include "frame/pathbytes.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw::fileops {

namespace {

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
    const QByteArray name = pathbytes::encode(path);
    Examined examined;
    struct stat info {};
    // O_NONBLOCK: a pipe with no writer must not hold the run up; O_NOCTTY:
    // a terminal listed by mistake never becomes ours.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        examined.status = fromStat(path, ::fstat(fd, &info), info);
        ::close(fd);
        return examined;
    }
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP) {
        examined.status.error = error;
        return examined;
    }
    // There, but not to be opened (no permission, a socket): what is it?
    examined.status = fromStat(path, ::stat(name.constData(), &info), info);
    if (examined.status.exists)
        examined.readError = error;
    return examined;
}

bool openForReading(QFile& file, const QString& path, QString* why)
{
    const int fd = ::open(pathbytes::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = errorText(errno);
        return false;
    }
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
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        struct stat info {};
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
            !S_ISDIR(info.st_mode))
            fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        else
            *exists = true;
    }
    if (fd < 0) {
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
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return pathbytes::decode(buffer.constData(), qsizetype(std::strlen(buffer.constData())));
}

bool removeFile(const QString& path)
{
    return ::unlink(pathbytes::encode(path).constData()) == 0 || errno == ENOENT;
}

QStringList entryNames(const QString& folder)
{
    QStringList names;
    if (DIR* dir = ::opendir(pathbytes::encode(folder).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << pathbytes::decode(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        }
        ::closedir(dir);
    }
    return names;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace bw::fileops
