#include "tests/support/toolfixtures.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

namespace bw::test {

bool writeJpeg(const QString& path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, "JPG", 90);
}

QString exifTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

QByteArray runExifTool(const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(exifTool(), arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

QString decodeLenientUtf8(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = uchar(bytes.at(i));
        int length = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
        length = int(qMin<qsizetype>(length, bytes.size() - i));
        char32_t code = length == 1 ? b : b & (0x7f >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (uchar(bytes.at(i + k)) & 0x3f);
        if (code > 0xffff)
            text += QString::fromUcs4(&code, 1);
        else
            text += QChar(char16_t(code));
        i += length;
    }
    return text;
}

QJsonObject readTags(const QString& file, const QStringList& tags)
{
    // With -b, a value that is not valid UTF-8 comes as "base64:...".
    QStringList arguments{QStringLiteral("-j"), QStringLiteral("-b")};
    for (const QString& tag : tags)
        arguments << QLatin1Char('-') + tag;
    arguments << file;
    const QJsonArray array = QJsonDocument::fromJson(runExifTool(arguments)).array();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

QString readTag(const QString& file, const QString& tag)
{
    const QJsonValue value = readTags(file, {tag}).value(tag);
    if (value.isDouble())
        return QString::number(value.toDouble());
    const QString text = value.toString();
    if (text.startsWith(QLatin1String("base64:")))
        return decodeLenientUtf8(QByteArray::fromBase64(text.mid(7).toLatin1()));
    return text;
}

RunRecord runBatch(const BatchRequest& request, BatchOptions options, int timeoutMs)
{
    if (options.program.isEmpty())
        options.program = exifTool();
    RunRecord record;
    BatchRun run(options);
    QObject::connect(&run, &BatchRun::fileFinished,
                     [&record](const FileResult& result) { record.results << result; });
    QObject::connect(&run, &BatchRun::progress,
                     [&record](int finished, int) { record.progress << finished; });
    QObject::connect(&run, &BatchRun::finished, [&record](const BatchSummary& summary) {
        record.summary = summary;
        record.finished = true;
    });
    if (!run.start(request))
        return record;
    QSignalSpy spy(&run, &BatchRun::finished);
    if (!record.finished)
        spy.wait(timeoutMs);
    return record;
}

QHash<QString, QByteArray> snapshotFiles(const QString& folder)
{
    QHash<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readBytes(path));
    }
    return files;
}

} // namespace bw::test
