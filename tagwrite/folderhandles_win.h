#pragma once

#include <QString>

#include <qt_windows.h>

#include <iterator>

// What the staging folder and the placement of copies share on Windows.
namespace bw::folderhandles {

inline const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// Where the held entry is now, moved or not; empty when unknown.
inline QString currentPath(HANDLE handle)
{
    wchar_t buffer[32768];
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, buffer, DWORD(std::size(buffer)), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= std::size(buffer))
        return {};
    return QString::fromWCharArray(buffer, int(length));
}

} // namespace bw::folderhandles
