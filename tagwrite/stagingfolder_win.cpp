#include "tagwrite/stagingfolder.h"

#include "frame/fileops.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <qt_windows.h>

#include <aclapi.h>

#include <iterator>

namespace bw {

namespace {

constexpr int kAttempts = 16;

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// Open without sharing delete: while a run holds it, no other run can remove it.
HANDLE openLock(const QString& path, DWORD disposition)
{
    return ::CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                         disposition, FILE_ATTRIBUTE_HIDDEN, nullptr);
}

// Opens an entry itself, never what a reparse point (link, junction) leads
// to, with the right to delete it. Sharing no delete: while held, nobody can
// rename or replace it. INVALID_HANDLE_VALUE when it is not there.
HANDLE openEntry(const QString& path, bool folder)
{
    return ::CreateFileW(wide(path), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL,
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
// meanwhile), never descending, then the folder. Answers how many files went.
int removeFolder(const QString& path, HANDLE folder)
{
    int removed = 0;
    const QStringList names =
        QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const HANDLE file = openEntry(path + QStringLiteral("\\") + name, false);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        BY_HANDLE_FILE_INFORMATION info{};
        // Rule: never descend; a reparse point goes itself, never what it leads to.
        if (::GetFileInformationByHandle(file, &info) &&
            !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && deleteByHandle(file))
            removed += (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? 0 : 1;
        ::CloseHandle(file);
    }
    deleteByHandle(folder);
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

// An abandoned staging folder, if it passes every rule.
int removeStaging(const QString& path)
{
    const HANDLE folder = openEntry(path, true);
    if (folder == INVALID_HANDLE_VALUE)
        return 0;
    const int removed = isOurs(folder, true) ? removeFolder(path, folder) : 0;
    ::CloseHandle(folder);
    return removed;
}

} // namespace

StagingFolder::StagingFolder(QString outputPath, QString name, Handles handles)
    : m_outputPath(std::move(outputPath)), m_name(std::move(name)), m_handles(handles)
{
    m_path = m_outputPath + (m_outputPath.endsWith(QLatin1Char('\\')) ? QString()
                                                                     : QStringLiteral("\\")) +
             m_name;
}

std::unique_ptr<StagingFolder> StagingFolder::create(const QString& outputFolder, QString* why)
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(outputFolder));
    const HANDLE output = ::CreateFileW(wide(folder), FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    DWORD error = output == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_FILE_EXISTS;
    for (int attempt = 0; output != INVALID_HANDLE_VALUE && attempt < kAttempts; ++attempt) {
        const QString name =
            QStringLiteral(".brindlewick-%1")
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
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
        const HANDLE staging =
            ::CreateDirectoryW(wide(path), nullptr) ? openEntry(path, true) : INVALID_HANDLE_VALUE;
        if (staging == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
            ::RemoveDirectoryW(wide(path));
            deleteByHandle(lock);
            ::CloseHandle(lock);
            if (error == ERROR_ALREADY_EXISTS)
                continue;
            break;
        }
        ::SetFileAttributesW(wide(path), FILE_ATTRIBUTE_HIDDEN);
        return std::unique_ptr<StagingFolder>(new StagingFolder(
            folder, name,
            {reinterpret_cast<qintptr>(output), reinterpret_cast<qintptr>(staging),
             reinterpret_cast<qintptr>(lock)}));
    }
    if (output != INVALID_HANDLE_VALUE)
        ::CloseHandle(output);
    if (why)
        *why = fileops::errorText(int(error));
    return nullptr;
}

StagingFolder::~StagingFolder()
{
    // By the handles: a renamed or moved output folder still loses them.
    const HANDLE folder = reinterpret_cast<HANDLE>(m_handles.folder);
    const QString now = currentPath(folder);
    removeFolder(now.isEmpty() ? m_path : now, folder);
    ::CloseHandle(folder);
    const HANDLE lock = reinterpret_cast<HANDLE>(m_handles.lock);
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

bool StagingFolder::holds(const QString& fileName) const
{
    const QString now = currentPath(reinterpret_cast<HANDLE>(m_handles.folder));
    return ::GetFileAttributesW(wide((now.isEmpty() ? m_path : now) + QStringLiteral("\\") +
                                     fileName)) != INVALID_FILE_ATTRIBUTES;
}

int StagingFolder::removeAbandoned(const QString& outputFolder)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.brindlewick-[0-9a-f]{16}(.*)$"));
    const QString folder =
        QDir::toNativeSeparators(QDir::cleanPath(outputFolder)) + QStringLiteral("\\");
    int removed = 0;
    const QStringList names = QDir(outputFolder)
                                  .entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                             QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Rule: only names this program makes.
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString rest = match.captured(1);
        const QString path = folder + name;
        if (rest == QLatin1String(".lock")) {
            // Rule: a live run holds its lock without sharing delete, so it
            // cannot be opened here.
            const HANDLE lock = openEntry(path, false);
            if (lock == INVALID_HANDLE_VALUE)
                continue;
            if (isOurs(lock, false)) {
                removed += removeStaging(path.chopped(5));
                if (::GetFileAttributesW(wide(path.chopped(5))) == INVALID_FILE_ATTRIBUTES)
                    deleteByHandle(lock);
            }
            ::CloseHandle(lock);
        } else if (rest.isEmpty() && QFileInfo(path).isDir()) {
            // A live run makes its lock before its folder and removes it after.
            if (::GetFileAttributesW(wide(path + QStringLiteral(".lock"))) ==
                INVALID_FILE_ATTRIBUTES)
                removed += removeStaging(path);
        } else if (rest.isEmpty() || rest.startsWith(QLatin1Char('.'))) {
            // An earlier version staged each copy as a single hidden file.
            const HANDLE file = openEntry(path, false);
            if (file == INVALID_HANDLE_VALUE)
                continue;
            if (isOurs(file, false) && deleteByHandle(file))
                ++removed;
            ::CloseHandle(file);
        }
    }
    return removed;
}

} // namespace bw
