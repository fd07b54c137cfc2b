/*
 * Runs two checks on the text that passes between the program and ExifTool. The first builds a
 * command with exiftoolargs::processArguments, which also fills a byte buffer for standard input.
 * It then runs the real ExifTool once as a separate QProcess and checks that an awkward XPComment
 * value comes back exactly as written. The second, table-driven, check gives ToolMessages a reply
 * whose standard error holds one entity-escaped message about "a&b.heic". It checks that the
 * message is decoded and filed under that file alone.
 */
#include "exiftool/exiftoolargs.h"
#include "exiftool/toolmessages.h"
#include "exiftool/toolworker.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

class TestExifToolArgs : public QObject {
    Q_OBJECT

private slots:
    void processOfItsOwnGetsEveryArgumentVerbatim();
    void messagesComeAsExifToolWroteThem_data();
    void messagesComeAsExifToolWroteThem();
};

void TestExifToolArgs::processOfItsOwnGetsEveryArgumentVerbatim()
{
    // How the run writes a file when no session can start, with the real ExifTool.
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A leading dash, spaces, quotes and a hash in the name would each break the command if the
    // path were split or read as an option.
    const QString source = dir.filePath(QString::fromUtf8("-dash \xc3\xa9 \xe6\xbc\xa2 \"q\" #1.jpg"));
    QVERIFY(writeJpeg(source));
    const QString folder = dir.filePath(QString::fromUtf8("out \xc3\xa9"));
    QVERIFY(QDir().mkpath(folder + "/stage"));
    // "-o ./stage/" is relative, so it resolves against the working directory set below; the copy
    // keeps the source's file name.
    const QString output = folder + "/stage/" + QFileInfo(source).fileName();
    // Leading spaces, quotes, a newline, $, @ and a literal "&amp;": the comparison at the end
    // needs "&amp;" back as those five characters, not as "&".
    const QString value = QString::fromUtf8("  \"quoted\"\nline two $x @y &amp; \xf0\x9f\x98\x80");
    QByteArray input;
    const QStringList arguments = exiftoolargs::processArguments(
        exiftoolargs::commonArguments() + QStringList{"-o", "./stage/",
                                                      "-XPComment=" +
                                                          exiftoolargs::encodeValue(value, true),
                                                      source},
        &input);
    QVERIFY(!input.isEmpty()); // on standard input, as in a session

    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(exifTool(), arguments);
    QVERIFY(process.waitForStarted());
    // Closing the write channel right after writing lets ExifTool see the end of its standard
    // input.
    process.write(input);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(readTag(output, "XPComment"), value);
}

void TestExifToolArgs::messagesComeAsExifToolWroteThem_data()
{
    // Row three mixes an unknown named entity, a zero code point, a surrogate and a bare "&";
    // decoding must leave every one of them as printed.
    QTest::addColumn<QByteArray>("printed"); // by ExifTool under -E, about "a&b.heic"
    QTest::addColumn<QString>("shown");
    QTest::newRow("an apostrophe") << QByteArray("Error: Can&#39;t yet handle EXIF in multiple parts")
                                   << "Error: Can't yet handle EXIF in multiple parts";
    QTest::newRow("named and hexadecimal")
        << QByteArray("Warning: &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#x263A;")
        << QString::fromUtf8("Warning: <b> & \"c\" 'd' \xe2\x98\xba");
    QTest::newRow("not an entity stays") << QByteArray("Error: a &b; &#0; &#xD800; &") << "Error: a &b; &#0; &#xD800; &";
}

// Under -E ExifTool escapes its messages as it does values; the user reads
// them as it wrote them, and the file's name, never escaped, still sorts them.
void TestExifToolArgs::messagesComeAsExifToolWroteThem()
{
    QFETCH(QByteArray, printed);
    QFETCH(QString, shown);
    ToolReply reply;
    // The suffix names the file raw: "a&b.heic" is not escaped, unlike the message before it.
    reply.err = printed + " - a&b.heic\n";
    // Index 0 is "other.heic" and index 1 is "a&b.heic", so the message must land under 1 only.
    const ToolMessages messages(reply, {"other.heic", "a&b.heic"});
    QCOMPARE(messages.said(1), QStringList{shown});
    QVERIFY(messages.said(0).isEmpty());
}

QTEST_GUILESS_MAIN(TestExifToolArgs)
#include "tst_exiftoolargs.moc"
