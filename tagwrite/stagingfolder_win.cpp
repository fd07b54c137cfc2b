// The staging folder's lifetime: made with its lock and proof, removed with
// everything in it, and what killed runs left behind cleaned up.
#include "tagwrite/stagingfolder.h"

#include "frame/fileops.h"
#include "tagwrite/folderhandles_win.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <qt_windows.h>

#include <aclapi.h>

namespace bw {

namespace {

using folderhandles::currentPath;
using folderhandles::wide;

constexpr int kAttempts = 16;
// Beside the copies in the staging folder: a name with "%" that is not "%%"
// and a number, which no copy is ever staged as (see writeplan.h).
const QString kMarker = QStringLiteral("%brindlewick-run");
constexpr char kProofHeading[] = "Brindlewick staging folder\n";
constexpr int kRunIdLength = 32;

QString randomHex()
{
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                    QLatin1Char('0'));
}

// What the lock file and the marker of a run hold, alike.
QByteArray proofFor(const QString& token, const QString& runId)
{
    return kProofHeading + token.toLatin1() + '\n' + runId.toLatin1() + '\n';
}

bool isProof(const QByteArray& proof, const QString& token)
{
    static const QRegularExpression runId(QStringLiteral("^[0-9a-f]{32}\n$"));
    const QByteArray head = kProofHeading + token.toLatin1() + '\n';
    return proof.size() == head.size() + kRunIdLength + 1 && proof.startsWith(head) &&
           runId.match(QString::fromLatin1(proof.mid(head.size()))).hasMatch();
}

bool writeProof(HANDLE file, const QByteArray& proof)
{
    DWORD wrote = 0;
    return ::WriteFile(file, proof.constData(), DWORD(proof.size()), &wrote, nullptr) &&
           wrote == DWORD(proof.size()) && ::FlushFileBuffers(file);
}

QByteArray readStart(HANDLE file)
{
    char buffer[128];
    DWORD got = 0;
    return ::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) ? QByteArray(buffer, int(got))
                                                                   : QByteArray();
}

// Open without sharing delete: while a run holds it, no other run can remove it.
HANDLE openLock(const QString& path, DWORD disposition)
{
    return ::CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                         nullptr, disposition, FILE_ATTRIBUTE_HIDDEN, nullptr);
}

// Opens an entry itself, never what a reparse point (link, junction) leads
// to, with the right to read and delete it. Sharing no delete: while held,
// nobody can rename or replace it. INVALID_HANDLE_VALUE when it is not there.
HANDLE openEntry(const QString& path, bool folder)
{
    return ::CreateFileW(wide(path),
                         DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL |
                             (folder ? FILE_LIST_DIRECTORY : FILE_READ_DATA),
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : 0),
                         nullptr);
}

// Rule: never through a reparse point, only the kind expected, and only
// what belongs to the user running the program.
bool isOurs(HANDLE handle, bool folder)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        bool(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != folder)
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    bool ours = false;
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        char buffer[256];
        DWORD size = 0;
        if (::GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size))
            ours = ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return ours;
}

// Deletes the entry the handle holds: the entry itself, never through it.
bool deleteByHandle(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                        sizeof(disposition));
}

// Removes the files of a folder held by `folder` (so it cannot be swapped
// meanwhile), never descending, its marker last, then the folder. When
// something cannot go, the marker and the folder stay. Answers how many files went.
int removeFolder(const QString& path, HANDLE folder)
{
    int removed = 0;
    int left = 0;
    const QStringList names = QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                   QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name == kMarker)
            continue;
        const HANDLE file = openEntry(path + QStringLiteral("\\") + name, false);
        BY_HANDLE_FILE_INFORMATION info{};
        // Rule: never descend; a reparse point goes itself, never what it leads to.
        if (file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info) &&
            !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && deleteByHandle(file))
            removed += (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? 0 : 1;
        else
            ++left;
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
    }
    if (left == 0) {
        const HANDLE marker = openEntry(path + QStringLiteral("\\") + kMarker, false);
        if (marker != INVALID_HANDLE_VALUE) {
            deleteByHandle(marker);
            ::CloseHandle(marker);
        }
        deleteByHandle(folder);
    }
    return removed;
}

} // namespace

StagingFolder::StagingFolder(QString outputPath, QString name, Handles handles)
    : m_outputPath(std::move(outputPath)), m_name(std::move(name)), m_handles(handles)
{
    m_path = m_outputPath +
             (m_outputPath.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\")) + m_name;
}

std::unique_ptr<StagingFolder> StagingFolder::create(const QString& outputFolder, QString* why)
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(outputFolder));
    const HANDLE output = ::CreateFileW(
        wide(folder), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    DWORD error = output == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_FILE_EXISTS;
    for (int attempt = 0; output != INVALID_HANDLE_VALUE && attempt < kAttempts; ++attempt) {
        const QString token = randomHex();
        const QString name = QStringLiteral(".brindlewick-") + token;
        const QString path =
            folder + (folder.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\")) + name;
        const QString lockPath = path + QStringLiteral(".lock");
        const HANDLE lock = openLock(lockPath, CREATE_NEW);
        if (lock == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS)
                continue;
            break;
        }
        // The proof goes into the lock before the folder is made, and into
        // the folder before any copy: whatever a kill leaves unproved stays.
        const QByteArray proof = proofFor(token, randomHex() + randomHex());
        HANDLE staging = INVALID_HANDLE_VALUE;
        bool proved = writeProof(lock, proof) && ::CreateDirectoryW(wide(path), nullptr);
        if (proved)
            staging = openEntry(path, true);
        if (staging != INVALID_HANDLE_VALUE) {
            const HANDLE marker =
                ::CreateFileW(wide(path + QStringLiteral("\\") + kMarker), GENERIC_WRITE, 0,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
            proved = marker != INVALID_HANDLE_VALUE && writeProof(marker, proof);
            if (marker != INVALID_HANDLE_VALUE)
                ::CloseHandle(marker);
        }
        if (staging != INVALID_HANDLE_VALUE && proved) {
            ::SetFileAttributesW(wide(path), FILE_ATTRIBUTE_HIDDEN);
            return std::unique_ptr<StagingFolder>(new StagingFolder(
                folder, name,
                {reinterpret_cast<qintptr>(output), reinterpret_cast<qintptr>(staging),
                 reinterpret_cast<qintptr>(lock)}));
        }
        error = ::GetLastError();
        if (staging != INVALID_HANDLE_VALUE) {
            ::DeleteFileW(wide(path + QStringLiteral("\\") + kMarker));
            ::CloseHandle(staging);
        }
        ::RemoveDirectoryW(wide(path));
        deleteByHandle(lock);
        ::CloseHandle(lock);
        if (error == ERROR_ALREADY_EXISTS)
            continue;
        break;
    }
    if (output != INVALID_HANDLE_VALUE)
        ::CloseHandle(output);
    if (why)
        *why = fileops::errorText(int(error));
    return nullptr;
}

StagingFolder::~StagingFolder()
{
    settleMadeFolders();
    // By the handles: a renamed or moved output folder still loses them.
    const HANDLE folder = reinterpret_cast<HANDLE>(m_handles.folder);
    const QString now = currentPath(folder);
    removeFolder(now.isEmpty() ? m_path : now, folder);
    ::CloseHandle(folder);
    const HANDLE lock = reinterpret_cast<HANDLE>(m_handles.lock);
    // A folder that could not be removed keeps its lock: the proof of both.
    if (::GetFileAttributesW(wide(now.isEmpty() ? m_path : now)) == INVALID_FILE_ATTRIBUTES)
        deleteByHandle(lock);
    ::CloseHandle(lock);
    ::CloseHandle(reinterpret_cast<HANDLE>(m_handles.output));
}

bool StagingFolder::inPlace() const
{
    const HANDLE named = ::CreateFileW(wide(m_outputPath), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    const bool same =
        ::GetFileInformationByHandle(named, &a) &&
        ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(m_handles.output), &b) &&
        a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
        a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

int StagingFolder::removeAbandoned() const
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.brindlewick-([0-9a-f]{16})\\.lock$"));
    const QString now = currentPath(reinterpret_cast<HANDLE>(m_handles.output));
    const QString folder = (now.isEmpty() ? m_outputPath : now) + QStringLiteral("\\");
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Rule: a run is known by its lock file; nothing else is looked at.
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString staging = folder + name.chopped(5);
        // Rule: a live run holds its lock without sharing delete, so it
        // cannot be opened here; an unheld one must hold the proof.
        const HANDLE lock = openEntry(folder + name, false);
        if (lock == INVALID_HANDLE_VALUE)
            continue;
        const QByteArray proof = isOurs(lock, false) ? readStart(lock) : QByteArray();
        if (isProof(proof, match.captured(1))) {
            const HANDLE held = openEntry(staging, true);
            if (held != INVALID_HANDLE_VALUE) {
                // Rule: only a folder of ours whose marker holds the same proof.
                const HANDLE marker =
                    isOurs(held, true) ? openEntry(staging + QStringLiteral("\\") + kMarker, false)
                                       : INVALID_HANDLE_VALUE;
                if (marker != INVALID_HANDLE_VALUE) {
                    const bool proved = isOurs(marker, false) && readStart(marker) == proof;
                    ::CloseHandle(marker);
                    if (proved)
                        removed += removeFolder(staging, held);
                }
                ::CloseHandle(held);
            }
            if (::GetFileAttributesW(wide(staging)) == INVALID_FILE_ATTRIBUTES &&
                ::GetLastError() == ERROR_FILE_NOT_FOUND)
                deleteByHandle(lock);
        }
        ::CloseHandle(lock);
    }
    return removed;
}

} // namespace bw
