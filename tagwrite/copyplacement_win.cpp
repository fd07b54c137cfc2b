// The placement of a staged copy through the output folder's handles: the
// kept folders made and held level by level on the way, and their dates set
// when the run ends.
#include "tagwrite/stagingfolder.h"

#include "frame/fileops.h"
#include "tagwrite/folderhandles_win.h"
#include "tagwrite/outputfiles.h"

#include <QDir>

#include <qt_windows.h>

#include <algorithm>

namespace bw {

namespace {

using folderhandles::currentPath;
using folderhandles::wide;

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

} // namespace bw
