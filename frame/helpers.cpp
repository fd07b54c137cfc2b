/*
 * Small path helpers built on Qt's file and standard-path classes.
 */
#include "frame/helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bw {

bool FileExists(const QString& path)
{
    // A path ending in a separator cannot name a file, so it is rejected before the file system is
    // asked.
    if (path.isEmpty() || pathtext::endsWithSeparator(path))
        return false;
    return QFileInfo::exists(path);
}

QString FileNameFromPath(const QString& path, pathtext::Style style)
{
    // With the Windows style, "C:\a\b.jpg" gives "b.jpg", while a bare "b.jpg" has no separator
    // and is returned whole.
    const qsizetype cut = path.lastIndexOf(pathtext::separator(style));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString GetDesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        return {};
    return QDir::toNativeSeparators(desktop) + pathtext::separator();
}

QString dialogStartFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QFileInfo info(desktop);
    // A desktop location that is missing or is not a folder falls back to the home folder.
    return QDir::toNativeSeparators(!desktop.isEmpty() && info.isDir() ? info.absoluteFilePath()
                                                                       : QDir::homePath());
}

} // namespace bw
