#include "tagwrite/stagingfolder.h"

#include "app/fileops.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <qt_windows.h>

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
    return ::CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         disposition, FILE_ATTRIBUTE_HIDDEN, nullptr);
}

int removeFolder(const QString& folder)
{
    int removed = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        if (QFile::remove(it.next()))
            ++removed;
    }
    QDir().rmdir(folder);
    return removed;
}

} // namespace

StagingFolder::StagingFolder(QString path, QString name, QString lockPath, qintptr lock)
    : m_path(std::move(path)), m_name(std::move(name)), m_lockPath(std::move(lockPath)),
      m_lock(lock)
{
}

std::unique_ptr<StagingFolder> StagingFolder::create(const QString& outputFolder, QString* why)
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(outputFolder));
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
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
        if (!::CreateDirectoryW(wide(path), nullptr)) {
            error = ::GetLastError();
            ::CloseHandle(lock);
            ::DeleteFileW(wide(lockPath));
            if (error == ERROR_ALREADY_EXISTS)
                continue;
            break;
        }
        ::SetFileAttributesW(wide(path), FILE_ATTRIBUTE_HIDDEN);
        return std::unique_ptr<StagingFolder>(
            new StagingFolder(path, name, lockPath, reinterpret_cast<qintptr>(lock)));
    }
    if (why)
        *why = fileops::errorText(int(error));
    return nullptr;
}

StagingFolder::~StagingFolder()
{
    removeFolder(m_path);
    ::CloseHandle(reinterpret_cast<HANDLE>(m_lock));
    ::DeleteFileW(wide(m_lockPath));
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
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString rest = match.captured(1);
        const QString path = folder + name;
        const QFileInfo info(path);
        if (rest == QLatin1String(".lock") && info.isFile()) {
            // A live run holds its lock file open: it cannot be deleted.
            if (::DeleteFileW(wide(path)))
                removed += removeFolder(path.chopped(5));
        } else if (rest.isEmpty() && info.isDir() && !info.isSymLink()) {
            if (!QFileInfo::exists(path + QStringLiteral(".lock")))
                removed += removeFolder(path);
        } else if (info.isFile() && (rest.isEmpty() || rest.startsWith(QLatin1Char('.')))) {
            if (QFile::remove(path))
                ++removed;
        }
    }
    return removed;
}

} // namespace bw
