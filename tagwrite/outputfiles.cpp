#include "tagwrite/outputfiles.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace bw {

bool makeOutputFolder(const QString& folder, QString* why)
{
#ifdef Q_OS_WIN
    const std::filesystem::path path(folder.toStdWString());
#else
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
#endif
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
