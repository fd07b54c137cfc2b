/*
 * Asks ExifTool, once before a run, whether it will write the tags the table does not know. It
 * hands them over with a file name that does not exist and looks for the first warning ExifTool
 * prints. tagArguments builds the -E assignments, and exiftoolargs::processArguments turns them
 * into the command line, possibly with bytes for ExifTool's input.
 */
#include "tagwrite/tagprobe.h"

#include "exiftool/exiftoolargs.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUuid>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::TagProbe)
};

} // namespace

QString exifToolRefusal(const QString& program, const TagSet& tags)
{
    TagSet named;
    for (const WrittenTag& tag : tags) {
        if (!tag.option)
            named.push_back(tag);
    }
    // Tags with a table row are not asked about; with none left there is nothing to refuse.
    if (named.empty())
        return {};
    // A fresh UUID keeps the name from matching any real file.
    const QString nowhere = QDir::temp().filePath(
        QStringLiteral("brindlewick-no-such-file-%1.jpg")
            .arg(QUuid::createUuid().toString(QUuid::Id128)));
    QByteArray input;
    const QStringList arguments = exiftoolargs::processArguments(
        QStringList{QStringLiteral("-E")} + tagArguments(named) + QStringList{nowhere}, &input);
    QProcess process;
    // Warnings may come on either stream; merged, one read sees them all.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return Text::tr("ExifTool could not be asked whether it can write %1: %2")
            .arg(named.front().name, process.errorString());
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return Text::tr("ExifTool did not say whether it can write %1.").arg(named.front().name);
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QString text =
            exiftoolargs::decodeEntities(QString::fromUtf8(line).trimmed());
        if (text.startsWith(QLatin1String("Warning:")))
            return Text::tr("ExifTool cannot write this: %1").arg(text.mid(8).trimmed());
    }
    return {};
}

} // namespace bw
