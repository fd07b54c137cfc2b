#include "tagwrite/batchrun.h"
#include "tests/support/files.h"
#include "tests/support/originals.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

// Several tags in one run, into one copy a file: each checked before
// anything is written and verified after, with the real ExifTool.
class TestSeveralTags : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void everyTagInOneCopy_data();
    void everyTagInOneCopy();
    void aBadTagIsNamed_data();
    void aBadTagIsNamed();

private:
    QTemporaryDir m_dir;
    QString m_src;
    QString m_out;
    QStringList m_pictures; // JPEG, PNG, HEIC
};

void TestSeveralTags::initTestCase()
{
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
    const QString png = m_dir.filePath("base.png");
    QVERIFY(QImage(QSize(64, 48), QImage::Format_RGB32).save(png, "PNG"));
    const QString jpeg = m_dir.filePath("base.jpg");
    QVERIFY(writeJpeg(jpeg, {64, 48}));
    const QString heic = m_dir.filePath("base.heic");
    QCOMPARE(QProcess::execute("heif-enc", {"-q", "50", png, "-o", heic}), 0);
    m_pictures = {jpeg, png, heic};
}

void TestSeveralTags::init()
{
    const QString folder = m_dir.filePath(QTest::currentDataTag() ? QTest::currentDataTag()
                                                                  : QTest::currentTestFunction());
    m_src = folder + "/in";
    m_out = folder + "/out";
    QVERIFY(QDir().mkpath(m_src));
}

void TestSeveralTags::everyTagInOneCopy_data()
{
    QTest::addColumn<QList<TagAssignment>>("more");
    // read back: ExifTool's name of each tag after the first, and its value
    QTest::addColumn<QStringList>("readBack");
    QTest::newRow("two labels and Copyright by ExifTool's name")
        << QList<TagAssignment>{{"Artist", "Ada Lovelace", false},
                                {"Copyright", "(c) 1843 A. Lovelace", true}}
        << QStringList{"Artist", "Ada Lovelace", "Copyright", "(c) 1843 A. Lovelace"};
    QTest::newRow("tags only ExifTool knows, by group")
        << QList<TagAssignment>{{"XMP-dc:Rights", "CC BY 4.0", true},
                                {"XMP-dc:Creator", "Ada", true},
                                {"Date and Time (original)", "1843:07:10 12:00:00", false}}
        << QStringList{"XMP-dc:Rights", "CC BY 4.0",        "XMP-dc:Creator",
                       "Ada",           "DateTimeOriginal", "1843:07:10 12:00:00"};
    // Typed as stored or as ExifTool prints it: either holds.
    QTest::newRow("numbers as typed")
        << QList<TagAssignment>{{"GPSAltitude", "100", true}, {"Orientation", "Rotate 90 CW", true}}
        << QStringList{"Orientation", "Rotate 90 CW"};
    // ExifTool's reader drops the space it wrote: the copy holds it all the same.
    QTest::newRow("an EXIF tag by group, ending in a space")
        << QList<TagAssignment>{{"EXIF:Copyright", "(c) Ada ", true}}
        << QStringList{"Copyright", "(c) Ada"};
}

void TestSeveralTags::everyTagInOneCopy()
{
    QFETCH(QList<TagAssignment>, more);
    QFETCH(QStringList, readBack);
    QStringList rows;
    for (const QString& picture : std::as_const(m_pictures)) {
        rows << m_src + "/picture." + QFileInfo(picture).suffix();
        QVERIFY(QFile::copy(picture, rows.last()));
    }
    Originals originals;
    originals.addFolder(m_src);
    BatchRequest request{rows, "Title", "Harbour 1843", m_out};
    request.moreTags = more;
    const RunRecord run = runBatch(request);
    QVERIFY2(run.check.ok(), qPrintable(run.check.message));
    QVERIFY(run.finished);
    for (const FileResult& result : run.results)
        QVERIFY2(result.written, qPrintable(result.source + ": " + result.reason));
    QCOMPARE(run.summary.written, 3);
    QCOMPARE(folderEntries(m_out).size(), 3);
    for (const FileResult& result : run.results) {
        QCOMPARE(readTag(result.output, "XPTitle"), QString("Harbour 1843"));
        for (qsizetype i = 0; i < readBack.size(); i += 2) {
            const QString& name = readBack.at(i);
            QCOMPARE(readTags(result.output, {name}).value(name.section(':', -1)).toString(),
                     readBack.at(i + 1));
        }
    }
    BW_VERIFY_ORIGINALS(originals);
}

void TestSeveralTags::aBadTagIsNamed_data()
{
    QTest::addColumn<QList<TagAssignment>>("more");
    QTest::addColumn<QString>("says"); // in the message or the reason, with the tag it names
    QTest::addColumn<QString>("kind"); // of the one file: "jpg" or "gif"
    QTest::addColumn<bool>("refused"); // before the run; else the file fails
    QTest::newRow("a date that is none")
        << QList<TagAssignment>{{"Copyright", "(c) Ada", true},
                                {"Date and Time Taken", "1843:02:30 12:00:00", false}}
        << "Date and Time Taken"
        << "jpg" << true;
    QTest::newRow("a name ExifTool does not know")
        << QList<TagAssignment>{{"Copyrite", "(c) Ada", true}} << "Copyrite"
        << "jpg" << true;
    QTest::newRow("a tag ExifTool cannot write")
        << QList<TagAssignment>{{"FileSize", "1", true}} << "FileSize"
        << "jpg" << true;
    QTest::newRow("a value the tag cannot take")
        << QList<TagAssignment>{{"ExifIFD:ExposureTime", "slow", true}} << "ExposureTime"
        << "jpg" << true;
    QTest::newRow("a NUL") << QList<TagAssignment>{{"XMP-dc:Rights", QString::fromUtf8("a\0b", 3),
                                                    true}}
                           << "XMP-dc:Rights: The value holds a NUL"
                           << "jpg" << true;
    QTest::newRow("one tag twice")
        << QList<TagAssignment>{{"artist", "again", true}} << "artist is given twice"
        << "jpg" << true;
    // Each would put the copy, or a link to it, elsewhere: never asked of ExifTool.
    QTest::newRow("the copy's name") << QList<TagAssignment>{{"FileName", "../escaped.jpg", true}}
                                     << "FileName is a tag of the file"
                                     << "jpg" << true;
    QTest::newRow("the copy's folder")
        << QList<TagAssignment>{{"System:Directory", "/tmp", true}} << "System:Directory is a tag"
        << "jpg" << true;
    QTest::newRow("a link") << QList<TagAssignment>{{"hardlink", "/tmp/x.jpg", true}}
                            << "hardlink is a tag of the file"
                            << "jpg" << true;
    QTest::newRow("every tag") << QList<TagAssignment>{{"XMP:All", "x", true}} << "XMP:All"
                               << "jpg" << true;
    QTest::newRow("a label that is none")
        << QList<TagAssignment>{{"Copyright notice", "x", false}} << "Copyright notice"
        << "jpg" << true;
    // A GIF holds the artist in its XMP but has no place for the Windows title.
    QTest::newRow("no place for it") << QList<TagAssignment>{{"Title", "Harbour", false}}
                                     << "Title: ExifTool copied the file without writing the tag"
                                     << "gif" << false;
    // The EXIF no longer fits one JPEG segment: the long value is to blame,
    // not the artist checked first.
    QTest::newRow("too long") << QList<TagAssignment>{{"Copyright", QString(70000, 'c'), true}}
                              << "Copyright: The value is too long"
                              << "jpg" << false;
}

// Every value is checked before the run starts: one bad value among good
// ones refuses it, naming that tag, and nothing is made. A tag that did not
// hold fails the file, naming the tag, and no copy is left.
void TestSeveralTags::aBadTagIsNamed()
{
    QFETCH(QList<TagAssignment>, more);
    QFETCH(QString, says);
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    const QString row = m_src + "/picture." + kind;
    QVERIFY(kind == "gif" ? writeGif(row) : QFile::copy(m_pictures.first(), row));
    BatchRequest request{{row}, "Artist", "Ada", m_out};
    request.moreTags = more;
    const RunRecord run = runBatch(request);
    QCOMPARE(run.check.ok(), !refused);
    const QString said = refused ? run.check.message : run.summary.failures.value(0).reason;
    QVERIFY2(said.contains(says), qPrintable(said));
    QCOMPARE(folderEntries(m_out), QStringList());
}

QTEST_GUILESS_MAIN(TestSeveralTags)
#include "tst_severaltags.moc"
