/*
 * Tests ToolRunner and RunAndWait with small shell scripts and, in one case, the real ExifTool.
 * init() gives each test function a fresh temporary folder, and script() writes executable scripts
 * into it. The checks cover exit codes, launch-error numbers, command-line splitting, window
 * styles, signal timing, the time limit, and arguments and input that must arrive unchanged.
 */
#include "tagwrite/exiftoolargs.h"
#include "tagwrite/runandwait.h"
#include "tagwrite/tagtable.h"
#include "tagwrite/toolrunner.h"
#include "tagwrite/writeplan.h"
#include "tests/support/toolfixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace bw;
using namespace bw::test;

// RunAndWait's contract on QProcess, and the asynchronous runner beneath it.
class TestToolRunner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void returnsExitCodeWhileEventsGoOn();
    void launchFailuresAreLargeNegativeNumbers();
    void commandLineIsSplitWithoutAShell();
    void windowStyleIsSettled();
    void runnerSignalsAfterStartAndHonoursItsLimit();
    void processOfItsOwnGetsEveryArgumentVerbatim();

private:
    QString script(const QString& name, const QByteArray& body);
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QTest runs init() before each test function; replacing the pointer removes the previous test's
// folder.
void TestToolRunner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestToolRunner::script(const QString& name, const QByteArray& body)
{
    const QString path = m_dir->filePath(name);
    writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

void TestToolRunner::returnsExitCodeWhileEventsGoOn()
{
    const QString child = script("child.sh", "sleep 1\nexit 3\n");
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(100);
    QElapsedTimer clock;
    clock.start();
    // The child sleeps a second, then exits with 3; the 100 ms timer must tick at least five times
    // meanwhile, so events have to keep flowing during the wait.
    QCOMPARE(RunAndWait('"' + child + '"', 0), 3);
    QVERIFY(clock.elapsed() >= 1000);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks))); // the event loop kept running
}

void TestToolRunner::launchFailuresAreLargeNegativeNumbers()
{
    // -2147221451 is kLaunchErrorBase plus kFileNotFound (53), which launchErrorNumber gives both
    // for a missing path and for a bare name the search path lacks.
    QCOMPARE(RunAndWait(m_dir->filePath("missing")), -2147221451);
    QCOMPARE(RunAndWait("no-such-program-brindlewick"), -2147221451);
    const QString plain = m_dir->filePath("plain.txt");
    writeFile(plain, "not a program");
    // An existing file that is not executable gives kPermissionDenied; an empty line splits into
    // nothing and gives kInvalidCall.
    QCOMPARE(RunAndWait(plain), ToolRunner::kLaunchErrorBase + ToolRunner::kPermissionDenied);
    QCOMPARE(RunAndWait(""), ToolRunner::kLaunchErrorBase + ToolRunner::kInvalidCall);
}

void TestToolRunner::commandLineIsSplitWithoutAShell()
{
    const QString out = m_dir->filePath("args.txt");
    const QString child = script("args.sh", "for a in \"$@\"; do printf '%s|' \"$a\"; done > \"$OUT\"\n");
    qputenv("OUT", out.toLocal8Bit());
    // Three double quotes stand for one, as QProcess::splitCommand reads them.
    QCOMPARE(RunAndWait('"' + child + "\" \"a b\" $HOME;x \"\"\"hi\"\"\""), 0);
    qunsetenv("OUT");
    // "a b" stays one argument and $HOME;x arrives literally, because no shell expands or splits
    // it.
    QCOMPARE(readBytes(out), QByteArray("a b|$HOME;x|\"hi\"|"));
}

void TestToolRunner::windowStyleIsSettled()
{
    for (int style : {-1, 7, 9, 1000})
        QCOMPARE(ToolRunner::settleWindowStyle(style), 6);
    for (int style = 0; style <= 6; ++style)
        QCOMPARE(ToolRunner::settleWindowStyle(style), style);
}

void TestToolRunner::runnerSignalsAfterStartAndHonoursItsLimit()
{
    ToolRunner missing;
    bool emittedInsideStart = false;
    // finish() clears the running flag before emitting, so the slot is expected to read false
    // here.
    connect(&missing, &ToolRunner::finished, [&] { emittedInsideStart = missing.isRunning(); });
    QSignalSpy missingDone(&missing, &ToolRunner::finished);
    missing.start(m_dir->filePath("missing"), {});
    // Even a failure inside start() is reported through a queued call, so nothing has arrived yet.
    QCOMPARE(missingDone.size(), 0);
    QVERIFY(missingDone.wait(5000));
    QVERIFY(!emittedInsideStart);
    QVERIFY(missing.launchFailed());

    ToolRunner hang;
    hang.setEndWithProgram(true);
    hang.setTimeLimit(std::chrono::milliseconds(300));
    QSignalSpy hangDone(&hang, &ToolRunner::finished);
    // exec lets sleep take the script's place, so the kill at 300 ms ends the program that holds
    // the output pipe; the echoed line is still read afterwards.
    hang.start(script("hang.sh", "echo started\nexec sleep 60\n"), {});
    QVERIFY(hangDone.wait(10000));
    QVERIFY(hang.timedOut());
    QCOMPARE(hang.standardOutput(), QByteArray("started\n"));
}

void TestToolRunner::processOfItsOwnGetsEveryArgumentVerbatim()
{
    // How the run writes a file when no session can start, with the real ExifTool.
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
    // A leading dash, non-ASCII characters, quotes and "#" must all reach ExifTool inside one file
    // name.
    const QString source =
        m_dir->filePath(QString::fromUtf8("-dash \xc3\xa9 \xe6\xbc\xa2 \"q\" #1.jpg"));
    QVERIFY(writeJpeg(source));
    const QString folder = m_dir->filePath(QString::fromUtf8("out \xc3\xa9"));
    QVERIFY(QDir().mkpath(folder + "/stage"));
    const QString output = folder + "/stage/" + QFileInfo(source).fileName();
    // Leading spaces, quotes, a line break, "$", "@", "&amp;" and a four-byte UTF-8 character must
    // all come back unchanged from the written tag.
    const QString value = QString::fromUtf8("  \"quoted\"\nline two $x @y &amp; \xf0\x9f\x98\x80");
    QByteArray input;
    const QStringList arguments = exiftoolargs::processArguments(
        writeArguments(outputArgument("stage"), *findTagOption("Comment"), value, false, {source}),
        &input);
    QVERIFY(!input.isEmpty()); // on standard input, as in a session

    ToolRunner runner;
    runner.setEndWithProgram(true);
    // outputArgument("stage") is "./stage/", relative to this working folder, which is where
    // `output` is expected to appear.
    runner.setWorkingDirectory(folder);
    runner.setStandardInput(input);
    QSignalSpy done(&runner, &ToolRunner::finished);
    runner.start(exifTool(), arguments);
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().toInt(), 0);
    QCOMPARE(readTag(output, "XPComment"), value);
}

QTEST_GUILESS_MAIN(TestToolRunner)
#include "tst_toolrunner.moc"
