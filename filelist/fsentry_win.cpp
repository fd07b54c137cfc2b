/*
 * Lists a folder with FindFirstFileExW and FindNextFileW over the pattern "folder\*", asking for
 * basic information and large fetches, and takes each entry's kind and hidden flag from its
 * attributes. folderId opens the folder with backup semantics, which a folder handle needs, and
 * pairs the volume serial number with the 64-bit file index. Error codes become text through
 * fileops::errorText.
 */
#include "filelist/fsentry.h"

#include "frame/fileops.h"

#include <qt_windows.h>

namespace bw::fsentry {

ListResult forEachEntry(const QString& folder, Wanted wanted,
                        const std::function<void(const Entry&)>& visit, QString* why)
{
    auto unreadable = [why](DWORD error) {
        if (why)
            *why = fileops::errorText(int(error));
        return ListResult::Unreadable;
    };
    QString pattern = folder;
    // A separator is added only when one is missing, so "C:\" gives "C:\*" and not "C:\\*".
    if (!pattern.endsWith(QLatin1Char('\\')) && !pattern.endsWith(QLatin1Char('/')))
        pattern += QLatin1Char('\\');
    pattern += QLatin1Char('*');

    WIN32_FIND_DATAW found{};
    HANDLE search =
        FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.utf16()), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Here the search finds no entry at all and returns no handle, instead of an empty
        // listing, so this code counts as success.
        if (error == ERROR_FILE_NOT_FOUND)
            return ListResult::Ok; // an empty drive root
        // A folder that does not exist, or a path that is not a folder, is Missing. Any other code
        // is Unreadable with its text.
        return (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) ? ListResult::Missing
                                                                           : unreadable(error);
    }

    Entry entry;
    do {
        const DWORD attributes = found.dwFileAttributes;
        // Anything without the folder attribute counts as a File, so Kind::Other never comes from
        // this listing. The kind is tested before the name is built, so unwanted entries cost no
        // conversion.
        entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
        if (!(entry.kind == Kind::File ? wanted.files : wanted.folders))
            continue;
        const QString name = QString::fromWCharArray(found.cFileName);
        // "." and ".." carry the folder attribute, so they reach this test only when folders are
        // wanted.
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        entry.name = name;
        entry.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        visit(entry);
    } while (FindNextFileW(search, &found));

    // FindNextFileW also fails at the end of the listing; only ERROR_NO_MORE_FILES means the
    // listing is complete. The code is read before FindClose, so that call cannot replace it.
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? ListResult::Ok : unreadable(error);
}

std::optional<FolderId> folderId(const QString& folder)
{
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(folder.utf16()), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    // The file index is unique only within a volume, hence the pair. The halves join as high << 32
    // | low: high 1 and low 5 give 4294967301.
    return FolderId{info.dwVolumeSerialNumber,
                    (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) |
                        info.nFileIndexLow};
}

} // namespace bw::fsentry
