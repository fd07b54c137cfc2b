#include "exiftool/exiftoolargs.h"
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
};

void TestExifToolArgs::processOfItsOwnGetsEveryArgumentVerbatim()
{
    // How the run writes a file when no session can start, with the real ExifTool.
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QString::fromUtf8("-dash \xc3\xa9 \xe6\xbc\xa2 \"q\" #1.jpg"));
    QVERIFY(writeJpeg(source));
    const QString folder = dir.filePath(QString::fromUtf8("out \xc3\xa9"));
    QVERIFY(QDir().mkpath(folder + "/stage"));
    const QString output = folder + "/stage/" + QFileInfo(source).fileName();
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
    process.write(input);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(readTag(output, "XPComment"), value);
}

QTEST_GUILESS_MAIN(TestExifToolArgs)
#include "tst_exiftoolargs.moc"
