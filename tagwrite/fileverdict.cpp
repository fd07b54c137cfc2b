#include "tagwrite/fileverdict.h"

#include "frame/pathbytes.h"
#include "tagwrite/failurereasons.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::Preflight)
};

} // namespace

FileLook lookAt(const WriteJob& job)
{
    return {fileops::examine(job.source), fileops::linkStatus(job.output)};
}

bool outputHoldsFile(const WriteJob& job, const FileLook& look)
{
    if (!job.refusal.isEmpty())
        return false;
    return look.output.isFile || (look.output.isLink && fileops::status(job.output).isFile);
}

QString refusalBeforeWriting(const WriteJob& job, const FileLook& look)
{
    if (!job.refusal.isEmpty())
        return job.refusal;
    const fileops::Status& source = look.source.status;
    // ExifTool would say nothing of a path the system cannot take.
    for (const int error : {source.error, look.output.error}) {
        if (error == ENAMETOOLONG)
            return fileops::errorText(error) + QLatin1Char('.');
    }
    // Names that came through a decoding that loses bytes (a file dialog)
    // hold U+FFFD: the file meant may be another than the one of that name.
    if (job.source.contains(QChar::ReplacementCharacter)) {
        const QString folder = job.source.left(job.source.size() - job.name.size());
        int alike = 0;
        for (const QString& name : fileops::entryNames(folder))
            alike += pathbytes::displayed(name) == job.name ? 1 : 0;
        if (alike > 1 || (alike == 1 && !source.exists))
            return notValidTextReason();
    }
    // Said before ExifTool is asked, with the system's words: ExifTool's own
    // ("Error opening file") never says why.
    if (!source.exists)
        return fileops::errorText(source.error) + QLatin1Char('.');
    if (source.isDir)
        return notAFileReason();
    // A pipe, device or socket would stall ExifTool's batch (and /dev/stdin
    // is ExifTool's own command pipe): only regular files are handed over.
    if (!source.isFile)
        return notARegularFileReason();
    if (look.source.readError != 0)
        return Text::tr("It cannot be read: %1.").arg(fileops::errorText(look.source.readError));
    // ExifTool would write into a folder of that name, or through a link.
    if (look.output.exists) {
        const bool isTheSource = QDir::cleanPath(job.output) == QDir::cleanPath(job.source) &&
                                 fileops::status(job.output).exists;
        return alreadyExistsReason(pathbytes::displayed(job.output),
                                   pathbytes::displayed(job.source), isTheSource);
    }
    // Arguments of a process are passed in Qt's own encoding, which is not exact.
    if (job.ownProcess && !pathbytes::isValidText(job.source))
        return notValidTextReason();
    return {};
}

qsizetype outputsHeld(const QStringList& rows, const QString& outputFolder)
{
    qsizetype held = 0;
    for (const WriteJob& job : planWrite(rows, outputFolder).jobs) {
        FileLook look;
        look.output = fileops::linkStatus(job.output);
        held += outputHoldsFile(job, look) ? 1 : 0;
    }
    return held;
}

} // namespace bw
