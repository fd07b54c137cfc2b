/*
 * Runs the built program as a separate process and checks its exit code, both output streams and
 * the files it leaves behind. init gives each test a fresh temporary tree: src with a.jpg,
 * deeper/b.jpg and notes.txt, and an out path that does not exist yet. run() starts the program
 * from BRINDLEWICK_PROGRAM_DIR, by default with the display variables removed, and returns both
 * streams once it ends. The cases cover information options, usage errors, dry runs, real writes,
 * a missing ExifTool, unreadable folders, an output path under a file, stop signals and window
 * options.
 */
#include "tests/support/fileaccess.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace bw::test;

// The real program run headless as a script would run it.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void informationOptions();
    void usageErrorsSayWhatToDo_data();
    void usageErrorsSayWhatToDo();
    void dryRunListsTheRunAndWritesNothing();
    void runWritesAndReportsFailures();
    void folderWithExtensionAndAllWritten();
    void missingToolIsReported();
    void unreadableFolderFailsTheRun();
    void outputFolderThatCannotBeMade();
    void signalStopsTheRunAndCleansUp_data();
    void signalStopsTheRunAndCleansUp();
    void windowOptionsOpenTheWindow_data();
    void windowOptionsOpenTheWindow();

private:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Result run(const QStringList& arguments, QProcessEnvironment environment = {},
               const std::function<void(QProcess&)>& prepare = {});
    static QString lastLine(const QString& text);

    // Replaced in each init, which removes the previous test's tree.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_src;
    QString m_out;
};

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_src = m_dir->filePath("src");
    m_out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(m_src + "/deeper"));
    QVERIFY(writeJpeg(m_src + "/a.jpg"));
    QVERIFY(writeJpeg(m_src + "/deeper/b.jpg"));
    // A file that is not a JPEG, used both as the failing row and to show what the --ext filter
    // leaves out.
    QVERIFY(writeFile(m_src + "/notes.txt", "text"));
}

TestCommandLine::Result TestCommandLine::run(const QStringList& arguments,
                                             QProcessEnvironment environment,
                                             const std::function<void(QProcess&)>& prepare)
{
    // An empty environment means the default. A given environment is used exactly as passed, which
    // missingToolIsReported relies on.
    if (environment.isEmpty()) {
        // No display at all: the command line must not need one.
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    if (prepare)
        prepare(process);
    process.start(qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + "/brindlewick", arguments);
    process.waitForFinished(30000);
    // A crash reports -1, which never equals one of the program's exit codes.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString TestCommandLine::lastLine(const QString& text)
{
    // Skipping empty parts keeps the trailing newline from making the last line empty.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

void TestCommandLine::informationOptions()
{
    Result r = run({"--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("--tag <LABEL>") && r.out.contains("--dry-run"));
    r = run({"--help-all"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("--tag <LABEL>") && r.out.contains("-platform"));
    r = run({"--version"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString("brindlewick %1\n").arg(BRINDLEWICK_VERSION));
    r = run({"--list-tags"});
    QCOMPARE(r.exitCode, 0);
    // Exactly 13 lines, matching the thirteen labels the unknown-tag message promises. The regex
    // also checks the padding between label and tag.
    QCOMPARE(r.out.count('\n'), 13);
    QVERIFY(r.out.contains(QRegularExpression("Date and Time Taken +ModifyDate\n")));
}

void TestCommandLine::usageErrorsSayWhatToDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    // The usage errors below stop the program before this folder is used.
    const QString out = "--output=/tmp/x";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "Unknown option";
    QTest::newRow("no tag") << QStringList{"--value", "v", out, "a.jpg"} << "add --tag LABEL";
    // Lowercase "title" fails because labels match exactly.
    QTest::newRow("unknown tag") << QStringList{"--tag", "title", "--value", "v", out, "a.jpg"}
                                 << "--list-tags";
    QTest::newRow("no value") << QStringList{"--tag", "Title", out, "a.jpg"} << "add --value";
    QTest::newRow("no output") << QStringList{"--tag", "Title", "--value", "v", "a.jpg"}
                               << "add --output DIR";
    QTest::newRow("no files") << QStringList{"--tag", "Title", "--value", "v", out}
                              << "No files given";
    QTest::newRow("jobs 0") << QStringList{"--tag", "Title", "--value", "v", out, "--jobs", "0",
                                           "a.jpg"}
                            << "--jobs takes a number";
    // "--ext=." is emptied when its dot is dropped, so it is rejected.
    QTest::newRow("empty ext") << QStringList{"--tag", "Title", "--value", "v", out, "--ext=.",
                                              "a.jpg"}
                               << "--ext takes an extension";
    // No png files and no unreadable folder under SRC, so this is a usage error rather than a
    // counts line.
    QTest::newRow("nothing matches") << QStringList{"--tag", "Title", "--value", "v", out,
                                                    "--ext", "png", "SRC"}
                                     << "hold no matching files";
}

void TestCommandLine::usageErrorsSayWhatToDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    arguments.replaceInStrings("SRC", m_src);
    const Result r = run(arguments);
    // Every usage error must exit 2, say what went wrong, point to --help and print nothing on
    // standard output.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    QVERIFY(r.err.contains("--help"));
    QVERIFY(r.out.isEmpty());
}

void TestCommandLine::dryRunListsTheRunAndWritesNothing()
{
    // b.jpg is named first and then found again inside src, so it is expected twice. Within a
    // folder, its files come before a sub-folder's, and every output lands directly in out under
    // its own name.
    const Result r = run({"--tag", "Title", "--value", "v", "--output", m_out, "--dry-run",
                          m_src + "/deeper/b.jpg", m_src});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts),
             QStringList({m_src + "/deeper/b.jpg\t" + m_out + "/b.jpg",
                          m_src + "/a.jpg\t" + m_out + "/a.jpg",
                          m_src + "/notes.txt\t" + m_out + "/notes.txt",
                          m_src + "/deeper/b.jpg\t" + m_out + "/b.jpg"}));
    // The dry run must not create the output folder.
    QVERIFY(!QFileInfo::exists(m_out));
}

void TestCommandLine::runWritesAndReportsFailures()
{
    const auto originals = snapshotFiles(m_src);
    // The quotes check that the value reaches the copies unchanged, here with two sessions side by
    // side.
    const Result r = run({"--tag", "Artist", "--value", "Me \"quoted\"", "--output", m_out,
                          "--jobs", "2", m_src});
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.last(), QString("2 written, 1 failed"));
    QVERIFY2(r.err.contains("Failed: " + m_src + "/notes.txt: "), qPrintable(r.err));
    // Standard error is a pipe under QProcess, so the line-mode progress appears instead of the
    // bar.
    QVERIFY(r.err.contains("Progress: 3/3 files (100%)"));
    QCOMPARE(readTag(m_out + "/a.jpg", "Artist"), QString("Me \"quoted\""));
    QCOMPARE(readTag(m_out + "/b.jpg", "Artist"), QString("Me \"quoted\""));
    // The sources must be byte-for-byte as they were before the run.
    QCOMPARE(snapshotFiles(m_src), originals);
}

void TestCommandLine::folderWithExtensionAndAllWritten()
{
    // An empty value removes the tag. ".JPG" must still match a.jpg and b.jpg, so the extension
    // match ignores case, and notes.txt is left out.
    const Result r = run({"--tag", "Title", "--value", "", "--output", m_out, "--ext", ".JPG",
                          m_src});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.endsWith("2 written, 0 failed\n"));
    QStringList made = QDir(m_out).entryList(QDir::Files);
    QCOMPARE(made, QStringList({"a.jpg", "b.jpg"}));
}

void TestCommandLine::missingToolIsReported()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With only the empty temporary folder on PATH, no ExifTool can be found, and preflight must
    // stop before creating the output folder.
    environment.insert("PATH", m_dir->path());
    const Result r = run({"--tag", "Title", "--value", "v", "--output", m_out, m_src}, environment);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("ExifTool was not found"));
    QVERIFY(r.err.contains("sudo apt install libimage-exiftool-perl"));
    QVERIFY(!QFileInfo::exists(m_out));
}

void TestCommandLine::unreadableFolderFailsTheRun()
{
    const QString root = m_dir->filePath("tree");
    const TreeWithLockedFolder tree(root);
    QVERIFY(tree.isReady());
    QVERIFY(writeJpeg(root + "/top.jpg"));
    QVERIFY(writeJpeg(root + "/open/ok.jpg"));
    const Result r =
        run({"--tag", "Title", "--value", "v", "--output", m_out, root}, {}, startWithoutAccessOverride);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("Could not read the folder " + tree.locked()), qPrintable(r.err));
    // Every readable file is written, yet the unreadable folder alone makes the exit status 1 and
    // adds to the counts line.
    QCOMPARE(lastLine(r.err), QString("2 written, 0 failed, 1 folder could not be read"));
    QCOMPARE(folderEntries(m_out), QStringList({"ok.jpg", "top.jpg"}));
}

void TestCommandLine::outputFolderThatCannotBeMade()
{
    // The output path lies under a regular file, so it cannot be created. The message must name
    // the path once, give the system's reason and the --output hint, and print no counts.
    QVERIFY(writeFile(m_dir->filePath("a file"), "x"));
    const QString out = m_dir->filePath("a file/out");
    const Result r = run({"--tag", "Title", "--value", "v", "--output", out, m_src});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count(out), 1);
    QVERIFY2(r.err.contains("Not a directory") && r.err.contains("--output"), qPrintable(r.err));
    QVERIFY(!r.err.contains("written"));
}

void TestCommandLine::signalStopsTheRunAndCleansUp_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestCommandLine::signalStopsTheRunAndCleansUp()
{
#ifdef Q_OS_WIN
    QSKIP("Windows cannot send SIGINT or SIGTERM to another process");
#else
    QFETCH(int, signal);
    // A stand-in ExifTool on the PATH that hangs after half of a copy.
    const QString tools = m_dir->filePath("tools");
    QVERIFY(writeFakeExifTool(tools + "/exiftool"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tools folder comes first on PATH, so its exiftool is the one the program runs.
    environment.insert("PATH", tools + ':' + environment.value("PATH"));
    QVERIFY(QDir().mkpath(m_dir->filePath("one")));
    const QString a = m_dir->filePath("one/a.jpg");
    const QString half = m_dir->filePath("one/half-hang.jpg");
    QVERIFY(writeJpeg(a) && writeJpeg(half));
    const auto originals = snapshotFiles(m_dir->filePath("one"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + "/brindlewick",
                  {"--tag", "Title", "--value", "v", "--output", m_out, "--jobs", "1", a, half});
    // Two entries in out mean a.jpg is done and the half-written copy exists, so the signal
    // arrives in the middle of a file.
    QTRY_COMPARE_WITH_TIMEOUT(folderEntries(m_out).size(), 2, 10000);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(10000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains("Stopped"), qPrintable(err));
    // The interrupted file counts as failed, and its unfinished copy must be gone from out.
    QCOMPARE(lastLine(err), QString("1 written, 1 failed, 0 not started"));
    QCOMPARE(folderEntries(m_out), QStringList({"a.jpg"}));
    // Every exiftool process that was started must have ended after the stop.
    for (qint64 pid : fakeToolPids(tools + "/exiftool"))
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    QCOMPARE(snapshotFiles(m_dir->filePath("one")), originals);
#endif
}

void TestCommandLine::windowOptionsOpenTheWindow_data()
{
    QTest::addColumn<QStringList>("options");
    // Each row uses a different way of giving window options: one dash, two dashes, a flag without
    // a value, "=" and values that do not start with a dash.
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"};
    QTest::newRow("--platform") << QStringList{"--platform", "offscreen"};
    QTest::newRow("-style, -reverse") << QStringList{"-style", "fusion", "-reverse"};
    QTest::newRow("-style=") << QStringList{"-style=fusion"};
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "SHEET"};
    QTest::newRow("-qwindowtitle, -geometry")
        << QStringList{"-qwindowtitle", "A title", "-geometry", "400x300+0+0"};
}

void TestCommandLine::windowOptionsOpenTheWindow()
{
    QFETCH(QStringList, options);
    const QString sheet = m_dir->filePath("sheet.qss");
    QVERIFY(writeFile(sheet, "QWidget { color: black; }"));
    options.replaceInStrings("SHEET", sheet);
    // A settings store of its own, with the splash switched off.
    const QString config = m_dir->filePath("config");
    QVERIFY(writeFile(config + "/Quorvant.ini", "[Brindlewick]\nShowAgain=1\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window be shown without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Points the settings store at the temporary folder so that the file written above is the one
    // read.
    environment.insert("XDG_CONFIG_HOME", config);

    // Appending --self-test keeps the window mode. The self-test report, which includes "ExifTool:
    // ", and a clean exit show that the window was chosen and shown.
    const Result r = run(options << "--self-test", environment);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("ExifTool: "), qPrintable(r.out + r.err));
    // No "brindlewick:" prefix means no usage error was printed, so wantsCommandLine did not
    // choose the command line.
    QVERIFY2(!r.err.contains("brindlewick:"), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
