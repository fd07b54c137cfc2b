/*
 * Implements the same file operations on Windows through Qt's file classes, since names there are
 * UTF-16 and pass unchanged. status and linkStatus differ only in whether links and junctions are
 * followed. examine opens each regular file to learn whether it can be read. Error values are
 * Windows error codes, and errorText turns them into the system's text.
 */
#include "frame/fileops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qt_windows.h>

namespace bw::fileops {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::FileOps)
};

// With followLinks false, a link or junction counts as existing even when its target does not, and
// it is then neither a file nor a folder. Permissions are left unset on this platform.
Status fromInfo(const QFileInfo& info, bool followLinks)
{
    Status status;
    const bool link = info.isSymLink() || info.isJunction();
    status.exists = info.exists() || (!followLinks && link);
    if (!status.exists) {
        status.error = ERROR_FILE_NOT_FOUND;
        return status;
    }
    status.isLink = !followLinks && link;
    status.isHidden = info.isHidden();
    status.isDir = !status.isLink && info.isDir();
    status.isFile = !status.isLink && info.isFile();
    status.size = info.size();
    return status;
}

} // namespace

Status status(const QString& path)
{
    return fromInfo(QFileInfo(path), true);
}

Status linkStatus(const QString& path)
{
    return fromInfo(QFileInfo(path), false);
}

Examined examine(const QString& path)
{
    Examined examined;
    examined.status = status(path);
    // Only regular files are opened, so a folder or a link never gets a readError.
    if (examined.status.isFile) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            examined.readError = ERROR_ACCESS_DENIED;
    }
    return examined;
}

bool openForReading(QFile& file, const QString& path, QString* why)
{
    file.setFileName(path);
    if (file.open(QIODevice::ReadOnly))
        return true;
    if (why)
        *why = file.errorString();
    return false;
}

bool createForWriting(QFile& file, const QString& path, QString* why, bool* exists)
{
    *exists = QFileInfo(path).isFile();
    file.setFileName(path);
    if (!*exists && file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return true;
    if (why)
        *why = *exists ? Text::tr("The file exists") : file.errorString();
    return false;
}

QString currentFolder()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

bool removeFile(const QString& path)
{
    // A file that no longer exists counts as removed, as ENOENT does on POSIX.
    return QFile::remove(path) || !QFileInfo(path).exists();
}

QHash<QString, EntryKind> entryKinds(const QString& folder, bool* listed)
{
    if (listed)
        *listed = QFileInfo(folder).isDir();
    QHash<QString, EntryKind> kinds;
    // The listing here carries no kinds, so every name is Unknown and callers must look each one
    // up.
    for (const QString& name : entryNames(folder))
        kinds.insert(name, EntryKind::Unknown);
    return kinds;
}

QStringList entryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::system_category().message(error).c_str());
}

} // namespace bw::fileops
