/*
 * Checks the text rules of ExifTool's argument protocol. A value is escaped into entities before
 * it goes on a line, and some lines are refused outright. A command is framed by echo and execute
 * markers, and a reply's stdout and stderr are judged into a FileOutcome. planWrite turns sources
 * into jobs with outputs, staging and process routes. Each data row pairs an input with the exact
 * text or outcome expected, so a changed rule shows up as a mismatch in one named row.
 */
#include "tagwrite/exiftoolargs.h"
#include "tagwrite/exiftooloutcome.h"
#include "tagwrite/writeplan.h"

#include <QDir>
#include <QTest>

using namespace bw;

// The protocol's text rules: what would break a session or lose a character.
class TestExifToolArgs : public QObject {
    Q_OBJECT

private slots:
    void valuesBecomeEntities_data();
    void valuesBecomeEntities();
    void linesThatCannotTravel();
    void commandIsFramedByMarkers();
    void repliesAreJudged_data();
    void repliesAreJudged();
    void planNamesOutputsAndRoutes();
};

void TestExifToolArgs::valuesBecomeEntities_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("inner spaces") << "a  b" << false << "a  b";
    // Spaces inside a value stay as they are but become &#32; at either edge, so a value made only
    // of spaces comes out entirely as entities.
    QTest::newRow("edge spaces") << "  a b " << false << "&#32;&#32;a b&#32;";
    QTest::newRow("only spaces") << "   " << false << "&#32;&#32;&#32;";
    // The single quote passes unchanged while &, <, > and the double quote become named entities,
    // and an entity already in the value is escaped again so it arrives as literal text.
    QTest::newRow("markup") << "&<>\"'" << false << "&amp;&lt;&gt;&quot;'";
    QTest::newRow("entity stays text") << "&amp;" << false << "&amp;amp;";
    // Line feed, carriage return, tab and DEL become numeric entities, so no encoded value can
    // split an argument line.
    QTest::newRow("controls") << "a\nb\rc\td\x7f" << false << "a&#10;b&#13;c&#9;d&#127;";
    QTest::newRow("unicode") << QString::fromUtf8("\xc3\xa9\xe6\xbc\xa2") << false
                             << QString::fromUtf8("\xc3\xa9\xe6\xbc\xa2");
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("emoji in EXIF text") << emoji << false << emoji;
    // Only the utf16 flag changes the result: the same emoji passes unchanged in EXIF text but
    // comes out as two numeric entities in a UTF-16 field.
    QTest::newRow("emoji in XP field") << emoji << true << "&#55357;&#56832;";
}

void TestExifToolArgs::valuesBecomeEntities()
{
    QFETCH(QString, value);
    QFETCH(bool, utf16);
    QFETCH(QString, encoded);
    QCOMPARE(exiftoolargs::encodeValue(value, utf16), encoded);
    // Whatever the value, its encoded form joined to a tag assignment must still pass fitsOnLine,
    // which ties the encoding rule to the line rule.
    QVERIFY(exiftoolargs::fitsOnLine("-XPTitle=" + exiftoolargs::encodeValue(value, utf16)));
}

void TestExifToolArgs::linesThatCannotTravel()
{
    // Empty lines, bare dashes, a leading # or space, and embedded line breaks are refused, while
    // a # or - later in a path is accepted.
    for (const char* bad : {"", "-", "--", "#comment", " /lead", "/a\nb", "/a\rb"})
        QVERIFY2(!exiftoolargs::fitsOnLine(QString::fromUtf8(bad)), bad);
    for (const char* good : {"/a b/c.jpg", "-o", "/x/-y", "C:\\a.jpg", "/a#b"})
        QVERIFY2(exiftoolargs::fitsOnLine(QString::fromUtf8(good)), good);
    QVERIFY(exiftoolargs::isUtf16Field("XPComment"));
    QVERIFY(!exiftoolargs::isUtf16Field("Make"));
}

void TestExifToolArgs::commandIsFramedByMarkers()
{
    // Each argument ends with a newline, followed by an echo of post plus the command number and
    // status, then -execute with the same number, so the end of the reply can be matched to this
    // command; the non-ASCII path goes out as UTF-8 bytes.
    QCOMPARE(exiftoolargs::commandBlock({"-o", QString::fromUtf8("/\xc3\xa9.jpg")}, 7),
             QByteArray("-o\n/\xc3\xa9.jpg\n-echo4\n{post7 ${status}}\n-execute7\n"));
    QCOMPARE(exiftoolargs::endSessionBlock(), QByteArray("-stay_open\nFalse\n"));
}

void TestExifToolArgs::repliesAreJudged_data()
{
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("reason");

    // A created count still counts as written when stderr carries only a minor warning.
    QTest::newRow("created") << QByteArray("    1 directories created\n    1 image files created\n")
                             << QByteArray("Warning: [minor] Writing large value for Make\n")
                             << QString() << true << QString();
    // A copy with a warning is not written, and the reason joins the stderr line and the trimmed
    // stdout line; the next row shows that a copy with empty stderr counts as written.
    QTest::newRow("copied") << QByteArray("    1 image files copied\n")
                            << QByteArray("Warning: Invalid date/time\n") << QString() << false
                            << "Warning: Invalid date/time\n1 image files copied";
    QTest::newRow("copied, nothing to change") << QByteArray("    1 image files copied\n")
                                               << QByteArray() << QString() << true << QString();
    QTest::newRow("exists") << QByteArray("    0 image files updated\n")
                            << QByteArray("Error: '/o/a.jpg' already exists - /s/a.jpg\n")
                            << QString() << false << "Error: '/o/a.jpg' already exists - /s/a.jpg";
    QTest::newRow("created with error") << QByteArray("    1 image files created\n")
                                        << QByteArray("Error: odd\n") << QString() << false
                                        << "Error: odd";
    // A failure string from the session comes first in the reason, ahead of stderr, and outweighs
    // a created count on stdout.
    QTest::newRow("crash") << QByteArray("    1 image files created\n")
                           << QByteArray("perl: oops\n") << "ExifTool crashed" << false
                           << "ExifTool crashed\nperl: oops";
    // Empty output on both streams is a failure whose reason reports the status passed in, here 0.
    QTest::newRow("silent") << QByteArray() << QByteArray() << QString() << false
                            << "ExifTool reported nothing (status 0)";
}

void TestExifToolArgs::repliesAreJudged()
{
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QString, failure);
    QFETCH(bool, written);
    QFETCH(QString, reason);
    const FileOutcome outcome = judgeReply({out, err, 0, failure});
    QCOMPARE(outcome.written, written);
    QCOMPARE(outcome.reason, reason);
    // copiedUnchanged is expected exactly when stdout says copied and the file was not counted as
    // written.
    QCOMPARE(outcome.copiedUnchanged, out.contains("copied") && !written);
}

void TestExifToolArgs::planNamesOutputsAndRoutes()
{
    const WritePlan plan = planWrite({"/s/a.jpg", "/t/a.jpg", "rel/b.jpg", "/s/c%d.jpg",
                                      "/s/new\nline.jpg", "/s/sub/"},
                                     "/o/");
    QCOMPARE(plan.jobs.size(), 6);
    // The output folder and the file name are joined without collapsing the doubled slash.
    QCOMPARE(plan.jobs[0].output, QString("/o//a.jpg")); // sent as it is
    // Sources with the same file name in different folders share a group key.
    QCOMPARE(plan.jobs[0].groupKey, plan.jobs[1].groupKey);
    // A relative source is made absolute against the current directory.
    QCOMPARE(plan.jobs[2].source, QDir::current().absoluteFilePath("rel/b.jpg"));
    // A percent sign in the name routes the job through a staging file, while a line break in the
    // name gets its own process instead.
    QVERIFY(plan.jobs[3].staged && !plan.jobs[3].ownProcess);
    QVERIFY(plan.jobs[4].ownProcess && !plan.jobs[4].staged);
    // A source given as a folder path contributes no name, leaving only the output folder.
    QCOMPARE(plan.jobs[5].output, QString("/o//"));
    QVERIFY(plan.workingDirectory.isEmpty());

    const QString staging = stagingPath(plan, plan.jobs[3]);
    // The staging file sits in the output folder with a .brindlewick- prefix, keeps the .jpg
    // suffix but has no percent sign, and becomes the -o argument itself.
    QVERIFY(staging.startsWith("/o//.brindlewick-") && staging.endsWith(".jpg"));
    QVERIFY(!staging.contains('%'));
    QCOMPARE(outputArgument(plan, plan.jobs[3], staging), staging);

    const WritePlan inPercent = planWrite({"/s/a.jpg"}, "/o/100%d");
    // When the output folder holds a percent sign, the plan makes it the working directory, and
    // the output argument becomes the relative ./a.jpg.
    QCOMPARE(inPercent.workingDirectory, QString("/o/100%d/"));
    QCOMPARE(outputArgument(inPercent, inPercent.jobs[0], {}), QString("./a.jpg"));
}

QTEST_GUILESS_MAIN(TestExifToolArgs)
#include "tst_exiftoolargs.moc"
