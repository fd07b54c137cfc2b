#include "tagwrite/writeplan.h"

#include "app/frame/fileops.h"
#include "app/frame/helpers.h"
#include "app/frame/pathbytes.h"
#include "app/frame/pathtext.h"
#include "tagwrite/exiftool/exiftoolargs.h"
#include "tagwrite/tagtable/tagtable.h"

#include <QCoreApplication>
#include <QDir>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::WritePlan)
};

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

// "%%" stays as it is in ExifTool's -o, and no name that travels with others
// holds "%": no other copy can have this name. The extension tells ExifTool
// the kind of file, unless it holds "%" too.
QString stagedNameFor(const WriteJob& job)
{
    const qsizetype dot = job.name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot <= 0 ? QString() : job.name.mid(dot);
    return QStringLiteral("%%") + QString::number(job.index) +
           (suffix.contains(QLatin1Char('%')) ? QString() : suffix);
}

} // namespace

QString absolutePath(const QString& path, const QString& currentFolder)
{
    const QString native = pathtext::toNative(path);
    if (native.isEmpty() || pathtext::isAbsolute(native))
        return native;
    return pathtext::join(currentFolder, native);
}

QString outputDirectoryOf(const QString& outputFolder, const QString& currentFolder)
{
    // The root repair happens where folder and name meet: the same for every name.
    const QString probe =
        absolutePath(pathtext::joinRepaired(pathtext::toNative(outputFolder), QStringLiteral("x")),
                     currentFolder);
    return folderPart(probe);
}

namespace {

QString keptFolderBase(const QString& base, const QString& currentFolder)
{
    if (base.isEmpty())
        return {};
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(absolutePath(base, currentFolder)));
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

QString pathUnderBase(const QString& source, const QString& base)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(source));
    if (!clean.startsWith(base) || clean.size() == base.size())
        return {};
    return QDir::toNativeSeparators(clean.mid(base.size()));
}

QString outsideBaseReason(const QString& base)
{
    return Text::tr("It is not inside the folder of --keep-folders, \"%1\", so it has no "
                    "place under the output folder.")
        .arg(pathbytes::displayed(QDir::toNativeSeparators(base)));
}

} // namespace

WritePlan planWrite(const QStringList& rows, const QString& outputFolder,
                    const QString& keepFoldersBase)
{
    WritePlan plan;
    plan.jobs.reserve(rows.size());
    const QString current = fileops::currentFolder();
    plan.outputDirectory = outputDirectoryOf(outputFolder, current);
    const QString base = keptFolderBase(keepFoldersBase, current);
    for (int i = 0; i < rows.size(); ++i) {
        const QString& row = rows.at(i);
        WriteJob job;
        job.index = i;
        job.name = FileNameFromPath(row);
        job.source = absolutePath(row, current);
        job.output = plan.outputDirectory + job.name;
        // Copies of one name share the staging folder, kept folders or not:
        // one queue keeps them apart.
        job.groupKey = groupKeyOf(job.output);
        if (!base.isEmpty()) {
            const QString under = pathUnderBase(job.source, base);
            if (under.isEmpty())
                job.refusal = outsideBaseReason(base);
            else
                job.output = plan.outputDirectory + under;
        }
        job.alone = job.name.contains(QLatin1Char('%'));
        job.stagedName = job.alone ? stagedNameFor(job) : job.name;
        job.ownProcess = !exiftoolargs::fitsOnLine(job.source);
        plan.jobs << job;
    }
    return plan;
}

QString outputArgument(const QString& stagingName, const WriteJob* alone)
{
    return QStringLiteral("./") + stagingName + QLatin1Char('/') +
           (alone ? alone->stagedName : QString());
}

QStringList writeArguments(const QString& outputArgument, const TagOption& tag,
                           const QString& value, bool keepDates, const QStringList& sources)
{
    QStringList arguments = exiftoolargs::commonArguments();
    arguments << QStringLiteral("-o") << outputArgument
              << tagArgument(tag, exiftoolargs::encodeValue(
                                      value, tag.storage == TagStorage::Utf16Le));
    if (keepDates)
        arguments << QStringLiteral("-P");
    return arguments + sources;
}

int defaultTimeLimitMs(qint64 sourceBytes)
{
    // A minute, plus ten seconds per megabyte: ExifTool copies about a
    // hundred megabytes a second here.
    const qint64 ms = 60'000 + sourceBytes / (1024 * 1024) * 10'000;
    return int(qMin<qint64>(ms, 24 * 3600 * 1000));
}

} // namespace bw
