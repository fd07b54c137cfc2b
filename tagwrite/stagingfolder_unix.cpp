#include "tagwrite/stagingfolder.h"

#include "app/fileops.h"
#include "app/pathbytes.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw {

namespace {

constexpr int kAttempts = 16;
constexpr char kPrefix[] = ".brindlewick-";
constexpr int kTokenLength = 16;

// "<prefix><16 lower-case hex digits>", and what follows it.
bool splitName(const char* name, QByteArray* token, QByteArray* rest)
{
    const size_t prefix = sizeof(kPrefix) - 1;
    if (std::strncmp(name, kPrefix, prefix) != 0 || std::strlen(name) < prefix + kTokenLength)
        return false;
    for (int i = 0; i < kTokenLength; ++i) {
        const char c = name[prefix + i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    *token = QByteArray(name + prefix, kTokenLength);
    *rest = QByteArray(name + prefix + kTokenLength);
    return true;
}

// Removes the files in a folder, then the folder; answers how many files went.
int removeFolder(const QByteArray& folder)
{
    int removed = 0;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (::unlinkat(::dirfd(dir), name, 0) == 0)
                ++removed;
        }
        ::closedir(dir);
    }
    ::rmdir(folder.constData());
    return removed;
}

// An exclusive lock without waiting: true when taken. A file system that
// cannot lock at all counts as held, so that nothing is taken for abandoned.
bool tryLock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

StagingFolder::StagingFolder(QString path, QString name, QString lockPath, qintptr lock)
    : m_path(std::move(path)), m_name(std::move(name)), m_lockPath(std::move(lockPath)),
      m_lock(lock)
{
}

std::unique_ptr<StagingFolder> StagingFolder::create(const QString& outputFolder, QString* why)
{
    QString folder = outputFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString name = QLatin1String(kPrefix) +
                             QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(),
                                                      kTokenLength, 16, QLatin1Char('0'));
        const QString path =
            (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + name;
        const QByteArray lockPath = pathbytes::encode(path + QLatin1String(".lock"));
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = errno;
            if (error == EEXIST)
                continue;
            break;
        }
        // Another run may take a lock file that is not locked yet for
        // abandoned and remove it: then this one starts again.
        const bool locked = tryLock(fd) || errno == ENOLCK || errno == EOPNOTSUPP;
        if (!locked || !sameFile(fd, lockPath)) {
            ::close(fd);
            continue;
        }
        if (::mkdir(pathbytes::encode(path).constData(), 0700) != 0) {
            error = errno;
            ::unlink(lockPath.constData());
            ::close(fd);
            if (error == EEXIST)
                continue;
            break;
        }
        return std::unique_ptr<StagingFolder>(
            new StagingFolder(path, name, pathbytes::decode(lockPath), fd));
    }
    if (why)
        *why = fileops::errorText(error);
    return nullptr;
}

StagingFolder::~StagingFolder()
{
    removeFolder(pathbytes::encode(m_path));
    ::unlink(pathbytes::encode(m_lockPath).constData());
    ::close(int(m_lock));
}

int StagingFolder::removeAbandoned(const QString& outputFolder)
{
    const QByteArray folder = pathbytes::encode(outputFolder);
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            QByteArray token, rest;
            if (splitName(entry->d_name, &token, &rest))
                names << QByteArray(entry->d_name);
        }
        ::closedir(dir);
    }

    const QByteArray base = folder.endsWith('/') ? folder : folder + '/';
    int removed = 0;
    for (const QByteArray& name : std::as_const(names)) {
        QByteArray token, rest;
        splitName(name.constData(), &token, &rest);
        const QByteArray path = base + name;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            continue; // gone meanwhile
        if (rest == ".lock" && S_ISREG(info.st_mode)) {
            const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            if (tryLock(fd) && sameFile(fd, path)) {
                removed += removeFolder(base + kPrefix + token);
                ::unlink(path.constData());
            }
            ::close(fd);
        } else if (rest.isEmpty() && S_ISDIR(info.st_mode)) {
            // A live run makes its lock file before its folder and removes it
            // after: a folder without one is abandoned.
            struct stat lock {};
            if (::lstat((path + ".lock").constData(), &lock) != 0 && errno == ENOENT)
                removed += removeFolder(path);
        } else if ((rest.isEmpty() || rest.startsWith('.')) && rest != ".lock" &&
                   S_ISREG(info.st_mode)) {
            // An earlier version staged each copy as a single hidden file.
            ::unlink(path.constData());
            ++removed;
        }
    }
    return removed;
}

} // namespace bw
