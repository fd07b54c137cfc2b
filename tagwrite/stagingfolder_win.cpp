#include "tagwrite/stagingfolder.h"

#include "frame/fileops.h"
#include "tagwrite/outputfiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <qt_windows.h>

#include <aclapi.h>

#include <algorithm>
#include <iterator>

namespace bw {

namespace {

constexpr int kAttempts = 16;
// Beside the copies in the staging folder: a name with "%" that is not "%%"
// and a number, which no copy is ever staged as (see writeplan.h).
const QString kMarker = QStringLiteral("%brindlewick-run");
constexpr char kProofHeading[] = "Brindlewick staging folder\n";
constexpr int kRunIdLength = 32;

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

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

// A kept folder itself, to make copies in and to set its date; held without
// sharing delete, so that it cannot be renamed or replaced meanwhile.
HANDLE openKeptFolder(const QString& path)
{
    return ::CreateFileW(wide(path),
                         FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY |
                             FILE_TRAVERSE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

// Where the held entry is now, moved or not; empty when unknown.
QString currentPath(HANDLE handle)
{
    wchar_t buffer[32768];
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, buffer, DWORD(std::size(buffer)), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= std::size(buffer))
        return {};
    return QString::fromWCharArray(buffer, int(length));
}

bool sameEntry(HANDLE handle, quint64 volume, quint64 id, DWORD* attributes = nullptr)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return false;
    if (attributes)
        *attributes = info.dwFileAttributes;
    return info.dwVolumeSerialNumber == volume &&
           ((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow) == id;
}

// The handles of a kept folder's levels, each closed when they go.
struct HeldLevels {
    std::vector<HANDLE> handles;
    ~HeldLevels()
    {
        for (HANDLE handle : handles)
            ::CloseHandle(handle);
    }
};

// The folder of `source` that is `up` levels above it.
QString sourceFolderAbove(const QString& source, qsizetype up)
{
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(source));
    for (; up > 0; --up) {
        const qsizetype cut = folder.lastIndexOf(QLatin1Char('\\'));
        folder.truncate(
            cut > 0 && folder.at(cut - 1) == QLatin1Char(':') ? cut + 1 : qMax<qsizetype>(cut, 1));
    }
    return folder;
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

StagingFolder::Placement StagingFolder::placeCopy(const QString& stagedName,
                                                  const QString& relativeOutput,
                                                  const QString& source, bool keepDates)
{
    using Result = Placement::Result;
    const QString stagingNow = currentPath(reinterpret_cast<HANDLE>(m_handles.folder));
    const QString staged =
        (stagingNow.isEmpty() ? m_path : stagingNow) + QStringLiteral("\\") + stagedName;
    const QStringList levels = relativeOutput.split(QLatin1Char('\\'));
    const auto refuse = [&](Result result, DWORD error, qsizetype level) {
        ::DeleteFileW(wide(staged));
        return Placement{result, fileops::errorText(int(error)),
                         levels.mid(0, level + 1).join(QLatin1Char('\\'))};
    };
    for (const QString& level : levels) {
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String(".."))
            return refuse(Result::FolderNotMade, ERROR_INVALID_NAME, levels.size() - 1);
    }

    // Kept folders are made as their first copy needs them, and entered
    // only when each is a folder itself, not a reparse point: each level is
    // held, so that none can be renamed or replaced until the copy is named.
    HeldLevels held;
    QString folder = currentPath(reinterpret_cast<HANDLE>(m_handles.output));
    if (folder.isEmpty())
        return refuse(Result::FolderFailed, ::GetLastError(), 0);
    for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
        folder += QStringLiteral("\\") + levels.at(i);
        const bool made = ::CreateDirectoryW(wide(folder), nullptr);
        if (!made && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return refuse(Result::FolderNotMade, ::GetLastError(), i);
        const HANDLE level = openKeptFolder(folder);
        if (level == INVALID_HANDLE_VALUE)
            return refuse(Result::FolderNotMade, ::GetLastError(), i);
        held.handles.push_back(level);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(level, &info))
            return refuse(Result::FolderNotMade, ::GetLastError(), i);
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return refuse(Result::ThroughLink, ERROR_CANT_ACCESS_FILE, i);
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return refuse(Result::FolderNotMade, ERROR_DIRECTORY, i);
        WIN32_FILE_ATTRIBUTE_DATA from{};
        if (made) {
            MadeFolder record;
            record.levels = levels.mid(0, i + 1);
            record.volume = info.dwVolumeSerialNumber;
            record.id = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
            record.keepDate =
                keepDates &&
                ::GetFileAttributesExW(wide(sourceFolderAbove(source, levels.size() - 1 - i)),
                                       GetFileExInfoStandard, &from);
            record.seconds = qint64((quint64(from.ftLastWriteTime.dwHighDateTime) << 32) |
                                    from.ftLastWriteTime.dwLowDateTime);
            m_made.push_back(std::move(record));
        }
    }

    QString why;
    bool taken = false;
    const HANDLE target =
        held.handles.empty() ? reinterpret_cast<HANDLE>(m_handles.output) : held.handles.back();
    if (moveWithoutReplacing(m_handles.folder, stagedName, reinterpret_cast<qintptr>(target),
                             levels.last(), &why, &taken))
        return {Result::Placed, {}, {}};
    ::DeleteFileW(wide(staged));
    return {taken ? Result::NameTaken : Result::FolderFailed, why, {}};
}

void StagingFolder::settleMadeFolders()
{
    // Deepest first; each found again level by level, never through a
    // reparse point, and only when it is still the very folder the run made.
    std::stable_sort(m_made.begin(), m_made.end(), [](const MadeFolder& a, const MadeFolder& b) {
        return a.levels.size() > b.levels.size();
    });
    const QString output = currentPath(reinterpret_cast<HANDLE>(m_handles.output));
    for (const MadeFolder& made : m_made) {
        if (!made.keepDate || output.isEmpty())
            continue;
        HeldLevels held;
        QString folder = output;
        bool sound = true;
        for (const QString& level : made.levels) {
            folder += QStringLiteral("\\") + level;
            const HANDLE handle = openKeptFolder(folder);
            if (handle == INVALID_HANDLE_VALUE) {
                sound = false;
                break;
            }
            held.handles.push_back(handle);
            DWORD attributes = FILE_ATTRIBUTE_REPARSE_POINT;
            sameEntry(handle, 0, 0, &attributes);
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                sound = false;
                break;
            }
        }
        if (!sound || !sameEntry(held.handles.back(), made.volume, made.id))
            continue;
        FILETIME written{};
        written.dwLowDateTime = DWORD(quint64(made.seconds) & 0xffffffffu);
        written.dwHighDateTime = DWORD(quint64(made.seconds) >> 32);
        ::SetFileTime(held.handles.back(), nullptr, nullptr, &written);
    }
    m_made.clear();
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
