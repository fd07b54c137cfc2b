#include "tagwrite/writeplan.h"

#include "app/helpers.h"
#include "app/pathtext.h"
#include "tagwrite/exiftoolargs.h"
#include "tagwrite/tagtable.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace bw {

namespace {

QString absolute(const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
}

// Equal keys for paths that may name the same file: cleaned, and without
// case, which a FAT memory card ignores on every platform. Files put in one
// queue needlessly cost nothing but their turn.
QString groupKeyOf(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).toCaseFolded();
}

QString folderPart(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(pathtext::separator());
    return cut < 0 ? QString() : path.left(cut + 1);
}

} // namespace

WritePlan planWrite(const QStringList& rows, const QString& outputFolder)
{
    WritePlan plan;
    plan.jobs.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString& row = rows.at(i);
        const QString name = FileNameFromPath(row);
        WriteJob job;
        job.index = i;
        job.source = absolute(row);
        job.output = absolute(pathtext::joinRepaired(outputFolder, name));
        job.groupKey = groupKeyOf(job.output);
        job.ownProcess =
            !exiftoolargs::fitsOnLine(job.source) || !exiftoolargs::fitsOnLine(job.output);
        plan.jobs << job;
    }
    const QString probe = absolute(pathtext::joinRepaired(outputFolder, QStringLiteral("x")));
    plan.outputDirectory = folderPart(probe);
    if (plan.outputDirectory.contains(QLatin1Char('%')))
        plan.workingDirectory = plan.outputDirectory;
    return plan;
}

QString stagingPath(const WritePlan& plan, const WriteJob& job)
{
    // Keep the type ExifTool reads from the extension, unless that holds "%" too.
    QString suffix = QFileInfo(FileNameFromPath(job.output)).suffix();
    suffix = suffix.isEmpty() || suffix.contains(QLatin1Char('%')) ? QString()
                                                                   : QLatin1Char('.') + suffix;
    for (;;) {
        const QString name =
            QStringLiteral(".brindlewick-%1%2")
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                .arg(suffix);
        const QString path = plan.outputDirectory + name;
        const QFileInfo taken(path);
        if (!taken.exists() && !taken.isSymLink())
            return path;
    }
}

QString outputArgument(const WritePlan& plan, const QString& stagingPath)
{
    if (plan.workingDirectory.isEmpty())
        return stagingPath;
    return QStringLiteral(".") + pathtext::separator() + FileNameFromPath(stagingPath);
}

QStringList writeArguments(const QString& outputArgument, const TagOption& tag,
                           const QString& value, const QString& source)
{
    return {QStringLiteral("-o"), outputArgument,
            tagArgument(tag, exiftoolargs::encodeValue(
                                 value, exiftoolargs::isUtf16Field(QLatin1String(tag.tag)))),
            source};
}

int defaultTimeLimitMs(qint64 sourceBytes)
{
    // A minute, plus ten seconds per megabyte: ExifTool copies about a
    // hundred megabytes a second here.
    const qint64 ms = 60'000 + sourceBytes / (1024 * 1024) * 10'000;
    return int(qMin<qint64>(ms, 24 * 3600 * 1000));
}

} // namespace bw
