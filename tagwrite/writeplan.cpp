#include "tagwrite/writeplan.h"

#include "frame/fileops.h"
#include "frame/helpers.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"
#include "exiftool/exiftoolargs.h"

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

QString WriteJobs::name(qsizetype index) const
{
    return FileNameFromPath(m_rows.at(index));
}

QString WriteJobs::groupKey(qsizetype index) const
{
    // Copies of one name share the staging folder, kept folders or not:
    // one queue keeps them apart.
    return groupKeyOf(m_outputDirectory + name(index));
}

WriteJob WriteJobs::at(qsizetype index) const
{
    WriteJob job;
    job.index = int(index);
    job.name = name(index);
    job.source = absolutePath(m_rows.at(index), m_currentFolder);
    job.output = m_outputDirectory + job.name;
    if (!m_base.isEmpty()) {
        const QString under = pathUnderBase(job.source, m_base);
        if (under.isEmpty())
            job.refusal = m_refusal;
        else
            job.output = m_outputDirectory + under;
    }
    job.alone = alone(index);
    job.stagedName = job.alone ? stagedNameFor(job) : job.name;
    job.ownProcess = ownProcess(index);
    return job;
}

WritePlan planWrite(const QStringList& rows, const QString& outputFolder,
                    const QString& keepFoldersBase)
{
    WritePlan plan;
    WriteJobs& jobs = plan.jobs;
    jobs.m_rows = rows;
    jobs.m_currentFolder = fileops::currentFolder();
    plan.outputDirectory = outputDirectoryOf(outputFolder, jobs.m_currentFolder);
    jobs.m_outputDirectory = plan.outputDirectory;
    jobs.m_base = keptFolderBase(keepFoldersBase, jobs.m_currentFolder);
    if (!jobs.m_base.isEmpty())
        jobs.m_refusal = outsideBaseReason(jobs.m_base);
    jobs.m_flags.reserve(size_t(rows.size()));
    for (const QString& row : rows) {
        quint8 flags = 0;
        if (FileNameFromPath(row).contains(QLatin1Char('%')))
            flags |= WriteJobs::kAlone;
        if (!exiftoolargs::fitsOnLine(absolutePath(row, jobs.m_currentFolder)))
            flags |= WriteJobs::kOwnProcess;
        jobs.m_flags.push_back(flags);
    }
    return plan;
}

QString outputArgument(const QString& stagingName, const WriteJob* alone)
{
    return QStringLiteral("./") + stagingName + QLatin1Char('/') +
           (alone ? alone->stagedName : QString());
}

QStringList writeArguments(const QString& outputArgument, const QStringList& tagArguments,
                           bool keepDates, const QStringList& sources)
{
    QStringList arguments = exiftoolargs::commonArguments();
    arguments << QStringLiteral("-o") << outputArgument << tagArguments;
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
