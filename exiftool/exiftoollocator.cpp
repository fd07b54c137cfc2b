/*
 * Looks for the ExifTool executable first in the given program folder and then on the PATH,
 * recording each place tried. exifToolNotFoundMessage lists those places and adds install advice
 * that differs by platform.
 */
#include "exiftool/exiftoollocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bw {

namespace {

// Gives the free functions below tr() in the ExifToolLocator translation context.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::ExifToolLocator)
};

QString exifToolFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("exiftool.exe");
#else
    return QStringLiteral("exiftool");
#endif
}

} // namespace

ExifToolLocation locateExifTool(const QString& programFolder)
{
    ExifToolLocation location;
    // An empty folder skips the check beside the program, so only the PATH is searched.
    if (!programFolder.isEmpty()) {
        const QString beside = QDir(programFolder).absoluteFilePath(exifToolFileName());
        location.searched << QDir::toNativeSeparators(beside);
        const QFileInfo info(beside);
        // A folder, or a file of that name that cannot be executed, is passed over and the search
        // goes on to the PATH.
        if (info.isFile() && info.isExecutable()) {
            location.program = QDir::toNativeSeparators(info.absoluteFilePath());
            return location;
        }
    }
    const QString path = qEnvironmentVariable("PATH");
    // The PATH entry is added before the search, so the list holds it whether or not the program
    // turns up there.
    location.searched
        << (path.isEmpty()
                ? Text::tr("%1 on the PATH, which is empty").arg(exifToolFileName())
                : Text::tr("%1 in the folders of the PATH: %2").arg(exifToolFileName(), path));
    // With no folders given, findExecutable searches the PATH; an empty result leaves program
    // empty, so found() is false.
    const QString onPath = QStandardPaths::findExecutable(exifToolFileName());
    if (!onPath.isEmpty())
        location.program = QDir::toNativeSeparators(onPath);
    return location;
}

QString exifToolNotFoundMessage(const ExifToolLocation& location)
{
    QString text = Text::tr("ExifTool was not found, so no file was changed.\n\nLooked for:\n");
    for (const QString& place : location.searched)
        text += QStringLiteral("  ") + place + QLatin1Char('\n');
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    text += Text::tr("\nDownload ExifTool from https://exiftool.org and place %1 "
                     "beside Brindlewick or in a folder of the PATH.")
                .arg(exifToolFileName());
#else
    text += Text::tr("\nOn Debian or Ubuntu install it with:\n"
                     "  sudo apt install libimage-exiftool-perl\n"
                     "Elsewhere, see https://exiftool.org for how to install it.");
#endif
    return text;
}

} // namespace bw
