/*
 * Runs the built brindlewick as a child process, mostly with no display, and checks its exit
 * codes, its standard error and output, the files it writes and its JSON-lines reports. init gives
 * each test a fresh temporary folder with a source tree, and run() starts the program and collects
 * what it printed. Runs that must be caught mid-copy put the script written by writeFakeExifTool
 * first on the PATH and send signals to the process. Several tests pipe shell scripts, lists and
 * documentation examples through bash, to test the program as other tools use it.
 */
#include "cli/options.h"
#include "tagtable/tagtable.h"
#include "tests/support/fileaccess.h"
#include "tests/support/originals.h"
#include "tests/support/scratchmount.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bw::test;

// The reason a dry run gives for a second row that would write to an output name already listed.
static const QString kListedBefore = QStringLiteral("Its output name is listed before it.");

// The real program run headless as a script would run it.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so no test sees files left by another.
    void init();
    void informationOptions();
    void usageErrorsSayWhatToDo_data();
    void usageErrorsSayWhatToDo();
    void tagsPairWithTheirValuesInTheOrderGiven_data();
    void tagsPairWithTheirValuesInTheOrderGiven();
    void speaksTheSystemsLanguage_data();
    void speaksTheSystemsLanguage();
    void dryRunListsTheRunAndWritesNothing();
    void runWritesAndReportsFailures();
    void folderWithExtensionAndAllWritten();
    void missingToolIsReported();
    void unreadableFolderFailsTheRun();
    void outputFolderThatCannotBeMade();
    void signalStopsTheRunAndCleansUp_data();
    void signalStopsTheRunAndCleansUp();
    void signalIgnoredFromTheStartStaysIgnored_data();
    void signalIgnoredFromTheStartStaysIgnored();
    void windowOptionsOpenTheWindow_data();
    void windowOptionsOpenTheWindow();
    void killedRunLeavesNothingALaterRunTakesForAPicture();
    void fullOutputFolderIsSaidOnceAndStopsTheRun();
    void namesThatAreNotUtf8KeepTheirBytes();
    void listsArriveAsUnixToolsWriteThem_data();
    void listsArriveAsUnixToolsWriteThem();
    void reportHasOneObjectPerFileInListOrder();
    void stoppedRunsReportKeepsWhatWasDone_data();
    void stoppedRunsReportKeepsWhatWasDone();
    void secondSignalAsTheRunEndsSaysTheLastLineOnce();
    void reportNeverReplacesAFile();
    void keepDatesGivesCopiesTheirOriginalsTime();
    void valuesAreCheckedBeforeAnythingIsWritten_data();
    void valuesAreCheckedBeforeAnythingIsWritten();
    void gnuParallelSpreadsOneJobOverSeveralRuns();
    void documentedExamplesRunAsPrinted_data();
    void documentedExamplesRunAsPrinted();
    void pipelinesAreNeverLiedTo_data();
    void pipelinesAreNeverLiedTo();
    void archivesKeepTheirFoldersAndExactDates();

private:
    // exitCode stays -1 when the process did not end normally, so a death by signal cannot read as
    // an exit code.
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // An empty environment stands for the system's without display variables; prepare runs on the
    // QProcess before it starts.
    Result run(const QStringList& arguments, QProcessEnvironment environment = {},
               const std::function<void(QProcess&)>& prepare = {});
    // The program's folder comes from BRINDLEWICK_PROGRAM_DIR in the test's environment.
    static QString program() { return qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + "/brindlewick"; }
    static QList<QJsonObject> readReport(const QString& file);
    QProcessEnvironment withFakeTool() const;
    // one/a.jpg and one/half-hang.jpg (or `second`) into the output folder,
    // one session, with the stand-in tool, which hangs after half a copy of
    // the second; the program started by `starter` when given.
    bool startHangingRun(QProcess& process, const QString& second = "half-hang.jpg",
                         const QStringList& starter = {});
    static QString lastLine(const QString& text);

    // Replaced in init, which deletes the previous test's folder together with the old
    // QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_src;
    QString m_out;
};

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_src = m_dir->filePath("src");
    m_out = m_dir->filePath("out");
    // The tree every test starts from: a.jpg, deeper/b.jpg and notes.txt, so a walk of it gives
    // three rows, one of which is not a picture.
    QVERIFY(QDir().mkpath(m_src + "/deeper"));
    QVERIFY(writeJpeg(m_src + "/a.jpg"));
    QVERIFY(writeJpeg(m_src + "/deeper/b.jpg"));
    QVERIFY(writeFile(m_src + "/notes.txt", "text"));
}

TestCommandLine::Result TestCommandLine::run(const QStringList& arguments,
                                             QProcessEnvironment environment,
                                             const std::function<void(QProcess&)>& prepare)
{
    // An environment passed in is used as it is, so a test that needs a platform, such as the
    // window options, sets QT_QPA_PLATFORM itself.
    if (environment.isEmpty()) {
        // No display at all: the command line must not need one.
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    // Called before start(), so a redirection such as standard input from a file is in place when
    // the program begins.
    if (prepare)
        prepare(process);
    process.start(qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + "/brindlewick", arguments);
    process.waitForFinished(30000);
    // A crashed run maps to -1 instead of Qt's exit code, so a test comparing against 0, 1 or 2
    // fails.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QList<QJsonObject> TestCommandLine::readReport(const QString& file)
{
    QList<QJsonObject> objects;
    // One JSON object a line; the empty piece after the final newline is skipped, so a three-row
    // report gives three objects.
    for (const QByteArray& line : readBytes(file).split('\n')) {
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    }
    return objects;
}

// A stand-in ExifTool first on the PATH: it hangs after half of a copy of a "half-hang" file.
QProcessEnvironment TestCommandLine::withFakeTool() const
{
    const QString tools = m_dir->filePath("tools");
    writeFakeExifTool(tools + "/exiftool");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Prepended, so the exiftool in the tools folder is found before any installed one.
    environment.insert("PATH", tools + ':' + environment.value("PATH"));
    return environment;
}

bool TestCommandLine::startHangingRun(QProcess& process, const QString& second,
                                      const QStringList& starter)
{
    // The second file's name is read by the tool put on the PATH: "half-hang.jpg" hangs, while
    // "half-wait.jpg" is let go on once the test writes a ".go" file beside it.
    const QString a = m_dir->filePath("one/a.jpg");
    const QString half = m_dir->filePath("one/" + second);
    if (!QDir().mkpath(m_dir->filePath("one")) || !writeJpeg(a) || !writeJpeg(half))
        return false;
    process.setProcessEnvironment(withFakeTool());
    // --jobs 1 keeps the order: a.jpg is done before the second file starts. A starter such as
    // {"nohup"} comes first, so that it runs the program.
    const QStringList arguments =
        starter + QStringList{program(), "--tag",  "Title", "--value", "v", "--output",
                              m_out,     "--jobs", "1",     a,         half};
    // The first element is the program to start; with a starter that is the starter, not
    // brindlewick.
    process.start(arguments.first(), arguments.mid(1));
    return process.waitForStarted(10000);
}

QString TestCommandLine::lastLine(const QString& text)
{
    // SkipEmptyParts drops the empty piece after the trailing newline, so the last printed line is
    // returned.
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
    QCOMPARE(r.out.count('\n'), 14); // the window's thirteen and Copyright
    QVERIFY(r.out.contains(QRegularExpression("Date and Time Taken +ModifyDate\n")));
}

void TestCommandLine::usageErrorsSayWhatToDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    // The output option in its "=" form, so these rows also check that form is accepted.
    const QString out = "--output=/tmp/x";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "Unknown option";
    QTest::newRow("no tag") << QStringList{"--value", "v", out, "a.jpg"} << "add --tag LABEL";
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
    QTest::newRow("empty ext") << QStringList{"--tag", "Title", "--value", "v", out, "--ext=.",
                                              "a.jpg"}
                               << "--ext takes an extension";
    // SRC is replaced by the source folder, which holds no .png file.
    QTest::newRow("nothing matches") << QStringList{"--tag", "Title", "--value", "v", out,
                                                    "--ext", "png", "SRC"}
                                     << "hold no matching files";
    // Appends the output folder and one file, so each row fails only on its tag options.
    const auto tags = [&out](QStringList arguments) { return arguments << out << "a.jpg"; };
    QTest::newRow("a value before any of several tags")
        << tags({"--value", "a", "--tag", "Title", "--tag", "Artist", "--value", "b"})
        << "--value comes before any --tag";
    QTest::newRow("a value with only --set")
        << tags({"--set", "Copyright=c", "--value", "a"}) << "--value comes before any --tag";
    QTest::newRow("a tag without value")
        << tags({"--tag", "Title", "--value", "a", "--tag", "Camera Model"})
        << "No value given for --tag 'Camera Model': add --value TEXT right after it";
    QTest::newRow("two values for one of several tags")
        << tags({"--tag", "Title", "--value", "a", "--value-file", "f", "--tag", "Artist",
                 "--value", "b"})
        << "--tag Title is given two values";
    QTest::newRow("one tag twice")
        << tags({"--tag", "Title", "--value", "a", "--tag", "Title", "--value", "b"})
        << "--tag Title is given twice";
    QTest::newRow("a label and ExifTool's name of its tag")
        << tags({"--tag", "Artist", "--value", "a", "--set", "EXIF:artist=b"})
        << "--tag Artist and --set EXIF:artist name the same tag";
    QTest::newRow("one ExifTool name twice, in other groups' cases")
        << tags({"--set", "XMP-dc:Rights=a", "--set", "xmp-DC:rights=b"}) << "name the same tag";
    QTest::newRow("a --set name with a space")
        << tags({"--set", "By line=x"}) << "\"By line\" is not a tag name";
    QTest::newRow("a --set name ExifTool would take for an option")
        << tags({"--set", "-Copyright=x"}) << "\"-Copyright\" is not a tag name";
    QTest::newRow("--set without =") << tags({"--set", "Copyright"}) << "--set takes NAME=VALUE";
    QTest::newRow("an unknown label among several")
        << tags({"--tag", "Title", "--value", "a", "--tag", "artist", "--value", "b"})
        << "Unknown tag \"artist\"";
    QTest::newRow("a bad date of the second tag")
        << tags({"--tag", "Title", "--value", "a", "--tag", "Date and Time Taken", "--value",
                 "2013:02:30 12:00:00"})
        << "--tag 'Date and Time Taken': \"2013:02:30 12:00:00\" is not a date";
    // Two value files naming "-" would both read standard input.
    QTest::newRow("standard input for two values")
        << tags({"--tag", "Title", "--value-file", "-", "--set-file", "Copyright=-"})
        << "Standard input can be read once";
}

// The tags as parsed: the first --tag as LABEL=VALUE, then the others, a
// name by ExifTool's marked "set".
void TestCommandLine::tagsPairWithTheirValuesInTheOrderGiven_data()
{
    // Expected tags as "LABEL=VALUE" for labels and "set NAME=VALUE" for ExifTool names, in the
    // order readTags stores them.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("one tag, its value before it, as always")
        << QStringList{"--value", "v", "--tag", "Title"} << QStringList{"Title=v"};
    QTest::newRow("pairs in the = form")
        << QStringList{"--tag=Artist", "--value=Ada Lovelace", "--tag=Title", "--value="}
        << QStringList{"Artist=Ada Lovelace", "Title="};
    QTest::newRow("--set between and after the pairs, a value holding =")
        << QStringList{"--tag", "Artist", "--value", "A", "--set", "Copyright=(c) 1843",
                       "--tag", "Title",  "--value", "H", "--set", "XMP-dc:Rights=a=b"}
        << QStringList{"Artist=A", "set Copyright=(c) 1843", "Title=H", "set XMP-dc:Rights=a=b"};
    // The --value-file follows the --set but belongs to Title, the last --tag before it, and its
    // file holds " two\nlines ".
    QTest::newRow("a value after a --set belongs to the --tag before")
        << QStringList{"--tag", "Title", "--set",  "IPTC:By-line=B", "--value-file",
                       "VALUE", "--tag", "Artist", "--value",        "A"}
        << QStringList{"Title= two\nlines ", "set IPTC:By-line=B", "Artist=A"};
    QTest::newRow("only --set, one from a file")
        << QStringList{"--set", "Copyright=", "--set-file", "XMP-dc:Rights=VALUE"}
        << QStringList{"set Copyright=", "set XMP-dc:Rights= two\nlines "};
    // Each option takes the next argument as its value even when it starts with "--".
    QTest::newRow("values that look like options")
        << QStringList{"--tag", "Title", "--value", "--tag", "--tag", "Artist", "--value", "-x"}
        << QStringList{"Title=--tag", "Artist=-x"};
}

void TestCommandLine::tagsPairWithTheirValuesInTheOrderGiven()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, tags);
    QVERIFY(writeFile(m_dir->filePath("value"), " two\nlines "));
    // VALUE in a row stands for the path of the file just written.
    arguments.replaceInStrings("VALUE", m_dir->filePath("value"));
    bw::CommandLineOptions options;
    int exitCode = -1;
    // Parsed in this process with parseCommandLine, with no child and no file written.
    QVERIFY(bw::parseCommandLine(QStringList{"brindlewick"} << arguments << "--output" << m_out
                                                            << "a.jpg",
                                 &options, &exitCode));
    QStringList parsed;
    if (options.tag)
        parsed << QString(options.tag->key) + '=' + options.value;
    for (const bw::TagAssignment& more : std::as_const(options.moreTags))
        parsed << (more.byExifToolName ? "set " : "") + more.tag + '=' + more.value;
    QCOMPARE(parsed, tags);
    // The report's names of them, as given.
    tags.replaceInStrings(
        QRegularExpression("^set |=.*", QRegularExpression::DotMatchesEverythingOption), "");
    QCOMPARE(bw::tagNames(options), tags);
}

void TestCommandLine::usageErrorsSayWhatToDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    arguments.replaceInStrings("SRC", m_src);
    const Result r = run(arguments);
    // A usage error exits with 2, names what is wrong, points to --help and prints nothing on
    // standard output.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    QVERIFY(r.err.contains("--help"));
    QVERIFY(r.out.isEmpty());
}

// German under a German locale, the help's headings (Qt's catalog) included;
// English in the C locale, whatever LANGUAGE says, as gettext has it.
void TestCommandLine::speaksTheSystemsLanguage_data()
{
    // Each entry is NAME=VALUE for one of the four variables the test first removes.
    QTest::addColumn<QStringList>("locale"); // NAME=VALUE, of LC_ALL, LC_MESSAGES, LANG, LANGUAGE
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("says");
    const QStringList noOutput{"--tag", "Title", "--value", "v", "a.jpg"};
    const QStringList german{
        "brindlewick: Kein Zielordner angegeben: Fügen Sie --output DIR hinzu.\n"
        "Mit 'brindlewick --help' erfahren Sie, wie es benutzt wird.\n"};
    const QStringList english{"brindlewick: No output folder given: add --output DIR.\n"
                              "Run 'brindlewick --help' for how to use it.\n"};
    QTest::newRow("German help") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=de"}
                                 << QStringList{"--help"}
                                 << QStringList{"Optionen:", "Das zu schreibende Tag"};
    QTest::newRow("German wrong use") << QStringList{"LANG=de_DE.UTF-8"} << noOutput << german;
    QTest::newRow("C") << QStringList{"LANG=C"} << noOutput << english;
    // LANGUAGE names fr before de, and German output is what the row expects.
    QTest::newRow("LANGUAGE in an English locale")
        << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=fr:de"} << noOutput << german;
    QTest::newRow("the README's LANG=C under LANGUAGE=de")
        << QStringList{"LANG=C", "LANGUAGE=de"} << QStringList{"--help"}
        << QStringList{"Options:", "The tag to write"};
    QTest::newRow("LC_ALL=C over LANG and LANGUAGE")
        << QStringList{"LC_ALL=C", "LANG=de_DE.UTF-8", "LANGUAGE=de"} << noOutput << english;
    QTest::newRow("LC_MESSAGES=POSIX")
        << QStringList{"LC_MESSAGES=POSIX", "LANGUAGE=de"} << noOutput << english;
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8", "LANGUAGE=de"} << noOutput << english;
    // LC_ALL set but empty does not override, so LANG and LANGUAGE choose German.
    QTest::newRow("an empty LC_ALL is not set")
        << QStringList{"LC_ALL=", "LANG=de_DE.UTF-8", "LANGUAGE=de"} << noOutput << german;
}

void TestCommandLine::speaksTheSystemsLanguage()
{
    QFETCH(QStringList, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, says);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The host's own locale variables are removed first, so only each row's settings count.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
        environment.remove(name);
    for (const QString& setting : std::as_const(locale))
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    const Result r = run(arguments, environment);
    // Standard output and error together, since help goes to one and usage errors to the other.
    for (const QString& text : says)
        QVERIFY2((r.out + r.err).contains(text), qPrintable(r.out + r.err));
}

// b.jpg is named alone and again inside the folder: within the folder, files come before the
// subfolder's, and the second b.jpg row is marked to fail, so the exit code is 1 and no output
// folder is made.
void TestCommandLine::dryRunListsTheRunAndWritesNothing()
{
    const Result r = run({"--tag", "Title", "--value", "v", "--output", m_out, "--dry-run",
                          m_src + "/deeper/b.jpg", m_src});
    // The same output twice: the second would fail, and the dry run says so.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts),
             QStringList({m_src + "/deeper/b.jpg\t" + m_out + "/b.jpg",
                          m_src + "/a.jpg\t" + m_out + "/a.jpg",
                          m_src + "/notes.txt\t" + m_out + "/notes.txt",
                          m_src + "/deeper/b.jpg\t" + m_out + "/b.jpg\tfails: " + kListedBefore}));
    QVERIFY(!QFileInfo::exists(m_out));
}

void TestCommandLine::runWritesAndReportsFailures()
{
    // Records the sources, so BW_VERIFY_ORIGINALS can check the run left them as they were.
    Originals originals;
    originals.addFolder(m_src);
    // The value holds a space and quotes, and must reach the copies exactly.
    const Result r = run({"--tag", "Artist", "--value", "Me \"quoted\"", "--output", m_out,
                          "--jobs", "2", m_src});
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.last(), QString("2 written, 1 failed"));
    QVERIFY2(r.err.contains("Failed: " + m_src + "/notes.txt: "), qPrintable(r.err));
    // Standard error is a pipe here, not a terminal, so progress comes as lines: the 3/3 line
    // appears.
    QVERIFY(r.err.contains("Progress: 3/3 files (100%)"));
    QCOMPARE(readTag(m_out + "/a.jpg", "Artist"), QString("Me \"quoted\""));
    QCOMPARE(readTag(m_out + "/b.jpg", "Artist"), QString("Me \"quoted\""));
    BW_VERIFY_ORIGINALS(originals);
}

void TestCommandLine::folderWithExtensionAndAllWritten()
{
    // ".JPG" with its dot matches the lower-case .jpg files, notes.txt is left out, and
    // deeper/b.jpg lands flat in the output folder as b.jpg.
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
    // A PATH of only the temporary folder leaves no exiftool to find; the check happens before the
    // output folder is made.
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
    // The walk goes on past the locked folder: both readable pictures are written, and the summary
    // counts the folder it could not read.
    QCOMPARE(lastLine(r.err), QString("2 written, 0 failed, 1 folder could not be read"));
    QCOMPARE(folderEntries(m_out), QStringList({"ok.jpg", "top.jpg"}));
}

void TestCommandLine::outputFolderThatCannotBeMade()
{
    // A regular file named as the parent makes the output folder impossible to create, giving "Not
    // a directory".
    QVERIFY(writeFile(m_dir->filePath("a file"), "x"));
    const QString out = m_dir->filePath("a file/out");
    const Result r = run({"--tag", "Title", "--value", "v", "--output", out, m_src});
    QCOMPARE(r.exitCode, 1);
    // The path is named once, and all three rows are counted as not started.
    QCOMPARE(r.err.count(out), 1);
    QVERIFY2(r.err.contains("Not a directory") && r.err.contains("--output"), qPrintable(r.err));
    QCOMPARE(lastLine(r.err), QString("0 written, 0 failed, 3 not started"));
}

void TestCommandLine::signalStopsTheRunAndCleansUp_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP (the terminal closed)") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

void TestCommandLine::signalStopsTheRunAndCleansUp()
{
    QFETCH(int, signal);
    QProcess process;
    QVERIFY(startHangingRun(process));
    Originals originals;
    originals.addFolder(m_dir->filePath("one"));
    // Waits up to ten seconds until two staged copies are seen in the output folder, the point at
    // which the signal is sent.
    QTRY_COMPARE_WITH_TIMEOUT(stagedCopies(m_out).size(), 2, 10000);
    QVERIFY(process.processId() > 0);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(10000));

    // Ended by the signal itself once cleaned up, so that a shell's loop stops.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), signal);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains("Stopped"), qPrintable(err));
    // a.jpg was written before the signal; the copy the tool hung on counts as failed and leaves
    // nothing behind.
    QCOMPARE(lastLine(err), QString("1 written, 1 failed"));
    QCOMPARE(folderEntries(m_out), QStringList({"a.jpg"}));
    // Every process of the tool that the test can find must be gone.
    for (qint64 pid : fakeToolPids(m_dir->filePath("tools/exiftool")))
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    BW_VERIFY_ORIGINALS(originals);
}

// nohup, or a script's job started with & (no job control: SIGINT and
// SIGQUIT ignored), asks that the run outlive the signal: it is not caught.
void TestCommandLine::signalIgnoredFromTheStartStaysIgnored_data()
{
    QTest::addColumn<int>("signal");
    // A command line put before the program that ignores the signal before the program starts.
    QTest::addColumn<QStringList>("starter"); // ignores the signal, then runs the program
    QTest::newRow("SIGHUP under nohup") << int(SIGHUP) << QStringList{"nohup"};
    const std::pair<int, QString> ignored[] = {
        {SIGINT, "INT"}, {SIGQUIT, "QUIT"}, {SIGTERM, "TERM"}};
    for (const auto& [signal, name] : ignored)
        QTest::addRow("SIG%s ignored by the script", qPrintable(name))
            << signal << QStringList{"bash", "-c", "trap '' " + name + "; exec \"$@\"", "bash"};
}

void TestCommandLine::signalIgnoredFromTheStartStaysIgnored()
{
    QFETCH(int, signal);
    QFETCH(QStringList, starter);
    QProcess process;
    QVERIFY(startHangingRun(process, "half-wait.jpg", starter));
    QTRY_COMPARE_WITH_TIMEOUT(stagedCopies(m_out).size(), 2, 10000);
    QVERIFY(process.processId() > 0);
    ::kill(pid_t(process.processId()), signal);
    // Written after the signal, so the tool finishes only once the signal has arrived and been
    // ignored; the run must then end with both written.
    QVERIFY(writeFile(m_dir->filePath("one/half-wait.jpg.go"), ""));
    QVERIFY(process.waitForFinished(30000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0 && !err.contains("Stopped"), qPrintable(err));
    QCOMPARE(lastLine(err), QString("2 written, 0 failed"));
}

void TestCommandLine::windowOptionsOpenTheWindow_data()
{
    QTest::addColumn<QStringList>("options");
    // Options that Qt's window platform takes; each row must open the window rather than be
    // refused by the command line's parser.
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
    // SHEET stands for the path of the style sheet just written.
    options.replaceInStrings("SHEET", sheet);
    // A settings store of its own, with the splash switched off.
    const QString config = m_dir->filePath("config");
    QVERIFY(writeFile(config + "/Quorvant.ini", "[Brindlewick]\nShowAgain=1\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", config);

    // --self-test with the offscreen platform; it prints an "ExifTool: " line and exits 0, and no
    // "brindlewick:" usage error may appear.
    const Result r = run(options << "--self-test", environment);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("ExifTool: "), qPrintable(r.out + r.err));
    QVERIFY2(!r.err.contains("brindlewick:"), qPrintable(r.err));
}


void TestCommandLine::killedRunLeavesNothingALaterRunTakesForAPicture()
{
    QProcess process;
    QVERIFY(startHangingRun(process));
    QTRY_COMPARE_WITH_TIMEOUT(stagedCopies(m_out).size(), 2, 10000);
    QVERIFY(process.processId() > 0);
    ::kill(pid_t(process.processId()), SIGKILL); // nothing can be cleaned up
    QVERIFY(process.waitForFinished(10000));
    for (qint64 pid : fakeToolPids(m_dir->filePath("tools/exiftool")))
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    QCOMPARE(stagedCopies(m_out).size(), 2);

    // A walk of the folder lists none of it ...
    const Result listed = run({"--tag", "Title", "--value", "v", "--output", m_dir->filePath("x"),
                               "--dry-run", m_out});
    QCOMPARE(listed.out, QString());
    // ... and the next run into it removes it and says so.
    const Result next = run({"--tag", "Title", "--value", "v", "--output", m_out, m_src + "/a.jpg"});
    QCOMPARE(next.exitCode, 0);
    QVERIFY2(next.err.contains("2 unfinished copies left in the output folder by earlier runs"),
             qPrintable(next.err));
    QCOMPARE(folderEntries(m_out), QStringList({"a.jpg"}));
}

void TestCommandLine::fullOutputFolderIsSaidOnceAndStopsTheRun()
{
    // A small filesystem mounted on the output folder; where mounting is not possible the test is
    // skipped with the reason.
    const ScratchMount disk(m_out, "size=300k");
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.why()));
    // Twelve copies of a 480x360 photo, more than 300 KiB can take, so the disk fills during the
    // run.
    QVERIFY(writePhoto(m_src + "/p0.jpg", {480, 360}));
    for (int i = 1; i < 12; ++i)
        QVERIFY(QFile::copy(m_src + "/p0.jpg", m_src + QString("/p%1.jpg").arg(i)));
    const Result r = run({"--tag", "Title", "--value", "v", "--output", m_out, "--ext", "jpg",
                          m_src});
    QCOMPARE(r.exitCode, 1);
    // At most one "Failed:" line: the full disk is said once as a folder problem, and the
    // remaining files are left not started.
    QVERIFY2(r.err.count("Failed:") <= 1, qPrintable(r.err));
    QVERIFY2(r.err.contains("The output folder \"" + m_out + "\" cannot take the copies: No space "
                            "left on device"),
             qPrintable(r.err));
    // No path containing ".brindlewick" may appear in the messages.
    QVERIFY2(!r.err.contains(".brindlewick"), qPrintable(r.err));
    QVERIFY2(lastLine(r.err).contains("not started"), qPrintable(r.err));
}

void TestCommandLine::namesThatAreNotUtf8KeepTheirBytes()
{
    // The byte \xe9 on its own is not valid UTF-8, so the name cannot round-trip through a UTF-8
    // QString.
    const QByteArray name = QFile::encodeName(m_src) + "/caf\xe9.jpg";
    QVERIFY(::rename(QFile::encodeName(m_src + "/a.jpg"), name) == 0);
    // Through a shell, so that the argument reaches the program as bytes.
    const QString script = QString("exec \"$0\" --tag Title --value v --output \"$1\" "
                                   "\"$(printf '%s/caf\\351.jpg' \"$2\")\" $3");
    auto runWithName = [&](const QString& extra) {
        QProcess process;
        process.start("sh", {"-c", script,
                             qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + "/brindlewick",
                             m_out, m_src, extra});
        process.waitForFinished(30000);
        return process.readAllStandardOutput();
    };
    // The dry run prints the exact bytes, for the scripts that read it.
    QCOMPARE(runWithName("--dry-run"),
             name + '\t' + QFile::encodeName(m_out) + "/caf\xe9.jpg\n");
    runWithName({});
    // stat on the raw bytes, since the name is not UTF-8.
    struct stat info {};
    QVERIFY(::stat((QFile::encodeName(m_out) + "/caf\xe9.jpg").constData(), &info) == 0);
    QCOMPARE(qint64(info.st_size) > 0, true);
}

void TestCommandLine::listsArriveAsUnixToolsWriteThem_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("fromStandardInput");
    // SRC stands for the test's source folder.
    QTest::newRow("a line each, from a file")
        << QByteArray("SRC/deeper/b.jpg\nSRC/deeper\n\n") << QStringList{} << false;
    QTest::newRow("NUL-separated, from standard input")
        << QByteArray("SRC/deeper/b.jpg\0SRC/deeper\0", 28) << QStringList{"-0"} << true;
}

void TestCommandLine::listsArriveAsUnixToolsWriteThem()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, options);
    QFETCH(bool, fromStandardInput);
    const QString listFile = m_dir->filePath("list");
    QVERIFY(writeFile(listFile, list.replace("SRC", QFile::encodeName(m_src))));
    QStringList arguments{"--tag", "Title", "--value", "v", "--output", m_out, "--dry-run",
                          "--files-from", fromStandardInput ? "-" : listFile, m_src + "/a.jpg"};
    // For the standard input row, the list file is fed to the program, which is told "-".
    const Result r = run(arguments + options, {}, [&](QProcess& process) {
        if (fromStandardInput)
            process.setStandardInputFile(listFile);
    });
    // b.jpg appears in the list and again inside the listed folder, so one row fails and the exit
    // code is 1.
    QCOMPARE(r.exitCode, 1);
    // The arguments first; a folder in the list is walked. With -0 the lines end with NUL.
    QCOMPARE(r.out.split(options.isEmpty() ? '\n' : '\0', Qt::SkipEmptyParts),
             QStringList({m_src + "/a.jpg\t" + m_out + "/a.jpg",
                          m_src + "/deeper/b.jpg\t" + m_out + "/b.jpg",
                          m_src + "/deeper/b.jpg\t" + m_out + "/b.jpg\tfails: " + kListedBefore}));
}

void TestCommandLine::reportHasOneObjectPerFileInListOrder()
{
    QVERIFY(writeJpegThatMakesExifToolWarn(m_src + "/odd.jpg"));
    const QString report = m_dir->filePath("report.jsonl");
    const Result r = run({"--tag", "Title", "--value", "v", "--output", m_out, "--report", report,
                          m_src + "/notes.txt", m_src + "/a.jpg", m_src + "/odd.jpg"});
    QCOMPARE(r.exitCode, 1);
    // ExifTool's own "Warning:" is not said twice.
    QVERIFY2(r.err.contains("Warning: " + m_src + "/odd.jpg: [minor] ") &&
                 r.err.count("Warning:") == 1,
             qPrintable(r.err));
    const QList<QJsonObject> lines = readReport(report);
    QCOMPARE(lines.size(), 3);
    QStringList sources;
    QStringList statuses;
    for (const QJsonObject& line : lines) {
        sources << line.value("source").toString();
        statuses << line.value("status").toString();
        // QJsonObject keys come sorted, so this is the full set of fields each row must have, no
        // more and no fewer.
        QCOMPARE(QStringList(line.keys()), QStringList({"output", "reason", "skipped", "source",
                                                        "status", "tags", "warning", "written"}));
    }
    QCOMPARE(sources, QStringList({m_src + "/notes.txt", m_src + "/a.jpg", m_src + "/odd.jpg"}));
    QCOMPARE(statuses, QStringList({"failed", "written", "written"}));
    QCOMPARE(lines[0].value("written").toBool(), false);
    QVERIFY(lines[0].value("reason").toString().contains("TXT"));
    QCOMPARE(lines[0].value("tags").toArray(), QJsonArray());
    QCOMPARE(lines[1].value("tags").toArray(), QJsonArray({"Title"}));
    QCOMPARE(lines[1].value("output").toString(), m_out + "/a.jpg");
    QCOMPARE(lines[1].value("written").toBool(), true);
    // A written file without problems still carries reason and warning, as JSON null.
    QVERIFY(lines[1].value("reason").isNull() && lines[1].value("warning").isNull());
    QVERIFY(lines[2].value("warning").toString().contains("out of sequence"));
}

void TestCommandLine::stoppedRunsReportKeepsWhatWasDone_data()
{
    QTest::addColumn<int>("requests");
    QTest::newRow("one signal: the run stops") << 1;
    QTest::newRow("a second: the program ends at once") << 2;
}

void TestCommandLine::stoppedRunsReportKeepsWhatWasDone()
{
    QFETCH(int, requests);
    QVERIFY(QDir().mkpath(m_dir->filePath("one")));
    QStringList files;
    // half-hang.jpg makes the tool hang, so c.jpg is still waiting when the signals come.
    for (const char* name : {"a.jpg", "half-hang.jpg", "c.jpg"}) {
        files << m_dir->filePath("one/") + name;
        QVERIFY(writeJpeg(files.last()));
    }
    const QString report = m_dir->filePath("report.jsonl");
    QProcess process;
    process.setProcessEnvironment(withFakeTool());
    process.start(program(), QStringList{"--tag", "Title", "--value", "v", "--output", m_out,
                                         "--jobs", "1", "--report", report} + files);
    QTRY_COMPARE_WITH_TIMEOUT(stagedCopies(m_out).size(), 2, 10000);
    // Both at once, before the first has been acted on: two signals of one
    // kind would merge into one.
    const pid_t pid = pid_t(process.processId());
    QVERIFY(pid > 0);
    ::kill(pid, SIGINT);
    if (requests == 2)
        ::kill(pid, SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    // The program ends by the last signal it acted on: SIGINT alone, or SIGTERM when the second
    // arrives.
    QCOMPARE(process.exitCode(), requests == 1 ? SIGINT : SIGTERM);
    const QString err = QString::fromUtf8(process.readAllStandardError());

    const QList<QJsonObject> lines = readReport(report);
    QCOMPARE(lines.size(), 3);
    // Every file is in the report in list order, the unstarted c.jpg included.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lines[i].value("source").toString(), files[i]);
    QVERIFY(lines[2].value("reason").toString().startsWith("Not started"));
    QCOMPARE(lines[2].value("status").toString(), QString("not started"));
    // The last line once, whichever request said it.
    QCOMPARE(err.count(QRegularExpression("^\\d+ written, ", QRegularExpression::MultilineOption)),
             1);
    if (requests == 1) {
        QCOMPARE(lastLine(err), QString("1 written, 1 failed, 1 not started"));
        QCOMPARE(lines[0].value("written").toBool(), true);
        QVERIFY(lines[1].value("reason").toString().startsWith("Stopped while ExifTool"));
    } else {
        QVERIFY2(err.contains("Ended at once by SIGTERM"), qPrintable(err));
        QVERIFY2(lastLine(err).contains(" not started"), qPrintable(err));
    }
    // No staged copy is left, whether the run stopped or ended at once.
    QVERIFY(stagedCopies(m_out).isEmpty());
}

// The second request arrives while the run ends by the first: it is held in
// the write of the last rows, into a pipe not read yet, and heard in the same
// turn of the event loop as the run's end.
void TestCommandLine::secondSignalAsTheRunEndsSaysTheLastLineOnce()
{
    QVERIFY(QDir().mkpath(m_out));
    QStringList list{m_dir->filePath("one/half-hang.jpg"), m_dir->filePath("one/c.jpg")};
    // Each listed s*.jpg has an empty file of its name already in the output folder, so
    // --skip-existing skips all 2000 rows without their sources existing.
    for (int i = 0; i < 2000; ++i) { // skipped, reported after the two
        list << m_src + QString("/s%1.jpg").arg(i);
        QVERIFY(writeFile(m_out + QString("/s%1.jpg").arg(i), ""));
    }
    QVERIFY(QDir().mkpath(m_dir->filePath("one")) && writeJpeg(list[0]) && writeJpeg(list[1]));
    QVERIFY(writeFile(m_dir->filePath("list"), list.join('\n').toUtf8()));
    int report[2];
    QVERIFY(::pipe(report) == 0);
    QProcess process;
    process.setProcessEnvironment(withFakeTool());
    // The write end of the test's pipe becomes the program's standard output, where --report -
    // writes the rows.
    process.setStandardOutputFile(QString("/proc/self/fd/%1").arg(report[1]));
    process.start(program(),
                  {"--tag", "Title", "--value", "v", "--output", m_out, "--jobs", "1",
                   "--skip-existing", "--report", "-", "--files-from", m_dir->filePath("list")});
    ::close(report[1]);
    QTRY_COMPARE_WITH_TIMEOUT(stagedCopies(m_out).size(), 1, 30000);
    const pid_t pid = pid_t(process.processId());
    ::kill(pid, SIGINT);
    int held = 0;
    // More than 16384 bytes waiting unread means the program is writing rows into the pipe when
    // SIGTERM is sent.
    QTRY_VERIFY_WITH_TIMEOUT(::ioctl(report[0], FIONREAD, &held) == 0 && held > 16384, 10000);
    ::kill(pid, SIGTERM);
    QByteArray rows;
    char block[65536];
    for (ssize_t n; (n = ::read(report[0], block, sizeof block)) > 0;)
        rows.append(block, n);
    ::close(report[0]);
    QVERIFY(process.waitForFinished(10000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // 2002 rows: the hung file, c.jpg and the 2000 skipped ones, each reported once.
    QCOMPARE(rows.count('\n'), 2002);
    QCOMPARE(err.count(QRegularExpression("^\\d+ written, ", QRegularExpression::MultilineOption)),
             1);
    QVERIFY2(lastLine(err) == "0 written, 1 failed, 2000 skipped, 1 not started", qPrintable(err));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), SIGTERM);
}

void TestCommandLine::reportNeverReplacesAFile()
{
    const QString report = m_dir->filePath("report.jsonl");
    QVERIFY(writeFile(report, "mine"));
    const Result r = run({"--tag", "Title", "--value", "v", "--output", m_out, "--report", report,
                          m_src});
    // An existing report file is a usage error: exit 2, its content unchanged, and no output
    // folder made.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("never replaces"), qPrintable(r.err));
    QCOMPARE(readBytes(report), QByteArray("mine"));
    QVERIFY(!QFileInfo::exists(m_out));
}

void TestCommandLine::keepDatesGivesCopiesTheirOriginalsTime()
{
    const QString a = m_src + "/a.jpg";
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime then(QDate(2001, 2, 3), QTime(4, 5, 6));
    // An old modification time set on the source, to be carried over by --keep-dates.
    QVERIFY(file.setFileTime(then, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(run({"--tag", "Title", "--value", "v", "--output", m_out, "--keep-dates", a}).exitCode,
             0);
    QCOMPARE(QFileInfo(m_out + "/a.jpg").lastModified(), then);
    // Without it, a copy is new.
    const QString other = m_dir->filePath("other");
    QCOMPARE(run({"--tag", "Title", "--value", "v", "--output", other, a}).exitCode, 0);
    // More than ten years later than the source's time: without --keep-dates the copy takes the
    // time it was made.
    QVERIFY(QFileInfo(other + "/a.jpg").lastModified() > then.addYears(10));
}

void TestCommandLine::valuesAreCheckedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a day that does not exist") << "Date and Time Taken" << "2013:02:30 12:00:00" << 2;
    QTest::newRow("words after a date") << "Date and Time (original)"
                                        << "2013:11:07 14:30:00 tomorrow" << 2;
    QTest::newRow("no seconds") << "Date and Time (digitized)" << "2013:11:07 14:30" << 2;
    QTest::newRow("an hour that does not exist") << "Date and Time Taken" << "2013:11:07 24:00:00"
                                                 << 2;
    QTest::newRow("fractions and a zone") << "Date and Time Taken" << "2012:02:29 14:30:00.25+01:00"
                                          << 0;
    QTest::newRow("empty removes the tag") << "Date and Time Taken" << "" << 0;
    // The value goes through printf in the shell, so "\351" there becomes a single byte that is
    // not valid UTF-8.
    QTest::newRow("not UTF-8") << "Title" << "caf\\351" << 2;
    // Every reader would end the text at the NUL and see "ab".
    QTest::newRow("a NUL") << "Artist" << "ab\\0cd" << 2;
}

void TestCommandLine::valuesAreCheckedBeforeAnythingIsWritten()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(int, exitCode);
    // Through a file, so that a value can hold any bytes.
    QProcess process;
    // The value file is written beside the output folder, at "$3.value", so a refused value leaves
    // no output folder behind.
    process.start("sh", {"-c",
                         "printf \"$2\" > \"$3.value\" && exec \"$0\" --tag \"$1\" --value-file "
                         "\"$3.value\" --output \"$3\" \"$4\"",
                         program(), label, value, m_out, m_src + "/a.jpg"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), exitCode);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (exitCode == 2) {
        // Each refused row names one of three messages: the date form, invalid UTF-8, or a NUL.
        QVERIFY2(err.contains("YYYY:MM:DD HH:MM:SS") || err.contains("not valid UTF-8") ||
                     err.contains("NUL"),
                 qPrintable(err));
        QVERIFY(!QFileInfo::exists(m_out));
    } else {
        QCOMPARE(lastLine(err), QString("1 written, 0 failed"));
    }
}

void TestCommandLine::gnuParallelSpreadsOneJobOverSeveralRuns()
{
    const QString parallel = QStandardPaths::findExecutable("parallel");
    if (parallel.isEmpty())
        QSKIP("GNU parallel is not installed (Debian package parallel)");
    // The README's recipe exactly as printed, at home in the test's folder.
    const QString readme = QString::fromUtf8(
        readBytes(qEnvironmentVariable("BRINDLEWICK_SOURCE_DIR") + "/README.md"));
    // Takes the README's sh block that starts with the mkdir line, exactly as printed.
    const QRegularExpression block("```sh\n(mkdir -p ~/out ~/reports\n.*?)```",
                                   QRegularExpression::DotMatchesEverythingOption);
    const QString recipe = block.match(readme).captured(1);
    QVERIFY2(recipe.contains("parallel"), qPrintable(recipe));
    const QString home = m_dir->filePath("home");
    for (int i = 0; i < 600; ++i) {
        // 600 pictures spread over four folders by i % 4.
        const QString folder = home + QString("/Archive/%1CANON").arg(100 + i % 4);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeJpeg(folder + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0'))));
    }
    // This file stops GNU parallel from asking for a citation, so the recipe can run unattended.
    QVERIFY(writeFile(home + "/.parallel/will-cite", ""));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    // The program's folder goes first on the PATH, so the recipe's plain "brindlewick" runs the
    // built program.
    environment.insert("PATH", qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + ':' +
                                   environment.value("PATH"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.start("bash", {"-e", "-c", recipe});
    QVERIFY(process.waitForFinished(240000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    // Side by side: every one of the four runs had its share.
    QCOMPARE(QDir(home + "/reports").entryList(QDir::Files).size(), 4);
    QMap<QString, int> reported;
    for (const QJsonObject& line : readReport(home + "/report.jsonl")) {
        QVERIFY(line.value("written").toBool());
        ++reported[line.value("source").toString()];
    }
    QCOMPARE(reported.size(), 600);
    for (int count : std::as_const(reported))
        QCOMPARE(count, 1);
    QCOMPARE(QDir(home + "/out").entryList(QDir::Files).size(), 600);
    // The value as typed, with its space and its ";".
    QCOMPARE(readTag(home + "/out/IMG_0007.JPG", "XPTitle"), QString("Archive 2013; harbour"));
}

// The command line's examples of the README and of the manual page, pasted
// one after another into a shell at home with a few pictures.
void TestCommandLine::documentedExamplesRunAsPrinted_data()
{
    QTest::addColumn<QString>("document");
    // PATH=N: N files in a folder, N lines in a file; FILE:TAG=VALUE: a tag a copy holds.
    QTest::addColumn<QStringList>("made");
    const QStringList archive{"out/archive=3", "out/archive/trip/c.jpg:Artist=Ada Lovelace",
                              "out/archive/trip/c.jpg:XPTitle=Harbour 1843",
                              "out/archive/trip/c.jpg:Copyright=(c) 1843 A. Lovelace"};
    const QString source = qEnvironmentVariable("BRINDLEWICK_SOURCE_DIR");
    const QString readme = QString::fromUtf8(readBytes(source + "/README.md"));
    // Takes the first sh block after the README's "## Command line" heading.
    const QRegularExpression block("\n## Command line\n.*?```sh\n(.*?)```",
                                   QRegularExpression::DotMatchesEverythingOption);
    QTest::newRow("README") << block.match(readme).captured(1)
                            << QStringList{"out/dates=2", "out/keywords=4", "out/trip=0",
                                           "out/artist=4", "run.jsonl=4"} +
                                   archive;
    QString manual = QString::fromUtf8(readBytes(source + "/data/man/brindlewick.1"));
    // Everything before the manual page's EXAMPLES section is dropped, so only its .EX/.EE blocks
    // are joined.
    manual = manual.mid(manual.indexOf(".SH EXAMPLES"));
    QString examples;
    const QRegularExpression roff("\n\\.EX\n(.*?)\\.EE",
                                  QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& match : roff.globalMatch(manual))
        examples += match.captured(1);
    // The roff escapes become plain characters; \e goes last, so the backslash it gives is not
    // taken for another escape: "\e-" becomes "\-".
    for (const auto& [escape, text] :
         {std::pair{"\\-", "-"}, {"\\(aq", "'"}, {"\\[ti]", "~"}, {"\\e", "\\"}})
        examples.replace(escape, text);
    QTest::newRow("manual page") << examples
                                 << QStringList{"out/dates=2",  "out/keywords=4", "out/trip=0",
                                                "out/artist=4", "report.jsonl=4", "out/comment=4"} +
                                        archive;
}

void TestCommandLine::documentedExamplesRunAsPrinted()
{
    QFETCH(QString, document);
    QFETCH(QStringList, made);
    // At least five invocations, so that a wrong extraction of the examples fails here instead of
    // passing with nothing run.
    QVERIFY2(document.count("brindlewick ") >= 5, qPrintable(document));
    const QString home = m_dir->filePath("home");
    QVERIFY(writeFile(home + "/last-run", ""));
    QFile lastRun(home + "/last-run");
    // A last-run file with an old modification time, in the home the examples run in.
    QVERIFY(lastRun.open(QIODevice::ReadWrite) &&
            lastRun.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5)),
                                QFileDevice::FileModificationTime));
    lastRun.close();
    QVERIFY(QDir().mkpath(home + "/Pictures/trip"));
    for (const char* name : {"a.jpg", "b.jpg", "trip/c.jpg", "trip/d.jpg"})
        QVERIFY(writeJpeg(home + "/Pictures/" + name));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("PATH", qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + ':' +
                                   environment.value("PATH"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    // -e and pipefail make any failing command, even one inside a pipe, fail the whole script.
    process.start("bash", {"-e", "-o", "pipefail", "-c", document});
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    for (const QString& entry : std::as_const(made)) {
        const QString path = home + '/' + entry.section('=', 0, 0);
        // A ':' in the path part marks a tag check: "out/archive/trip/c.jpg:Artist" reads Artist
        // from that copy.
        if (path.contains(':')) {
            QCOMPARE(readTag(path.section(':', 0, 0), path.section(':', 1)), entry.section('=', 1));
            continue;
        }
        // A folder is counted by its entries, a file by its newline count.
        const qsizetype count =
            QFileInfo(path).isDir() ? folderEntries(path).size() : readBytes(path).count('\n');
        QVERIFY2(count == entry.section('=', 1).toInt(), qPrintable(entry));
    }
}

void TestCommandLine::pipelinesAreNeverLiedTo_data()
{
    // The scripts run from the temporary folder, so their relative files such as l and value land
    // there.
    QTest::addColumn<QString>("script"); // bash; B is the program, SRC and OUT the folders
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says"); // on standard error
    QTest::addColumn<QString>("prints"); // on standard output
    const QString run = "\"$B\" --tag Title --value v --output \"$OUT\" ";
    QTest::newRow("--help into a full disk") << "\"$B\" --help >/dev/full" << 1
                                             << "No space left on device" << "";
    // More than a pipe holds, so that the reader is gone before the end.
    const QString list = "yes /nowhere/x.jpg | head -n 20000 >l; ";
    QTest::newRow("a dry run into a pipe closed early ends by SIGPIPE, quietly")
        << list + run + "--dry-run --files-from l | head -1; exit ${PIPESTATUS[0]}" << 141 << ""
        << "/nowhere/x.jpg\tOUT/x.jpg\t";
    QTest::newRow("started with SIGPIPE ignored, a closed pipe is said")
        << list + "trap '' PIPE; " + run +
               "--dry-run --files-from l | head -1; exit ${PIPESTATUS[0]}"
        << 1 << "standard output could not be written: Broken pipe."
        << "";
    QTest::newRow("the report into a pipe closed early: the run cleans up, ends by SIGPIPE")
        << "mkdir \"$OUT\"; for i in $(seq 3000); do : >\"$OUT/$i.jpg\"; echo \"$SRC/$i.jpg\"; "
           "done >l; echo \"$SRC/a.jpg\" >>l; " +
               run +
               "--skip-existing --report - --files-from l | head -1; "
               "s=${PIPESTATUS[0]}; ls -A \"$OUT\" | grep '^[.]' || exit $s"
        // The report lost stops the run as Stop would: the rest is not started.
        << 141 << " not started\n"
        << "{\"source\":\"SRC/1.jpg\"";
    QTest::newRow("--list-tags --format tsv") << "\"$B\" --list-tags --format tsv" << 0 << ""
                                              << "Title\tXPTitle\n";
    QTest::newRow("the report into a full disk")
        << run + "--report /dev/full \"$SRC/a.jpg\"" << 1 << "could not be written: No space" << "";
    QTest::newRow("the dry run into a full disk")
        << run + "--dry-run \"$SRC\" >/dev/full" << 1 << "No space left on device" << "";
    // An empty list is not an error: the run ends with 0 and an all-zero summary.
    QTest::newRow("an empty list is nothing to do")
        << "printf '' | " + run + "--files-from - -0" << 0 << "0 written, 0 failed\n" << "";
    QTest::newRow("lists read in order")
        << "echo \"$SRC/a.jpg\" >l1; echo \"$SRC/deeper/b.jpg\" >l2; " + run +
               "--dry-run --files-from l2 --files-from l1"
        << 0 << "" << "b.jpg\nSRC/a.jpg\tOUT/a.jpg\n";
    QTest::newRow("a list written on Windows")
        << "printf '%s\\r\\n' \"$SRC/a.jpg\" | " + run + "--dry-run --files-from -" << 0 << ""
        << "SRC/a.jpg\tOUT/a.jpg\n";
    QTest::newRow("--files-from /dev/zero -0") << run + "--files-from /dev/zero -0" << 2
                                               << "entry 1 is empty" << "";
    QTest::newRow("--files-from /dev/zero") << run + "--files-from /dev/zero" << 2
                                            << "line 1 holds a NUL" << "";
    QTest::newRow("a list without end") << "yes path | " + run + "--files-from -" << 2
                                        << "line 1000001" << "";
    QTest::newRow("a list of exactly the bound")
        << "yes /nowhere/x.jpg | head -n 1000000 | " + run + "--dry-run --files-from - >/dev/null"
        << 1 << "" << "";
    QTest::newRow("a line beyond 64 KiB")
        << "head -c 70000 /dev/zero | tr '\\0' x | " + run + "--files-from -" << 2
        << "line 1 is longer than 65536 bytes" << "";
    QTest::newRow("--ext twice") << run + "--ext jpg --ext png \"$SRC\"" << 2
                                 << "--ext is given more than once" << "";
    QTest::newRow("a name that begins with -") << run + "-dash.jpg" << 2
                                               << "'-dash.jpg'\nTo name a file" << "";
    QTest::newRow("an empty argument") << run + "''" << 2 << "An empty argument" << "";
    QTest::newRow("no display, no arguments") << "\"$B\"" << 2 << "--help" << "";
    QTest::newRow("a name that would drive the terminal")
        << run +
               "--ext png \"$SRC/$(printf 'x\\033]0;t\\r')\" \"$SRC/a.jpg\" \"$SRC/a.jpg\""
        << 1 << "x\\033]0;t\\r" << "";
    QTest::newRow("a path too long for the system")
        << run + "\"$SRC/$(head -c 300 /dev/zero | tr '\\0' x).jpg\"" << 1 << "File name too long"
        << "";
    QTest::newRow("the dry run predicts a missing source and a name taken")
        << "mkdir -p \"$OUT\"; touch \"$OUT/a.jpg\"; " + run +
               "--dry-run \"$SRC/a.jpg\" \"$SRC/gone.jpg\""
        << 1 << "" << "a.jpg\tfails: Error: 'OUT/a.jpg' already exists";
    QTest::newRow("--value-file keeps the value exactly")
        << "printf ' two\\nlines ' >value; " + QString(run).replace("--value v ", "--value-file value ") +
               "\"$SRC/a.jpg\" && exiftool -b -XPTitle \"$OUT/a.jpg\""
        << 0 << "1 written, 0 failed" << " two\nlines ";
    QTest::newRow("a rerun with --skip-existing")
        << run + "\"$SRC/a.jpg\" 2>/dev/null; " + run +
               "--skip-existing --report - \"$SRC/a.jpg\" \"$SRC/deeper/b.jpg\""
        << 0 << "1 written, 0 failed, 1 skipped\n"
        << "\"status\":\"skipped\",\"written\":false,\"skipped\":true,\"reason\":null";
    QTest::newRow("a name that is not UTF-8 keeps its bytes in the report")
        << "cp \"$SRC/a.jpg\" \"$SRC/$(printf 'caf\\351.jpg')\"; " + run +
               "--report - \"$SRC/$(printf 'caf\\351.jpg')\" | jq -r .source_bytes,.output_bytes |"
               " base64 -d | tr '\\351' @"
        << 0 << ""
        << "SRC/caf@.jpgOUT/caf@.jpg";
    QTest::newRow("--report into the folder the run makes")
        << run + "--report \"$OUT/r.jsonl\" \"$SRC/a.jpg\" && test -s \"$OUT/r.jsonl\"" << 0
        << "1 written, 0 failed" << "";
}

void TestCommandLine::pipelinesAreNeverLiedTo()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QFETCH(QString, prints);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display variables, as in run(), since these scripts start the program without one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("B", program());
    environment.insert("SRC", m_src);
    environment.insert("OUT", m_out);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
    process.start("bash", {"-c", script});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(err));
    QVERIFY2(err.contains(says), qPrintable(err));
    // A pipe that closed is said only to a program started with SIGPIPE ignored.
    QVERIFY2(err.contains("Broken pipe") == says.contains("Broken pipe"), qPrintable(err));
    // No escape character or carriage return may reach standard error, whatever names were given.
    QVERIFY2(!err.contains(QChar(0x1b)) && !err.contains('\r'), qPrintable(err));
    // SRC and OUT in the expected text stand for the test's folders.
    QVERIFY2(out.contains(QString(prints).replace("SRC", m_src).replace("OUT", m_out)), qPrintable(out));
}

void TestCommandLine::archivesKeepTheirFoldersAndExactDates()
{
    QVERIFY(QDir().mkpath(m_src + "/100CANON") && QDir().mkpath(m_src + "/101CANON"));
    QVERIFY(writeJpeg(m_src + "/100CANON/IMG_0001.JPG"));
    QVERIFY(writeJpeg(m_src + "/101CANON/IMG_0001.JPG"));
    const QByteArray first = QFile::encodeName(m_src + "/100CANON/IMG_0001.JPG");
    // The same access and modification times, with nanoseconds, on the first picture.
    const struct timespec then[2] = {{981173106, 123456789}, {981173106, 123456789}};
    QVERIFY(::utimensat(AT_FDCWD, first.constData(), then, 0) == 0);
    const QString outside = m_dir->filePath("outside.jpg");
    QVERIFY(writeJpeg(outside));
    // The folders are kept relative to the --keep-folders folder; outside.jpg is not under it and
    // must fail.
    const Result r = run({"--tag", "Title", "--value", "v", "--output", m_out, "--keep-folders",
                          m_src, "--keep-dates", "--ext", "JPG", m_src, outside});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("Failed: " + outside + ": It is not inside the folder of "
                            "--keep-folders"),
             qPrintable(r.err));
    // With a.jpg and deeper/b.jpg that every test starts with.
    QCOMPARE(lastLine(r.err), QString("4 written, 1 failed"));
    QVERIFY(QFileInfo::exists(m_out + "/deeper/b.jpg"));
    QCOMPARE(readTag(m_out + "/101CANON/IMG_0001.JPG", "XPTitle"), QString("v"));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(m_out + "/100CANON/IMG_0001.JPG").constData(), &info) == 0);
    // Seconds and nanoseconds are both compared, so the time must be copied exactly, not rounded.
    QCOMPARE(qint64(info.st_mtim.tv_sec), qint64(981173106));
    QCOMPARE(qint64(info.st_mtim.tv_nsec), qint64(123456789));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
