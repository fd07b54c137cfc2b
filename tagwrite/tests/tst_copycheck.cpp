/*
 * Checks checkCopy and judgeReadBack, the tests a copy must pass before it takes its name. Qt runs
 * initTestCase once before the other slots, and every test here needs ExifTool. Each verdicts row
 * builds a source of one kind under its own subfolder, has ExifTool write the tag into a copy or
 * copies the file unchanged, may damage the copy, then compares the verdict's result and reason
 * with the row. everyTagIsFoundWhereExifToolWritesIt repeats the write and the check for every tag
 * in the table on a JPEG. readBackAllowsForExifToolsReader feeds judgeReadBack the bytes that
 * `exiftool -b` would print, with no file involved.
 */
#include "tagwrite/copycheck.h"
#include "tagwrite/tagplace.h"
#include "exiftool/exiftoolargs.h"
#include "tagtable/tagtable.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

// The checks a copy passes before it takes its name, on copies that the real
// ExifTool made, and some that it would never make on purpose.
class TestCopyCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void verdicts_data();
    void verdicts();
    void everyTagIsFoundWhereExifToolWritesIt_data();
    void everyTagIsFoundWhereExifToolWritesIt();
    void readBackAllowsForExifToolsReader_data();
    void readBackAllowsForExifToolsReader();

private:
    // Shared by every test in the class; each verdicts row works in a subfolder named after its
    // data tag, and every tag check uses file names that contain the tag.
    QTemporaryDir m_dir;
};

namespace {

// A 1 x 1 grey TIFF, little-endian, written by hand: Qt may have no TIFF writer.
QByteArray tinyTiff()
{
    // Byte order mark and magic number, then the offset of the first directory, 8, which is where
    // the entry count is appended next.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    // Each row is tag, type, count and value, written as one 12-byte directory entry.
    const quint16 entries[][4] = {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 1, 8},
                                  {259, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, 0},
                                  {277, 3, 1, 1}, {278, 3, 1, 1}, {279, 4, 1, 1}};
    const int count = int(sizeof entries / sizeof entries[0]);
    // The pixel byte follows the 8-byte header, the 2-byte count, 9 entries of 12 bytes and the
    // 4-byte next-directory offset: 8 + 2 + 108 + 4 = 122.
    const quint32 pixel = 8 + 2 + 12 * count + 4;
    // Low byte first, matching the little-endian byte order that the header declares.
    auto put16 = [&tiff](quint16 v) { tiff += char(v & 0xff), tiff += char(v >> 8); };
    auto put32 = [&](quint32 v) { put16(quint16(v & 0xffff)), put16(quint16(v >> 16)); };
    put16(quint16(count));
    for (const auto& e : entries) {
        put16(e[0]);
        put16(e[1]);
        put32(e[2]);
        // Tag 273 gets the computed offset 122. Other values, written as 32 bits, land in the
        // first bytes of the 4-byte field with zeros after them.
        put32(e[0] == 273 ? pixel : e[3]);
    }
    put32(0);
    // The single pixel byte, at offset 122.
    return tiff + '\x80';
}

} // namespace

void TestCopyCheck::initTestCase()
{
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
}

void TestCopyCheck::verdicts_data()
{
    QTest::addColumn<QString>("sourceKind"); // jpeg, photo, tiff, png, gif, empty
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("written");    // what ExifTool is told to write; "-" copies as is
    QTest::addColumn<QString>("asked");      // the value the check expects
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("says");

    const int good = int(CopyVerdict::Result::Good);
    const int bad = int(CopyVerdict::Result::Bad);
    // Leading and trailing double spaces, a double space inside, and an emoji that needs a
    // surrogate pair in UTF-16.
    const QString edges = QString::fromUtf8("  \xf0\x9f\x98\x80 two  spaces after  ");
    QTest::newRow("the value asked") << "jpeg" << "Title" << "Trip" << "Trip" << good << "";
    // ExifTool's own reader would drop the trailing spaces and split the emoji.
    QTest::newRow("edges kept, Windows field") << "jpeg" << "Comment" << edges << edges << good << "";
    QTest::newRow("edges kept, EXIF field") << "jpeg" << "Artist" << edges << edges << good << "";
    QTest::newRow("another value") << "jpeg" << "Title" << "other" << "Trip" << bad
                                   << "it holds \"other\"";
    // The copy is made unchanged, so the asked Title is absent; no reason text is required.
    QTest::newRow("no tag at all") << "jpeg" << "Title" << "-" << "Trip" << bad << "";
    // An empty written and asked value means removal. The source first gets Artist=before, so the
    // check sees a tag actually removed.
    QTest::newRow("removed") << "jpeg" << "Artist" << "" << "" << good << "";
    QTest::newRow("not removed") << "jpeg" << "Artist" << "someone" << "" << bad << "did not remove";
    QTest::newRow("a date with fraction and zone")
        << "jpeg" << "Date and Time (original)" << "2013:11:07 14:30:00.25+01:00"
        << "2013:11:07 14:30:00.25+01:00" << good << "";
    // A date keeps only its date and time, so the trailing words are lost and the stored value
    // differs from the one asked.
    QTest::newRow("a date cut short") << "jpeg" << "Date and Time Taken"
                                      << "2013:11:07 14:30:00 and words"
                                      << "2013:11:07 14:30:00 and words" << bad << "it holds";
    // This row's copy loses its last 100 bytes after the write, so the check must find it
    // incomplete.
    QTest::newRow("cut short") << "photo" << "Title" << "Trip" << "Trip" << bad << "not whole";
    QTest::newRow("TIFF") << "tiff" << "Software" << "Brindlewick" << "Brindlewick" << good << "";
    QTest::newRow("PNG") << "png" << "Title" << "Trip" << "Trip" << good << "";
    QTest::newRow("GIF: its XMP is ExifTool's to read")
        << "gif" << "Artist" << "Trip" << "Trip" << int(CopyVerdict::Result::AskExifTool) << "";
    QTest::newRow("GIF: no place for a Windows field")
        << "gif" << "Title" << "Trip" << "-" << bad << "";
    // ExifTool writes these four into PNG text chunks, Latin-1 or UTF-8, and
    // the date taken into the time chunk.
    QTest::newRow("PNG text") << "png" << "Equipment Make" << "Trip" << "Trip" << good << "";
    QTest::newRow("PNG text beyond Latin-1")
        << "png" << "Artist" << "Zo\u00eb \u65e5\u672c" << "Zo\u00eb \u65e5\u672c" << good << "";
    QTest::newRow("PNG text, trailing white space kept")
        << "png" << "Software" << "ab\t\n" << "ab\t\n" << good << "";
    QTest::newRow("PNG text, another value")
        << "png" << "Camera Model" << "A1" << "A2" << bad << "it holds \"A1\"";
    QTest::newRow("PNG text, removed") << "png" << "Artist" << "" << "" << good << "";
    // Expected Good although written and asked differ after the seconds, while the row below with
    // another day is Bad.
    QTest::newRow("PNG time")
        << "png" << "Date and Time Taken" << "2013:11:07 14:30:00+01:00"
        << "2013:11:07 14:30:00.5" << good << "";
    QTest::newRow("PNG time, another date")
        << "png" << "Date and Time Taken" << "2013:11:07 14:30:00" << "2014:11:07 14:30:00" << bad
        << "it holds \"2013:11:07 14:30:00\"";
    QTest::newRow("PNG text of a date")
        << "png" << "Date and Time (digitized)" << "2013:11:07 14:30:00.25-03:30"
        << "2013:11:07 14:30:00.25-03:30" << good << "";
    QTest::newRow("JPEG 2000") << "jp2" << "Software" << "ab\r\n" << "ab\r\n" << good << "";
    QTest::newRow("JPEG 2000, another value")
        << "jp2" << "Title" << "one" << "two" << bad << "it holds \"one\"";
    // The source is an empty .part file, so ExifTool's copy holds metadata but no picture.
    QTest::newRow("metadata only, of an empty file")
        << "empty" << "Title" << "Trip" << "Trip" << bad << "there is no picture";
}

void TestCopyCheck::verdicts()
{
    QFETCH(QString, sourceKind);
    QFETCH(QString, label);
    QFETCH(QString, written);
    QFETCH(QString, asked);
    QFETCH(int, result);
    QFETCH(QString, says);
    // The label must name an entry of the tag table; the result of findTagOption is dereferenced
    // without a check.
    const TagOption& tag = *findTagOption(label);

    const QString folder = m_dir.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    // Only the empty kind changes its extension, to .part; every other kind uses its own name as
    // the extension.
    const QString source = folder + "/source." + (sourceKind == "empty" ? "part" : sourceKind);
    if (sourceKind == "jpeg")
        QVERIFY(writeJpeg(source, {64, 48}));
    else if (sourceKind == "photo")
        QVERIFY(writePhoto(source));
    else if (sourceKind == "png")
        QVERIFY(QImage(QSize(8, 8), QImage::Format_RGB32).save(source, "PNG"));
    else if (sourceKind == "tiff")
        QVERIFY(writeFile(source, tinyTiff()));
    else if (sourceKind == "jp2")
        QVERIFY(QImage(QSize(8, 8), QImage::Format_RGB32).save(source + ".png", "PNG") &&
                QProcess::execute("convert", {source + ".png", source}) == 0);
    else if (sourceKind == "gif")
        QVERIFY(writeGif(source));
    else
        QVERIFY(touch(source));
    if (label == "Artist" && asked.isEmpty()) // a tag there is to remove
        runExifTool({"-overwrite_original", "-Artist=before", source});

    // section('.', -1) takes the text after the last dot, so source.part gives copy.part and
    // source.jpeg gives copy.jpeg.
    const QString copy = folder + "/copy." + source.section('.', -1);
    if (written == "-") {
        QVERIFY(QFile::copy(source, copy));
    } else {
        const QString value =
            exiftoolargs::encodeValue(written, tag.storage == TagStorage::Utf16Le);
        runExifTool({"-E", "-o", copy, tagArgument(tag, value), source});
    }
    QVERIFY2(QFileInfo::exists(copy), "ExifTool made no copy");
    // Only the "cut short" row damages its copy, after ExifTool has written it.
    if (QByteArray(QTest::currentDataTag()) == "cut short")
        QVERIFY(writeFile(copy, readBytes(copy).chopped(100)));

    const CopyVerdict verdict = checkCopy(source, copy, tag, asked);
    QCOMPARE(int(verdict.result), result);
    // A row with an empty says accepts any reason, since every string contains the empty string.
    QVERIFY2(verdict.reason.contains(says), qPrintable(verdict.reason));
}

void TestCopyCheck::everyTagIsFoundWhereExifToolWritesIt_data()
{
    QTest::addColumn<QString>("label");
    // One row per table entry, named by its tag and carrying the key that findTagOption looks up.
    for (const TagOption& option : tagOptions())
        QTest::newRow(option.tag) << QString(option.key);
}

// The table's place, storage and date flag of each tag against what the real
// ExifTool writes: a date keeps only its date and time, other text is verbatim.
void TestCopyCheck::everyTagIsFoundWhereExifToolWritesIt()
{
    QFETCH(QString, label);
    const TagOption& tag = *findTagOption(label);
    QString value = QStringLiteral("2013:11:07 14:30:00.25+01:00");
    // Non-date tags get a space and a letter beyond ASCII appended, so both the white space and
    // the encoding are tested.
    if (!tag.isDate)
        value += QString::fromUtf8(" \xc3\xa9");
    const QString source = m_dir.filePath(QStringLiteral("each-%1.jpg").arg(tag.tag));
    const QString copy = m_dir.filePath(QStringLiteral("each-%1-copy.jpg").arg(tag.tag));
    QVERIFY(writeJpeg(source));
    // The value is passed without encodeValue and without -E, unlike the verdicts rows.
    runExifTool({"-o", copy, tagArgument(tag, value), source});
    QVERIFY2(QFileInfo::exists(copy), "ExifTool made no copy");
    const CopyVerdict verdict = checkCopy(source, copy, tag, value);
    // The reason is printed on failure, telling which place or value the check did not find.
    QVERIFY2(verdict.result == CopyVerdict::Result::Good, qPrintable(verdict.reason));
}

void TestCopyCheck::readBackAllowsForExifToolsReader_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("xmp"); // read back from a GIF's XMP, else from EXIF
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QByteArray>("printed"); // by exiftool -b; "-" for nothing
    QTest::addColumn<bool>("good");
    // U+1F600 as two separately encoded surrogates, and the trailing spaces gone.
    QTest::newRow("split emoji, spaces dropped")
        << "Title" << false << QString::fromUtf8("smile \xf0\x9f\x98\x80  ")
        << QByteArray("smile \xed\xa0\xbd\xed\xb8\x80") << true;
    QTest::newRow("another value") << "Title" << false << "one" << QByteArray("two") << false;
    QTest::newRow("no tag") << "Title" << false << "one" << QByteArray("-") << false;
    // Nothing printed and nothing asked: a removal that succeeded.
    QTest::newRow("removed") << "Title" << false << "" << QByteArray("-") << true;
    QTest::newRow("a date keeps its date and time")
        << "Date and Time Taken" << false << "2013:11:07 14:30:00+01:00"
        << QByteArray("2013:11:07 14:30:00") << true;
    // The EXIF reader drops every trailing space, tab and line break, so "ab" counts as the asked
    // value.
    QTest::newRow("EXIF: every trailing white space dropped by the reader")
        << "Artist" << false << "ab \t\r\n" << QByteArray("ab") << true;
    QTest::newRow("XMP keeps trailing white space")
        << "Artist" << true << "ab\t\n" << QByteArray("ab\t\n") << true;
    // XMP keeps trailing white space, so a missing trailing space means a different value.
    QTest::newRow("XMP without the trailing space asked for")
        << "Artist" << true << "ab " << QByteArray("ab") << false;
    QTest::newRow("XMP keeps a date's zone")
        << "Date and Time (original)" << true << "2013:11:07 14:30:00.25+01:00"
        << QByteArray("2013:11:07 14:30:00.25+01:00") << true;
}

void TestCopyCheck::readBackAllowsForExifToolsReader()
{
    QFETCH(QString, label);
    QFETCH(bool, xmp);
    QFETCH(QString, asked);
    QFETCH(QByteArray, printed);
    QFETCH(bool, good);
    const CopyVerdict verdict =
        judgeReadBack(*findTagOption(label), xmp ? TagPlace::Xmp : TagPlace::Exif, asked,
                      printed == "-" ? nullptr : &printed);
    QCOMPARE(verdict.result == CopyVerdict::Result::Good, good);
}

QTEST_GUILESS_MAIN(TestCopyCheck)
#include "tst_copycheck.moc"
