#include "tagwrite/outputfiles.h"

#include <QDir>

#include <qt_windows.h>

#include <system_error>

namespace bw {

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
        *why = QString::fromLocal8Bit(std::system_category().message(int(error)).c_str());
    return false;
}

} // namespace bw
