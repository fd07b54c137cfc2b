#include "tagwrite/stagingfolder.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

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
constexpr char kLockSuffix[] = ".lock";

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

bool sameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name in `dir` is still the very entry that `fd` holds: not a link, not
// something put in its place meanwhile.
bool nameHolds(int dir, const char* name, int fd)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameEntry(open, named);
}

// Rule: only what belongs to the user running the program is ever removed.
bool ownedByUs(int fd, mode_t type)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == type &&
           info.st_uid == ::geteuid();
}

// Removes the entries of an open folder, never descending into one: a
// folder inside stays, and so does the folder then. Answers how many files
// went; links are removed themselves, never what they point at.
int removeEntries(int folder)
{
    int removed = 0;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return 0;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        // Rule: never descend. unlinkat() without AT_REMOVEDIR refuses a
        // folder anyway; the check keeps the count true.
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
            continue;
        if (::unlinkat(folder, name, 0) == 0 && S_ISREG(info.st_mode))
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// Removes an abandoned staging folder of the output folder `parent`.
int removeStaging(int parent, const QByteArray& name)
{
    // Rule: opened relative to the output folder, never through a link
    // (O_NOFOLLOW), and only a folder (O_DIRECTORY).
    const int folder = ::openat(parent, name.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return 0;
    int removed = 0;
    // Rule: only a folder of the user running the program.
    if (ownedByUs(folder, S_IFDIR) && nameHolds(parent, name.constData(), folder)) {
        removed = removeEntries(folder);
        if (nameHolds(parent, name.constData(), folder))
            ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    }
    ::close(folder);
    return removed;
}

// An exclusive lock without waiting: true when taken. A file system that
// cannot lock at all counts as held, so that nothing is taken for abandoned.
bool tryLock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Opens a regular file of ours in `dir`, never through a link; -1 otherwise.
int openOwnFile(int dir, const char* name, int access)
{
    const int fd = ::openat(dir, name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && !ownedByUs(fd, S_IFREG)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

StagingFolder::StagingFolder(QString outputPath, QString name, Handles handles)
    : m_outputPath(std::move(outputPath)), m_name(std::move(name)), m_handles(handles)
{
    m_path = (m_outputPath == QLatin1String("/") ? QString() : m_outputPath) + QLatin1Char('/') +
             m_name;
}

std::unique_ptr<StagingFolder> StagingFolder::create(const QString& outputFolder, QString* why)
{
    QString folder = outputFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const int output =
        ::open(pathbytes::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = output < 0 ? errno : EEXIST;
    for (int attempt = 0; output >= 0 && attempt < kAttempts; ++attempt) {
        const QString name = QLatin1String(kPrefix) +
                             QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(),
                                                      kTokenLength, 16, QLatin1Char('0'));
        const QByteArray bytes = pathbytes::encode(name);
        const QByteArray lockName = bytes + kLockSuffix;
        const int lock = ::openat(output, lockName.constData(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock < 0) {
            error = errno;
            if (error == EEXIST)
                continue;
            break;
        }
        // Another run may take a lock file that is not locked yet for
        // abandoned and remove it: then this one starts again.
        const bool locked = tryLock(lock) || errno == ENOLCK || errno == EOPNOTSUPP;
        if (!locked || !nameHolds(output, lockName.constData(), lock)) {
            ::close(lock);
            continue;
        }
        const int made = ::mkdirat(output, bytes.constData(), 0700);
        const int staging =
            made == 0 ? ::openat(output, bytes.constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                      : -1;
        if (staging < 0) {
            error = errno;
            if (made == 0)
                ::unlinkat(output, bytes.constData(), AT_REMOVEDIR);
            ::unlinkat(output, lockName.constData(), 0);
            ::close(lock);
            if (error == EEXIST)
                continue;
            break;
        }
        return std::unique_ptr<StagingFolder>(
            new StagingFolder(folder, name, {output, staging, lock}));
    }
    if (output >= 0)
        ::close(output);
    if (why)
        *why = fileops::errorText(error);
    return nullptr;
}

StagingFolder::~StagingFolder()
{
    // By the handles, so that a renamed or moved output folder still loses
    // what this run made in it, and nothing put in their place is touched.
    const int output = int(m_handles.output);
    const int folder = int(m_handles.folder);
    const int lock = int(m_handles.lock);
    const QByteArray name = pathbytes::encode(m_name);
    const QByteArray lockName = name + kLockSuffix;
    removeEntries(folder);
    if (nameHolds(output, name.constData(), folder))
        ::unlinkat(output, name.constData(), AT_REMOVEDIR);
    ::close(folder);
    if (nameHolds(output, lockName.constData(), lock))
        ::unlinkat(output, lockName.constData(), 0);
    ::close(lock);
    ::close(output);
}

bool StagingFolder::inPlace() const
{
    struct stat held {};
    struct stat named {};
    return ::fstat(int(m_handles.output), &held) == 0 &&
           ::stat(pathbytes::encode(m_outputPath).constData(), &named) == 0 &&
           sameEntry(held, named);
}

bool StagingFolder::holds(const QString& fileName) const
{
    struct stat info {};
    return ::fstatat(int(m_handles.folder), pathbytes::encode(fileName).constData(), &info,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

int StagingFolder::removeAbandoned(const QString& outputFolder)
{
    // Rule: everything below is relative to this handle of the output
    // folder; nothing is ever looked up by a path outside it.
    const int output = ::open(pathbytes::encode(outputFolder).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (output < 0)
        return 0;
    QList<QByteArray> names;
    const int listing = ::openat(output, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
        while (const dirent* entry = ::readdir(dir)) {
            QByteArray token, rest;
            // Rule: only names this program makes.
            if (splitName(entry->d_name, &token, &rest))
                names << QByteArray(entry->d_name);
        }
        ::closedir(dir);
    } else if (listing >= 0) {
        ::close(listing);
    }

    int removed = 0;
    for (const QByteArray& name : std::as_const(names)) {
        QByteArray token, rest;
        splitName(name.constData(), &token, &rest);
        const QByteArray staging = kPrefix + token;
        if (rest == kLockSuffix) {
            const int lock = openOwnFile(output, name.constData(), O_RDWR);
            if (lock < 0)
                continue;
            // Rule: a live run holds its lock; only an unheld one is abandoned.
            if (tryLock(lock) && nameHolds(output, name.constData(), lock)) {
                removed += removeStaging(output, staging);
                // Its folder first: a folder without its lock counts as abandoned.
                struct stat left {};
                if (::fstatat(output, staging.constData(), &left, AT_SYMLINK_NOFOLLOW) != 0 &&
                    nameHolds(output, name.constData(), lock))
                    ::unlinkat(output, name.constData(), 0);
            }
            ::close(lock);
        } else if (rest.isEmpty()) {
            // A live run makes its lock file before its folder and removes it
            // after: a folder without one is abandoned. A plain file of this
            // name is an earlier version's staging file, handled below.
            struct stat lock {};
            struct stat self {};
            if (::fstatat(output, (name + kLockSuffix).constData(), &lock, AT_SYMLINK_NOFOLLOW) ==
                    0 ||
                errno != ENOENT || ::fstatat(output, name.constData(), &self, AT_SYMLINK_NOFOLLOW))
                continue;
            if (S_ISDIR(self.st_mode)) {
                removed += removeStaging(output, name);
                continue;
            }
        }
        if (rest != kLockSuffix && (rest.isEmpty() || rest.startsWith('.'))) {
            // An earlier version staged each copy as a single hidden file:
            // opened without following a link, it must be a file of ours.
            const int file = openOwnFile(output, name.constData(), O_RDONLY);
            if (file < 0)
                continue;
            if (nameHolds(output, name.constData(), file) &&
                ::unlinkat(output, name.constData(), 0) == 0)
                ++removed;
            ::close(file);
        }
    }
    ::close(output);
    return removed;
}

} // namespace bw
