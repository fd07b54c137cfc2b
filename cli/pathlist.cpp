#include "cli/pathlist.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

// What one entry may hold: far beyond any path a system takes, and a bound on
// the memory a list that never ends (/dev/zero) can take.
constexpr qsizetype kMaxEntryBytes = 64 * 1024;

// A list longer than that is one a run should not hold at once: GNU parallel
// spreads it over several runs (`yes path |` ends here too).
constexpr qsizetype kMaxEntries = 1'000'000;

} // namespace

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
    const char separator = nullSeparated ? '\0' : '\n';
    // "line 3 is empty, ...": the number, then what is wrong with it.
    const QString unit = nullSeparated ? Text::tr("entry %1 %2") : Text::tr("line %1 %2");
    auto refuse = [&](qsizetype number, const QString& what) {
        if (why)
            *why = unit.arg(number).arg(what);
        return false;
    };
    QByteArray entry;
    qsizetype number = 1;
    // The bound counts the paths this list gives, not its lines.
    const qsizetype before = paths->size();
    auto tooMany = [&] { return paths->size() - before > kMaxEntries; };
    auto refuseTooMany = [&] {
        return refuse(number, Text::tr("is beyond the %1 paths one run takes: "
                                       "split the list (GNU parallel does)")
                                  .arg(kMaxEntries));
    };
    auto take = [&]() {
        // A list written on Windows ends its lines with CR LF.
        if (!nullSeparated && entry.endsWith('\r'))
            entry.chop(1);
        if (!entry.isEmpty())
            *paths << pathtext::toNative(pathbytes::decode(entry));
        entry.clear();
    };
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = list.read(chunk.data(), chunk.size());
        if (got < 0) {
            if (why)
                *why = list.errorString();
            return false;
        }
        if (got == 0)
            break;
        const char* begin = chunk.constData();
        const char* const stop = begin + got;
        while (begin < stop) {
            const char* end =
                static_cast<const char*>(std::memchr(begin, separator, size_t(stop - begin)));
            const char* const last = end ? end : stop;
            if (!nullSeparated && std::memchr(begin, '\0', size_t(last - begin)))
                return refuse(number, Text::tr("holds a NUL byte: a list that find "
                                               "-print0 writes needs --null"));
            if (entry.size() + (last - begin) > kMaxEntryBytes)
                return refuse(number, Text::tr("is longer than %1 bytes").arg(kMaxEntryBytes));
            entry.append(begin, last - begin);
            begin = last;
            if (!end)
                break;
            if (nullSeparated && entry.isEmpty())
                return refuse(number, Text::tr("is empty, and names no file"));
            take();
            if (tooMany())
                return refuseTooMany();
            ++number;
            ++begin;
        }
    }
    take();
    return !tooMany() || refuseTooMany();
}

QStringList collectRows(const QStringList& paths, const WalkOptions& walk, QStringList* unreadable)
{
    QStringList rows;
    rows.reserve(paths.size()); // a row a path, unless some are folders
    forEachRow(paths, walk, unreadable, [&rows](const QStringList& found) { rows << found; });
    return rows;
}

void forEachRow(const QStringList& paths, const WalkOptions& walk, QStringList* unreadable,
                const std::function<void(const QStringList& rows)>& sink, const bool* stop)
{
    for (const QString& path : paths) {
        if (stop && *stop)
            return;
        if (!fileops::status(path).isDir) {
            sink({path});
            continue;
        }
        QString folder =
            pathtext::isAbsolute(path) ? path : pathtext::join(fileops::currentFolder(), path);
        folder = QDir::toNativeSeparators(QDir::cleanPath(folder));
        FolderWalker walker(walk);
        walker.walk(folder, [&](const QStringList& rows) {
            sink(rows);
            if (stop && *stop)
                walker.cancel();
        });
        *unreadable << walker.unreadableFolders();
    }
}

} // namespace bw
