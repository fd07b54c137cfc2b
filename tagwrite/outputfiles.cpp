/*
 * Converts a QString to a std::filesystem path, as wide text on Windows and as the exact bytes
 * from pathbytes elsewhere, and creates output folders through it. Failures come back as an
 * error_code, not as an exception.
 */
#include "tagwrite/outputfiles.h"

#include "frame/pathbytes.h"

#include <filesystem>
#include <system_error>

namespace bw {

namespace {

std::filesystem::path fsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(pathbytes::encode(path).toStdString());
#endif
}

} // namespace

bool makeOutputFolder(const QString& folder, QString* why)
{
    const std::filesystem::path path = fsPath(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && std::filesystem::is_directory(path, error))
        return true;
    // An existing file in the way gives no error from create_directories.
    if (!error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (why)
        *why = QString::fromLocal8Bit(error.message().c_str());
    return false;
}

} // namespace bw
