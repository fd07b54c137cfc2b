// The staging folder's lifetime: made with its lock and proof, removed with
// everything in it, and what killed runs left behind cleaned up.
#include "tagwrite/stagingfolder.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "tagwrite/folderhandles_unix.h"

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
#include <utility>

namespace bw {

namespace {

using folderhandles::openFolder;

constexpr int kAttempts = 16;
constexpr char kPrefix[] = ".brindlewick-";
constexpr int kTokenLength = 16;
constexpr char kLockSuffix[] = ".lock";
// Beside the copies in the staging folder: a name with "%" that is not "%%"
// and a number, which no copy is ever staged as (see writeplan.h).
constexpr char kMarker[] = "%brindlewick-run";
constexpr char kProofHeading[] = "Brindlewick staging folder\n";
constexpr int kRunIdLength = 32;

bool isHex(const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The token of a lock file's name: exactly "<prefix><16 hex digits>.lock".
bool lockToken(const char* name, QByteArray* token)
{
    const size_t prefix = sizeof(kPrefix) - 1;
    if (std::strlen(name) != prefix + kTokenLength + sizeof(kLockSuffix) - 1 ||
        std::strncmp(name, kPrefix, prefix) != 0 || !isHex(name + prefix, kTokenLength) ||
        std::strcmp(name + prefix + kTokenLength, kLockSuffix) != 0)
        return false;
    *token = QByteArray(name + prefix, kTokenLength);
    return true;
}

QString randomHex()
{
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), kTokenLength, 16,
                                    QLatin1Char('0'));
}

// What the lock file and the marker of a run hold, alike.
QByteArray proofFor(const QByteArray& token, const QByteArray& runId)
{
    return kProofHeading + token + '\n' + runId + '\n';
}

bool isProof(const QByteArray& proof, const QByteArray& token)
{
    const QByteArray head = kProofHeading + token + '\n';
    return proof.size() == head.size() + kRunIdLength + 1 && proof.startsWith(head) &&
           proof.endsWith('\n') && isHex(proof.constData() + head.size(), kRunIdLength);
}

// 0, or the system's error. On the disk before the folder counts on it.
int writeProof(int fd, const QByteArray& proof)
{
    for (qsizetype done = 0; done < proof.size();) {
        const ssize_t wrote = ::write(fd, proof.constData() + done, size_t(proof.size() - done));
        if (wrote < 0 && errno != EINTR)
            return errno;
        done += qMax<ssize_t>(wrote, 0);
    }
    return ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

// The start of a small file, enough to tell a proof from anything longer.
QByteArray readStart(int fd)
{
    char buffer[128];
    ssize_t got = 0;
    do
        got = ::pread(fd, buffer, sizeof(buffer), 0);
    while (got < 0 && errno == EINTR);
    return got > 0 ? QByteArray(buffer, int(got)) : QByteArray();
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
    return ::fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == type && info.st_uid == ::geteuid();
}

// Removes the entries of an open folder but its marker, never descending
// into one. Answers how many files went; *left counts what stays. Links are
// removed themselves, never what they point at.
int removeEntries(int folder, int* left)
{
    int removed = 0;
    *left = 0;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        ++*left;
        return 0;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
            std::strcmp(name, kMarker) == 0)
            continue;
        struct stat info {};
        // Rule: never descend. unlinkat() without AT_REMOVEDIR refuses a
        // folder anyway; the check keeps the count true.
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode) &&
            ::unlinkat(folder, name, 0) == 0)
            removed += S_ISREG(info.st_mode) ? 1 : 0;
        else
            ++*left;
    }
    ::closedir(dir);
    return removed;
}

// Empties a staging folder held by `folder`, its marker last, and removes it
// from `parent`. When something in it cannot go, the marker stays, so that a
// later run still knows the folder for ours. Answers how many files went.
int removeStaging(int parent, const char* name, int folder)
{
    int left = 0;
    const int removed = removeEntries(folder, &left);
    if (left == 0 && (::unlinkat(folder, kMarker, 0) == 0 || errno == ENOENT) &&
        nameHolds(parent, name, folder))
        ::unlinkat(parent, name, AT_REMOVEDIR);
    return removed;
}

// An exclusive lock without waiting: true when taken.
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
    m_path =
        (m_outputPath == QLatin1String("/") ? QString() : m_outputPath) + QLatin1Char('/') + m_name;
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
        const QByteArray token = randomHex().toLatin1();
        const QString name = QLatin1String(kPrefix) + QLatin1String(token);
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
        // A file system that cannot lock at all counts as held: a later run
        // then takes nothing of this one for abandoned.
        const bool locked = tryLock(lock) || errno == ENOLCK || errno == EOPNOTSUPP;
        // Another run's cleanup may hold the new lock for a moment: then
        // this one starts again, and takes away what it made.
        if (!locked || !nameHolds(output, lockName.constData(), lock)) {
            if (nameHolds(output, lockName.constData(), lock))
                ::unlinkat(output, lockName.constData(), 0);
            ::close(lock);
            continue;
        }
        // The proof goes into the lock before the folder is made, and into
        // the folder before any copy: whatever a kill leaves unproved stays.
        const QByteArray proof = proofFor(token, (randomHex() + randomHex()).toLatin1());
        error = writeProof(lock, proof);
        const int made = error == 0 ? ::mkdirat(output, bytes.constData(), 0700) : -1;
        if (made != 0 && error == 0)
            error = errno;
        const int staging = made == 0 ? openFolder(output, bytes) : -1;
        if (staging < 0 && error == 0)
            error = errno;
        const int marker =
            staging >= 0 ? ::openat(staging, kMarker,
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                         : -1;
        if (marker >= 0) {
            error = writeProof(marker, proof);
            ::close(marker);
        } else if (error == 0) {
            error = errno;
        }
        if (error == 0)
            return std::unique_ptr<StagingFolder>(
                new StagingFolder(folder, name, {output, staging, lock}));
        if (staging >= 0) {
            ::unlinkat(staging, kMarker, 0);
            ::close(staging);
        }
        if (made == 0)
            ::unlinkat(output, bytes.constData(), AT_REMOVEDIR);
        ::unlinkat(output, lockName.constData(), 0);
        ::close(lock);
        if (error == EEXIST)
            continue;
        break;
    }
    if (output >= 0)
        ::close(output);
    if (why)
        *why = fileops::errorText(error);
    return nullptr;
}

StagingFolder::~StagingFolder()
{
    settleMadeFolders();
    // By the handles, so that a renamed or moved output folder still loses
    // what this run made in it, and nothing put in their place is touched.
    const int output = int(m_handles.output);
    const int folder = int(m_handles.folder);
    const int lock = int(m_handles.lock);
    const QByteArray name = pathbytes::encode(m_name);
    const QByteArray lockName = name + kLockSuffix;
    removeStaging(output, name.constData(), folder);
    ::close(folder);
    // A folder that could not be removed keeps its lock: the proof of both.
    struct stat left {};
    if (::fstatat(output, name.constData(), &left, AT_SYMLINK_NOFOLLOW) != 0 &&
        nameHolds(output, lockName.constData(), lock))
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

int StagingFolder::removeAbandoned() const
{
    // Rule: everything below is relative to the run's handle of the output
    // folder; nothing is ever looked up by a path outside it.
    const int output = int(m_handles.output);
    QList<QByteArray> locks;
    const int listing = ::openat(output, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
        while (const dirent* entry = ::readdir(dir)) {
            QByteArray token;
            // Rule: a run is known by its lock file; nothing else is looked at.
            if (lockToken(entry->d_name, &token))
                locks << QByteArray(entry->d_name);
        }
        ::closedir(dir);
    } else if (listing >= 0) {
        ::close(listing);
    }

    int removed = 0;
    for (const QByteArray& lockName : std::as_const(locks)) {
        QByteArray token;
        lockToken(lockName.constData(), &token);
        const int lock = openOwnFile(output, lockName.constData(), O_RDWR);
        if (lock < 0)
            continue;
        // Rule: a live run holds its lock; only an unheld one that holds the
        // proof is a killed run's.
        const bool unheld = tryLock(lock) && nameHolds(output, lockName.constData(), lock);
        const QByteArray proof = unheld ? readStart(lock) : QByteArray();
        if (isProof(proof, token)) {
            const QByteArray name = kPrefix + token;
            const int folder = openFolder(output, name);
            if (folder >= 0) {
                // Rule: only a folder of ours whose marker holds the same proof.
                const int marker =
                    ownedByUs(folder, S_IFDIR) ? openOwnFile(folder, kMarker, O_RDONLY) : -1;
                if (marker >= 0 && readStart(marker) == proof &&
                    nameHolds(output, name.constData(), folder))
                    removed += removeStaging(output, name.constData(), folder);
                if (marker >= 0)
                    ::close(marker);
                ::close(folder);
            }
            // The folder first: its lock is what proves it.
            struct stat left {};
            if (::fstatat(output, name.constData(), &left, AT_SYMLINK_NOFOLLOW) != 0 &&
                errno == ENOENT && nameHolds(output, lockName.constData(), lock))
                ::unlinkat(output, lockName.constData(), 0);
        }
        ::close(lock);
    }
    return removed;
}

} // namespace bw
