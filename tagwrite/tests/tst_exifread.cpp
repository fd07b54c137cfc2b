#include "fuzz/exifprobe.h"
#include "tagwrite/copycheck.h"
#include "tagwrite/batchrun.h"
#include "exiftool/exiftoolargs.h"
#include "tagtable/tagtable.h"
#include "tests/support/toolfixtures.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace bw;
using namespace bw::test;

// The own EXIF reader on the ISO media kinds (HEIC, AVIF, JPEG XL), on
// pictures made here and written by the real ExifTool, and on hostile input.
class TestExifRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void isoVerdicts_data();
    void isoVerdicts();
    void heicRunSendsNoReadBack();
    void everyTagAgreesWithPlainExifTool_data();
    void everyTagAgreesWithPlainExifTool();
    void hostileInputIsBounded();
    void fuzzCorpusReplays();

private:
    QString picture(const QString& kind);
    QTemporaryDir m_dir;
};

namespace {

// The real ExifTool behind a script that keeps every command it is sent in
// `log`; empty when it could not be made.
QString loggingExifTool(const QString& folder, const QString& log)
{
    const QString tool = folder + "/exiftool";
    const bool made =
        writeFile(tool, "#!/bin/sh\ntee -a '" + log.toUtf8() + "' | exec '" +
                            exifTool().toUtf8() + "' \"$@\"\n") &&
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return made ? tool : QString();
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// A small picture of the kind, made by the tools Debian ships for it.
QString TestExifRead::picture(const QString& kind)
{
    const QString png = m_dir.filePath("base.png");
    const QString path = m_dir.filePath("base." + kind);
    if (QFileInfo::exists(path))
        return path;
    if (!QFileInfo::exists(png))
        QImage(QSize(64, 48), QImage::Format_RGB32).save(png, "PNG");
    if (kind == "jpg")
        writeJpeg(path, {64, 48});
    else if (kind == "tif" || kind == "webp" || kind == "jp2" || kind == "gif")
        run("convert", {png, path});
    else if (kind == "heic")
        run("heif-enc", {"-q", "50", png, "-o", path});
    else if (kind == "avif")
        run("convert", {png, path}); // heif-enc's AVIF encoder fails on Debian 12
    else if (kind == "jxl") {
        // Debian 12's ImageMagick has no JPEG XL writer: cjxl (libjxl-tools)
        // makes a container from a JPEG.
        const QString jpeg = m_dir.filePath("base.jpg");
        writeJpeg(jpeg, {64, 48});
        run("cjxl", {jpeg, path});
    }
    return path;
}

void TestExifRead::initTestCase()
{
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
    for (const char* tool : {"heif-enc", "convert", "cjxl"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
}

void TestExifRead::isoVerdicts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("written"); // by ExifTool into the copy
    QTest::addColumn<QString>("edited");  // then into the copy by hand; "-" for nothing
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("result");

    const int good = int(CopyVerdict::Result::Good);
    const int bad = int(CopyVerdict::Result::Bad);
    const QString edges = QString::fromUtf8("  \xf0\x9f\x98\x80 two  spaces after  ");
    QTest::newRow("HEIC, Windows field") << "heic" << "Title" << edges << "-" << edges << good;
    QTest::newRow("HEIC, EXIF field") << "heic" << "Artist" << edges << "-" << edges << good;
    QTest::newRow("HEIC, a date in the EXIF sub-IFD")
        << "heic" << "Date and Time (original)" << "2013:11:07 14:30:00.25+01:00" << "-"
        << "2013:11:07 14:30:00.25+01:00" << good;
    QTest::newRow("HEIC, another value after the write")
        << "heic" << "Title" << "Trip" << "Other" << "Trip" << bad;
    // ExifTool leaves an EXIF item of no length, which the format reads as "all the rest".
    QTest::newRow("HEIC, removed") << "heic" << "Artist" << "" << "-" << ""
                                   << int(CopyVerdict::Result::AskExifTool);
    QTest::newRow("HEIC, not removed") << "heic" << "Artist" << "me" << "-" << "" << bad;
    QTest::newRow("AVIF, Windows field") << "avif" << "Keywords" << "a; b" << "-" << "a; b"
                                         << good;
    QTest::newRow("AVIF, another value") << "avif" << "Software" << "x" << "-" << "y" << bad;
    QTest::newRow("JPEG XL, EXIF field") << "jxl" << "Camera Model" << "B1" << "-" << "B1"
                                         << good;
    QTest::newRow("JPEG XL, another value after the write")
        << "jxl" << "Comment" << "one" << "two" << "one" << bad;
    QTest::newRow("JPEG XL, compressed EXIF box")
        << "jxl" << "Title" << "Trip" << "brob" << "Trip" << int(CopyVerdict::Result::AskExifTool);
}

void TestExifRead::isoVerdicts()
{
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(QString, written);
    QFETCH(QString, edited);
    QFETCH(QString, asked);
    QFETCH(int, result);
    const TagOption& tag = *findTagOption(label);
    const bool utf16 = tag.storage == TagStorage::Utf16Le;

    const QString folder = m_dir.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    const QString source = folder + "/source." + kind;
    QVERIFY(QFile::copy(picture(kind), source));
    if (asked.isEmpty()) // a tag there is to remove
        runExifTool({"-overwrite_original", "-Artist=before", source});
    const QString copy = folder + "/copy." + kind;
    runExifTool({"-E", "-o", copy, tagArgument(tag, exiftoolargs::encodeValue(written, utf16)),
                 source});
    QVERIFY2(QFileInfo::exists(copy), "ExifTool made no copy");
    if (edited == "brob") {
        // The EXIF box as a Brotli-compressed box: its contents need not be real.
        QByteArray bytes = readBytes(copy);
        const qsizetype at = bytes.indexOf("Exif\0\0\0\x06", 0) - 4;
        QVERIFY(at > 0);
        bytes.replace(at + 4, 4, "brob");
        bytes.replace(at + 8, 4, "Exif");
        QVERIFY(writeFile(copy, bytes));
    } else if (edited != "-") {
        runExifTool({"-E", "-overwrite_original",
                     tagArgument(tag, exiftoolargs::encodeValue(edited, utf16)), copy});
    }
    const CopyVerdict verdict = checkCopy(source, copy, tag, asked);
    QVERIFY2(int(verdict.result) == result, qPrintable(verdict.reason));
}

// The whole run on HEIC pictures, through ExifTool behind a script that keeps
// every command it is sent: each copy is judged by the own reader.
void TestExifRead::heicRunSendsNoReadBack()
{
    const QString folder = m_dir.filePath("run");
    QVERIFY(QDir().mkpath(folder + "/in"));
    QStringList rows;
    for (int i = 0; i < 3; ++i) {
        rows << folder + QStringLiteral("/in/IMG_%1.heic").arg(i);
        QVERIFY(QFile::copy(picture("heic"), rows.last()));
    }
    const QString log = folder + "/commands.log";
    const QString tool = loggingExifTool(folder, log);
    QVERIFY(!tool.isEmpty());

    BatchOptions options;
    options.program = tool;
    const RunRecord record = runBatch({rows, "Title", "Trip", folder + "/out"}, options);
    QVERIFY(record.finished);
    QCOMPARE(record.summary.written, 3);
    QCOMPARE(readTag(folder + "/out/IMG_0.heic", "XPTitle"), QString("Trip"));
    const QByteArray commands = readBytes(log);
    QVERIFY2(commands.contains("-XPTitle="), commands.constData());
    QVERIFY2(!commands.contains("\n-b\n"), commands.constData());
}

namespace {

// Every group's value of the tag in each file, as `exiftool -G1 -a -b` names them.
QList<QJsonObject> everyGroup(const QStringList& files, const char* tag)
{
    const QJsonArray array =
        QJsonDocument::fromJson(
            runExifTool(QStringList{"-j", "-b", "-G1", "-a", QString("-") + tag} + files))
            .array();
    QList<QJsonObject> groups;
    for (const QJsonValue& entry : array) {
        groups << entry.toObject();
        groups.last().remove("SourceFile");
    }
    return groups;
}

} // namespace

void TestExifRead::everyTagAgreesWithPlainExifTool_data()
{
    QTest::addColumn<QString>("key");
    for (const QString& key : tagKeys())
        QTest::newRow(qPrintable(key)) << key;
}

// Each tag into every kind ExifTool writes, by a run and by plain ExifTool
// side by side: the run writes a copy exactly where plain ExifTool's copy
// holds the tag, in the same groups with the same value, and fails where
// plain ExifTool writes nothing. Only a GIF's XMP is read back by ExifTool.
void TestExifRead::everyTagAgreesWithPlainExifTool()
{
    QFETCH(QString, key);
    const TagOption& tag = *findTagOption(key);
    // Beyond Latin-1, and ending in white space that readers like to trim.
    const QString value = tag.isDate ? QString("2013:11:07 14:30:00.25+01:00")
                                     : QString::fromUtf8("Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac \t");
    const QString folder = m_dir.filePath("agree-" + QString::number(tagKeys().indexOf(key)));
    QVERIFY(QDir().mkpath(folder + "/in") && QDir().mkpath(folder + "/plain"));
    const QStringList kinds{"jpg", "tif", "png", "webp", "heic", "avif", "jxl", "jp2", "gif"};
    QStringList rows;
    QStringList plainCopies;
    for (const QString& kind : kinds) {
        rows << folder + "/in/picture." + kind;
        plainCopies << folder + "/plain/picture." + kind;
        QVERIFY2(QFile::copy(picture(kind), rows.last()), qPrintable(kind));
    }
    QCOMPARE(everyGroup(rows, tag.tag), QList<QJsonObject>(kinds.size()));

    const QString log = folder + "/commands.log";
    const QString tool = loggingExifTool(folder, log);
    QVERIFY(!tool.isEmpty());
    BatchOptions options;
    options.program = tool;
    const RunRecord record = runBatch({rows, key, value, folder + "/out"}, options);
    QVERIFY(record.finished);
    runExifTool(QStringList{"-E", "-o", folder + "/plain/",
                            tagArgument(tag, exiftoolargs::encodeValue(
                                                 value, tag.storage == TagStorage::Utf16Le))} +
                rows);

    const QList<QJsonObject> plain = everyGroup(plainCopies, tag.tag);
    QCOMPARE(plain.size(), kinds.size());
    QStringList written;
    for (const FileResult& result : record.results) {
        const QString kind = kinds.at(result.index);
        const QJsonObject& expected = plain.at(result.index);
        QVERIFY2(result.written == !expected.isEmpty(),
                 qPrintable(kind + ": " + result.reason + " / plain ExifTool wrote " +
                            QJsonDocument(expected).toJson(QJsonDocument::Compact)));
        if (result.written)
            written << result.output;
    }
    QCOMPARE(record.results.size(), kinds.size());
    QList<QJsonObject> expected;
    for (const QJsonObject& groups : plain) {
        if (!groups.isEmpty())
            expected << groups;
    }
    // The results come as they finish; the kinds in list order.
    QStringList order;
    for (const QString& kind : kinds)
        order << folder + "/out/picture." + kind;
    std::sort(written.begin(), written.end(),
              [&](const QString& a, const QString& b) { return order.indexOf(a) < order.indexOf(b); });
    QCOMPARE(everyGroup(written, tag.tag), expected);
    // Read-backs name the copies after "-b": none but a GIF.
    const QList<QByteArray> lines = readBytes(log).split('\n');
    for (qsizetype i = lines.indexOf("-b"); i >= 0; i = lines.indexOf("-b", i + 1)) {
        for (qsizetype k = i + 3; k < lines.size() && !lines.at(k).startsWith("-"); ++k)
            QVERIFY2(lines.at(k).endsWith(".gif"), lines.at(k).constData());
    }
}

// Walks that would take millions of steps give up early and leave the
// verdict to ExifTool; nothing is read past the end.
void TestExifRead::hostileInputIsBounded()
{
    using namespace bw::exifread;
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 70000; ++i)
        png += QByteArray("\0\0\0\0abcd\0\0\0\0", 12);
    QByteArray heic = QByteArray("\0\0\0\x10" "ftypheic\0\0\0\0", 16);
    for (int i = 0; i < 20000; ++i)
        heic += QByteArray("\0\0\0\x08" "free", 8);
    // An iloc of 65535 items of 65535 empty extents each, as far as its bytes go.
    QByteArray iloc = QByteArray("\0\0\0\x2c" "iloc\0\0\0\0\0\0\xff\xff", 16);
    for (int i = 0; i < 4; ++i)
        iloc += QByteArray("\0\x09\0\0\xff\xff", 6);
    const QByteArray infe = QByteArray("\0\0\0\x16" "iinf\0\0\0\0\0\x01"
                                       "\0\0\0\x15" "infe\x02\0\0\0\0\x09\0\0Exif\0", 33);
    QByteArray meta = QByteArray("\0\0\0\0meta\0\0\0\0", 12) + infe + iloc;
    qToBigEndian<quint32>(quint32(meta.size()), meta.data());
    const QByteArray ilocHeic = QByteArray("\0\0\0\x10" "ftypavif\0\0\0\0", 16) + meta;

    for (const QByteArray& bytes : {png, heic, ilocHeic}) {
        QByteArray data = bytes;
        QBuffer file(&data);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Exif exif = readExif(file, kindOf(data.left(kHeadBytes)));
        QVERIFY(exif.askTool || !exif.readable);
        QVERIFY(exif.tiff.isEmpty());
    }
}

// Every input the fuzzer kept, read again with the ordinary build.
void TestExifRead::fuzzCorpusReplays()
{
    const QString corpus = qEnvironmentVariable("BRINDLEWICK_SOURCE_DIR") + "/fuzz/corpus";
    QDirIterator files(corpus, QDir::Files);
    int replayed = 0;
    int tagsFound = 0;
    while (files.hasNext()) {
        tagsFound += bw::fuzz::probeExifReader(readBytes(files.next()));
        ++replayed;
    }
    QVERIFY2(replayed > 100, qPrintable(corpus));
    QVERIFY(tagsFound > 0);
}

QTEST_GUILESS_MAIN(TestExifRead)
#include "tst_exifread.moc"
