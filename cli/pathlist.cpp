#include "cli/pathlist.h"

#include "app/fileops.h"
#include "app/pathbytes.h"
#include "app/pathtext.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace bw {

bool readPathList(const QString& file, bool nullSeparated, QStringList* paths, QString* why)
{
    QFile list;
    const bool opened = file == QLatin1String("-") ? list.open(stdin, QIODevice::ReadOnly)
                                                   : fileops::openForReading(list, file, why);
    if (!opened) {
        if (why && why->isEmpty())
            *why = list.errorString();
        return false;
    }
    const QByteArray bytes = list.readAll();
    if (list.error() != QFileDevice::NoError) {
        if (why)
            *why = list.errorString();
        return false;
    }
    const char separator = nullSeparated ? '\0' : '\n';
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf(separator, start);
        if (end < 0)
            end = bytes.size();
        if (end > start)
            *paths << pathtext::toNative(pathbytes::decode(bytes.constData() + start, end - start));
        start = end + 1;
    }
    return true;
}

QStringList collectRows(const QStringList& paths, const WalkOptions& walk, QStringList* unreadable)
{
    QStringList rows;
    forEachRow(paths, walk, unreadable, [&rows](const QStringList& found) { rows << found; });
    return rows;
}

void forEachRow(const QStringList& paths, const WalkOptions& walk, QStringList* unreadable,
                const std::function<void(const QStringList& rows)>& sink)
{
    for (const QString& path : paths) {
        if (!fileops::status(path).isDir) {
            sink({path});
            continue;
        }
        QString folder =
            pathtext::isAbsolute(path) ? path : pathtext::join(fileops::currentFolder(), path);
        folder = QDir::toNativeSeparators(QDir::cleanPath(folder));
        FolderWalker walker(walk);
        walker.walk(folder, sink);
        *unreadable << walker.unreadableFolders();
    }
}

} // namespace bw
