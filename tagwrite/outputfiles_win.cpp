#include "tagwrite/outputfiles.h"

#include <QDir>

#include <qt_windows.h>

namespace bw {

namespace {

// The system's own words for an error, read as UTF-16 so that no letter of
// the user's language is lost to the ANSI code page.
QString systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message = length != 0 ? QString::fromWCharArray(text, length).trimmed()
                                        : QStringLiteral("Windows error %1").arg(error);
    ::LocalFree(text);
    return message;
}

} // namespace

bool moveWithoutReplacing(const QString& from, const QString& to, QString* why, bool* taken)
{
    if (taken)
        *taken = false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is in use.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (::MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                      reinterpret_cast<const wchar_t*>(target.utf16()), 0))
        return true;
    const DWORD error = ::GetLastError();
    if (taken)
        *taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    if (why)
        *why = systemMessage(error);
    return false;
}

} // namespace bw
