/*
 * Exercises the batch tag-writing engine end to end against a real ExifTool. It checks that each
 * copy lands in the output folder carrying exactly the requested tag value, and that the sources
 * stay untouched. Every test builds its sources under a fresh temporary folder through source(),
 * which also records each one in m_originals so BW_VERIFY_ORIGINALS can compare it afterwards.
 * Most tests call runBatch, which drives a whole run and returns a RunRecord holding the preflight
 * check, the finished flag, the progress values and the summary. The stop, abort and reentrancy
 * tests instead drive BatchRun directly through its signals, with QSignalSpy waiting for finished.
 */
#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "filelist/folderwalk.h"
#include "tagwrite/batchreport.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/stagingfolder.h"
#include "tests/support/fileaccess.h"
#include "tests/support/originals.h"
#include "tests/support/scratchmount.h"
#include "tests/support/toolfixtures.h"

#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace bw;
using namespace bw::test;

// The engine against the real ExifTool: every tag, awkward values and paths,
// and every way a file can fail.
class TestBatchRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void writesTheValueVerbatim_data();
    void writesTheValueVerbatim();
    void awkwardPathsArriveAsTheyAre();
    void outputFolderWithPercentSign();
    void failuresKeepExifToolsWords();
    void invalidDateIsAFailureAndLeavesNoCopy();
    void fileThatCannotHoldTheTag_data();
    void fileThatCannotHoldTheTag();
    void outputNameTakenByAFolderOrALink_data();
    void outputNameTakenByAFolderOrALink();
    void outputFolderIsTheFilesOwnFolder();
    void outputsDifferingOnlyInCaseShareAQueue();
    void missingToolStopsTheRunWithOneMessage();
    void stopLetsRunningFilesFinishAndStartsNoMore();
    void abortFromAReceiverDoesNotReenter_data();
    void abortFromAReceiverDoesNotReenter();
    void emptyListAndUnknownTag();
    void stoppedWhileCheckedStartsNothing_data();
    void stoppedWhileCheckedStartsNothing();
    void copiesThatAreNotWhatWasAskedFail_data();
    void copiesThatAreNotWhatWasAskedFail();
    void tooLongValueSaysHowManyCharactersFit();
    void privatePicturesStayPrivate();
    void warningsOfWrittenCopiesAreKept();
    void leftoversOfEndedRunsAreRemovedAndNeverListed();
    void namesThatAreNotUtf8KeepTheirBytes();
    void outputFolderThatFailsStopsTheRun_data();
    void outputFolderThatFailsStopsTheRun();
    void timeNotRunningDoesNotCount();

private:
    // Writes a JPEG of the given size at a path relative to the source folder, creating
    // intermediate folders, and registers it as an original. Returns an empty string when writing
    // fails, which callers check with QVERIFY.
    QString source(const QString& name, QSize size = {32, 24});

    // Recreated in init before every test, so each test starts with an empty src folder and no out
    // folder, and the previous test's files go with the old object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_src;
    // Only a path: init never creates it, and tests such as invalidDateIsAFailureAndLeavesNoCopy
    // rely on its absence to show the run made nothing.
    QString m_out;
    // Reset in init; BW_VERIFY_ORIGINALS compares every file added here against the bytes it had
    // when added.
    Originals m_originals;
};

void TestBatchRun::initTestCase()
{
    // Fails the whole suite once, instead of letting every test fail in its own way when the tool
    // is absent.
    if (exifTool().isEmpty())
        QFAIL("ExifTool is needed: apt install libimage-exiftool-perl");
}

void TestBatchRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_src = m_dir->filePath("src");
    m_out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(m_src));
    m_originals = {};
}

QString TestBatchRun::source(const QString& name, QSize size)
{
    const QString path = m_src + '/' + name;
    // The mkpath result is not checked; a failure surfaces as writeJpeg failing and the empty
    // return.
    QDir().mkpath(QFileInfo(path).path());
    if (!writeJpeg(path, size))
        return {};
    // Registered only after a successful write, so the snapshot holds the bytes just written.
    m_originals.add(path);
    return path;
}

void TestBatchRun::writesTheValueVerbatim_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");

    // ExifTool's colon-separated date form, the same form the preflight message in
    // invalidDateIsAFailureAndLeavesNoCopy asks for.
    const QString date = "2021:03:04 05:06:07";
    // Each row pairs the label handed to runBatch with the ExifTool tag readTag reads back, so a
    // label wired to the wrong tag fails the comparison.
    QTest::newRow("Title") << "Title" << "XPTitle" << "Holiday";
    QTest::newRow("Subject") << "Subject" << "XPSubject" << "Sea";
    QTest::newRow("Keywords") << "Keywords" << "XPKeywords" << "sea;sun;sand";
    QTest::newRow("Author") << "Author" << "XPAuthor" << "A. Person";
    QTest::newRow("Comment") << "Comment" << "XPComment" << "Nice day";
    QTest::newRow("Image Description") << "Image Description" << "ImageDescription" << "Beach";
    QTest::newRow("Equipment Make") << "Equipment Make" << "Make" << "Maker Co";
    QTest::newRow("Camera Model") << "Camera Model" << "Model" << "Model Z";
    QTest::newRow("Software") << "Software" << "Software" << "Brindlewick";
    QTest::newRow("Artist") << "Artist" << "Artist" << "Someone";
    QTest::newRow("Date and Time Taken") << "Date and Time Taken" << "ModifyDate" << date;
    QTest::newRow("Date and Time (original)")
        << "Date and Time (original)" << "DateTimeOriginal" << date;
    QTest::newRow("Date and Time (digitized)")
        << "Date and Time (digitized)" << "CreateDate" << date;

    // Mixes quotes, an embedded newline, a backslash, a shell variable, markup, an entity and
    // multi-byte UTF-8, so any quoting, escaping or re-encoding on the way to ExifTool changes
    // what is read back.
    const QString mixed = QString::fromUtf8(
        "  two leading spaces, \"quotes\", a\nnew line, back\\slash, $x @y & <b> &amp; "
        "\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80");
    // Lines shaped like ExifTool argument-file options; if the value were passed as argument lines
    // they would be taken as commands, so reading back the exact text shows they were not.
    const QString leading = "#not a comment -execute\n-stay_open\nFalse\n--\n-";
    // Any trimming of the value would drop the leading tab or the trailing spaces.
    const QString edges = "\ttab and trailing spaces  ";
    QString longValue;
    // Appends one digit per pass (0, 1, ..., 9, 0, ...) and stops as soon as the size reaches
    // 10000, giving exactly 10000 characters.
    for (int i = 0; longValue.size() < 10000; ++i)
        longValue += QString::number(i % 10);
    // The awkward values go to one XP tag and one standard EXIF tag, covering both kinds of field.
    for (const auto& [label, tag] : {std::pair{"Comment", "XPComment"},
                                     std::pair{"Image Description", "ImageDescription"}}) {
        QTest::addRow("%s mixed", label) << label << tag << mixed;
        QTest::addRow("%s lines that look like commands", label) << label << tag << leading;
        QTest::addRow("%s tab and trailing spaces", label) << label << tag << edges;
        QTest::addRow("%s 10000 characters", label) << label << tag << longValue;
        QTest::addRow("%s empty", label) << label << tag << QString(); // no such tag
    }
}

void TestBatchRun::writesTheValueVerbatim()
{
    QFETCH(QString, label);
    QFETCH(QString, tag);
    QFETCH(QString, value);

    const QString a = source("a.jpg");
    QVERIFY(!a.isEmpty());
    BatchOptions options;
    options.sessions = 1;
    const RunRecord run = runBatch({{a}, label, value, m_out}, options);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.failed, 0);
    QVERIFY(QFileInfo::exists(m_out + "/a.jpg"));
    // Exact equality rather than contains: trimming, escaping or truncation all fail here, and the
    // empty row passes only if the tag reads back empty.
    QCOMPARE(readTag(m_out + "/a.jpg", tag), value);
    // Confirms each source still matches its snapshot, so the run wrote only to the copy.
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::awkwardPathsArriveAsTheyAre()
{
    // Names that are hazardous on a command line or in ExifTool's percent-code file name formats:
    // quotes, a leading dash or hash, leading and trailing spaces, percent codes and a newline.
    const QStringList names{"with space.jpg", "quote\"s and 'single'.jpg",
                            QString::fromUtf8("na\xc3\xafve \xe6\xbc\xa2\xe5\xad\x97.jpg"),
                            "-leading dash.jpg", "#hash.jpg", " leading space.jpg",
                            "trailing space.jpg ", "100%d.jpg", "a%c%C%f.jpg",
                            "new\nline.jpg"};
    QStringList rows;
    for (const QString& name : names) {
        // Nested under a folder whose own name has a non-ASCII character and quotes, so the
        // directory part of each source path must survive as well.
        rows << source(QString::fromUtf8("dir \xc3\xa9 \"q\"/") + name);
        QVERIFY(!rows.last().isEmpty());
    }
    // The output folder's name looks like an option followed by a quoted argument.
    const QString out = m_dir->filePath("out -o 'x'");
    const RunRecord run = runBatch({rows, "Title", "T", out});
    QVERIFY(run.finished);
    QCOMPARE(run.summary.failed, 0);
    QCOMPARE(run.summary.written, names.size());

    // Hidden entries and directories are listed too, so a leftover staging file or a folder made
    // by expanding a percent code would show up in the comparison.
    QStringList made = QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::Hidden
                                           | QDir::NoDotAndDotDot);
    QStringList expected = names;
    made.sort();
    expected.sort();
    QCOMPARE(made, expected); // no stray staging file or expanded folder
    for (const QString& name : names)
        QCOMPARE(readTag(out + '/' + name, "XPTitle"), QString("T"));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::outputFolderWithPercentSign()
{
    const QString a = source("a.jpg");
    const QString b = source("b%e.jpg");
    // Percent sequences are what ExifTool expands in output names; here neither the file names nor
    // the folder name may be expanded.
    const QString out = m_dir->filePath("out %d %f %%");
    const RunRecord run = runBatch({{a, b}, "Title", "T", out});
    QCOMPARE(run.summary.written, 2);
    QStringList made = QDir(out).entryList(QDir::Files | QDir::Hidden);
    made.sort();
    QCOMPARE(made, QStringList({"a.jpg", "b%e.jpg"}));
    // Only the percent-named folder and src exist in the temporary root, so no folder named by an
    // expansion was created beside them.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"out %d %f %%", "src"}));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::failuresKeepExifToolsWords()
{
    const QString good = source("good.jpg");
    const QString truncated = source("truncated.jpg");
    QByteArray bytes = readBytes(truncated);
    // Keeps only the first third of the bytes, so ExifTool meets a JPEG that is cut short.
    QVERIFY(writeFile(truncated, bytes.left(bytes.size() / 3)));
    // Added again after truncating, so the snapshot holds the truncated bytes rather than the ones
    // source() recorded.
    m_originals.add(truncated);
    const QString text = m_src + "/text.jpg";
    // Plain text under a .jpg name, so it must be rejected by its content, not its name.
    QVERIFY(writeFile(text, "just some text\n"));
    m_originals.add(text);
    const QString existing = source("existing.jpg");
    QVERIFY(QDir().mkpath(m_out));
    // The user's file already occupies one output name; the run must refuse rather than overwrite
    // it.
    QVERIFY(writeFile(m_out + "/existing.jpg", "keep me"));
    // Two sources share the base name but differ in size; both map to out/same.jpg, so the first
    // listed is written and the second fails, and the sizes tell them apart later.
    const QString first = source("one/same.jpg", {64, 48});
    const QString second = source("two/same.jpg", {16, 8});
    const QString folder = m_src + "/folder.jpg";
    // A folder named like a picture, given to the run as a row.
    QVERIFY(QDir().mkpath(folder));
    // Never created, so this row has no file behind it.
    const QString missing = m_src + "/missing.jpg";

    const QStringList rows{good, truncated, text, existing, first, second, folder, missing};
    const RunRecord run = runBatch({rows, "Title", "V", m_out});
    QVERIFY(run.finished);
    // Eight rows: good and first are written; truncated, text, existing, second, folder and
    // missing fail.
    QCOMPARE(run.summary.total, 8);
    QCOMPARE(run.summary.written, 2);
    QCOMPARE(run.summary.failed, 6);
    // One progress report per row, the last equal to the total.
    QCOMPARE(run.progress.size(), 8);
    QCOMPARE(run.progress.last(), 8);

    QHash<QString, QString> reasons;
    for (const FileResult& f : run.summary.failures)
        reasons.insert(f.source, f.reason);
    // The reason must carry ExifTool's own words, not a generic message.
    QVERIFY2(reasons.value(truncated).contains("Error:"), qPrintable(reasons.value(truncated)));
    QVERIFY2(reasons.value(text).contains("Not a valid JPG"), qPrintable(reasons.value(text)));
    QVERIFY(reasons.value(existing).contains("already exists"));
    QVERIFY(reasons.value(second).contains("already exists"));
    QVERIFY(reasons.value(folder).contains("folder"));
    // Refused before ExifTool is asked, in the system's words.
    QCOMPARE(reasons.value(missing), fileops::errorText(ENOENT) + '.');
    // Neither written row appears among the failures.
    QVERIFY(!reasons.contains(good) && !reasons.contains(first));

    // The refusal left the user's file byte for byte as it was.
    QCOMPARE(readBytes(m_out + "/existing.jpg"), QByteArray("keep me"));
    QCOMPARE(QImage(m_out + "/same.jpg").size(), QSize(64, 48)); // the first listed
    QCOMPARE(readTag(m_out + "/good.jpg", "XPTitle"), QString("V"));
    // Failed writes leave no partial copy behind.
    QVERIFY(!QFileInfo::exists(m_out + "/truncated.jpg"));
    QVERIFY(!QFileInfo::exists(m_out + "/text.jpg"));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::invalidDateIsAFailureAndLeavesNoCopy()
{
    // Refused where the run starts, before any folder is made.
    const QString a = source("a.jpg");
    // "hello" is not in the date form, so the value is refused.
    const RunRecord run = runBatch({{a}, "Date and Time Taken", "hello", m_out});
    // The refusal comes from preflight, so run.finished stays false and m_out is never created.
    QCOMPARE(run.check.problem, Preflight::Problem::BadValue);
    QVERIFY2(run.check.message.contains("YYYY:MM:DD HH:MM:SS"), qPrintable(run.check.message));
    QVERIFY(!run.finished);
    QVERIFY(!QFileInfo::exists(m_out));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::fileThatCannotHoldTheTag_data()
{
    QTest::addColumn<QString>("value");
    // Whether the row expects the copy to be counted as written.
    QTest::addColumn<bool>("written");
    QTest::newRow("a value is not written") << "T" << false;
    // With an empty value there is nothing to write, so the unchanged copy is what was asked for
    // and is kept.
    QTest::newRow("an empty value leaves nothing to remove") << "" << true;
}

void TestBatchRun::fileThatCannotHoldTheTag()
{
    QFETCH(QString, value);
    QFETCH(bool, written);
    // A GIF holds no EXIF: ExifTool copies it unchanged and warns of nothing.
    const QString gif = m_src + "/a.gif";
    QVERIFY(writeFile(gif, QByteArray::fromHex("47494638396101000100800000000000ffffff21f904010000"
                                               "00002c00000000010001000002024401003b")));
    m_originals.add(gif);
    const RunRecord run = runBatch({{gif}, "Title", value, m_out});
    QVERIFY(run.finished);
    // Counted as written only in the empty-value row.
    QCOMPARE(run.summary.written, written ? 1 : 0);
    if (written) {
        QCOMPARE(folderEntries(m_out), QStringList({"a.gif"}));
    } else {
        // The reason must say both what ExifTool did and that the engine removed the copy it made.
        const QString reason = run.summary.failures.first().reason;
        QVERIFY2(reason.contains("copied the file without writing the tag"), qPrintable(reason));
        QVERIFY2(reason.contains("unchanged copy was removed"), qPrintable(reason));
        QCOMPARE(folderEntries(m_out), QStringList());
    }
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::outputNameTakenByAFolderOrALink_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    // Runs once with a value that reaches ExifTool and once with one refused in preflight; in
    // both, whatever already occupies the output names must survive.
    QTest::newRow("a value ExifTool writes") << "Title" << "T";
    QTest::newRow("a value refused at the start") << "Date and Time Taken" << "hello";
}

void TestBatchRun::outputNameTakenByAFolderOrALink()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    const QStringList rows{source("folder.jpg"), source("link.jpg"), source("dangling.jpg")};
    // A folder already occupies the output name folder.jpg.
    QVERIFY(QDir().mkpath(m_out + "/folder.jpg"));
    const QString target = m_dir->filePath("elsewhere/target.jpg");
    QVERIFY(writeFile(target, "the link's file"));
    // A symbolic link to a real file outside the output folder; writing through it would change
    // that file.
    QVERIFY(QFile::link(target, m_out + "/link.jpg"));
    const QString nowhere = m_dir->filePath("elsewhere/nowhere.jpg");
    // A dangling link; a writer that followed it would create nowhere.jpg.
    QVERIFY(QFile::link(nowhere, m_out + "/dangling.jpg"));

    const RunRecord run = runBatch({rows, label, value, m_out});
    // Only the Title row passes preflight; the date row ends in the else branch.
    if (run.check.ok()) {
        QVERIFY(run.finished);
        QCOMPARE(run.summary.written, 0);
        QCOMPARE(run.summary.failed, 3);
        for (const FileResult& f : run.summary.failures)
            QVERIFY2(f.reason.contains("already exists"), qPrintable(f.reason));
    } else {
        QCOMPARE(run.check.problem, Preflight::Problem::BadValue);
    }
    // Afterwards all three occupants are as before: the folder is still empty, the link still
    // points at the same target with the same content, and the dangling link still dangles with no
    // file at its target.
    QCOMPARE(folderEntries(m_out), QStringList({"dangling.jpg", "folder.jpg", "link.jpg"}));
    QCOMPARE(folderEntries(m_out + "/folder.jpg"), QStringList());
    QCOMPARE(QFileInfo(m_out + "/link.jpg").symLinkTarget(), target);
    QCOMPARE(readBytes(target), QByteArray("the link's file"));
    QVERIFY(QFileInfo(m_out + "/dangling.jpg").isSymLink());
    QVERIFY(!QFileInfo::exists(nowhere));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::outputFolderIsTheFilesOwnFolder()
{
    const QString a = source("a.jpg");
    // The output folder is the source folder itself, so each copy's name is the source file's own
    // path.
    const RunRecord run = runBatch({{a}, "Title", "T", m_src});
    QCOMPARE(run.summary.failed, 1);
    const QString reason = run.summary.failures.first().reason;
    QVERIFY2(reason.contains("already exists"), qPrintable(reason));
    QVERIFY2(reason.contains("the file's own folder"), qPrintable(reason));
    // Only the original remains: no copy and no staging entry were left in the folder.
    QCOMPARE(folderEntries(m_src), QStringList({"a.jpg"}));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::outputsDifferingOnlyInCaseShareAQueue()
{
    // Some file systems (a memory card's) take these for one name on any platform.
    const WritePlan plan = planWrite({"/p/one/A.JPG", "/p/two/a.jpg", "/p/three/b.jpg"}, "/out");
    QCOMPARE(plan.jobs.groupKey(0), plan.jobs.groupKey(1));
    QVERIFY(plan.jobs.groupKey(0) != plan.jobs.groupKey(2));
}

void TestBatchRun::missingToolStopsTheRunWithOneMessage()
{
    const QString a = source("a.jpg");
    const QString b = source("b.jpg");
    BatchOptions options;
    // A path inside the temporary folder that is never created.
    options.program = m_dir->filePath("no/exiftool");
    const RunRecord run = runBatch({{a, b}, "Title", "T", m_out}, options);
    QVERIFY(run.finished);
    // Nothing is counted as failed: both files are counted as not started, and the cause is given
    // once as the stop reason.
    QCOMPARE(run.summary.failed, 0);
    QCOMPARE(run.summary.notStarted, 2);
    const QString reason = run.summary.stopReason;
    // The stop reason must name the program path that could not be started.
    QVERIFY2(reason.contains("keeps failing") && reason.contains(options.program)
                 && reason.contains("could not be started"),
             qPrintable(reason));
    QCOMPARE(folderEntries(m_out), QStringList());
}

void TestBatchRun::stopLetsRunningFilesFinishAndStartsNoMore()
{
    QStringList rows;
    // Thirty files, more than the first command takes, so some remain unstarted when stop lands.
    for (int i = 0; i < 30; ++i)
        rows << source(QString("f%1.jpg").arg(i));
    BatchOptions options;
    options.program = exifTool();
    options.sessions = 1;
    BatchRun run(options);
    // stop runs on the first fileFinished and again on every later one, so repeated stop calls
    // must leave the run consistent.
    connect(&run, &BatchRun::fileFinished, &run, &BatchRun::stop);
    QSignalSpy finished(&run, &BatchRun::finished);
    int started = 0;
    // Adds one for each reported file whose started flag is set, counting files that were actually
    // handed to ExifTool.
    connect(&run, &BatchRun::fileFinished, [&started](const FileResult& f) { started += f.started; });
    QVERIFY(run.start({rows, "Title", "T", m_out}));
    QVERIFY(finished.wait(30000));
    // The BatchSummary is the first argument of the single finished emission.
    const auto summary = finished.first().first().value<BatchSummary>();
    QVERIFY(summary.stopped);
    // The first command of 25 files was done as a whole; no more started.
    QCOMPARE(summary.notStarted, 5);
    QCOMPARE(summary.written + summary.failed + summary.notStarted, 30);
    // Every written or failed file was started, and no not-started file claims to have been.
    QCOMPARE(started, summary.written + summary.failed);
    // The output folder holds exactly the written copies, with nothing extra from the stopped run.
    QCOMPARE(int(QDir(m_out).entryList(QDir::Files).size()), summary.written);
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::abortFromAReceiverDoesNotReenter_data()
{
    // Chooses whether the progress receiver or the fileFinished receiver aborts.
    QTest::addColumn<bool>("fromProgress");
    // When set, odd-indexed files get a name containing a newline, which is the case the row label
    // calls own processes.
    QTest::addColumn<bool>("ownProcesses");
    QTest::newRow("from fileFinished") << false << false;
    QTest::newRow("from progress") << true << false;
    QTest::newRow("from fileFinished, with own processes") << false << true;
}

// A receiver that aborts the run, while other sessions are still writing,
// sees no signal of the run from inside its own call, and the run ends with
// every file counted once.
void TestBatchRun::abortFromAReceiverDoesNotReenter()
{
    QFETCH(bool, fromProgress);
    QFETCH(bool, ownProcesses);
    QStringList rows;
    // 24 files over 3 sessions of 4 files per command make 6 commands, so other sessions are still
    // busy when the first result arrives.
    for (int i = 0; i < 24; ++i)
        rows << source(ownProcesses && i % 2 ? QString("line\nbreak %1.jpg").arg(i)
                                             : QString("f%1.jpg").arg(i));
    BatchOptions options;
    options.program = exifTool();
    options.sessions = 3;
    options.filesPerCommand = 4;
    BatchRun run(options);
    int depth = 0;
    bool reentered = false;
    bool aborted = false;
    // depth is above zero only if handle is entered again while it runs, which would mean abort
    // emitted a signal back into a receiver synchronously. Only the first call aborts.
    auto handle = [&] {
        reentered = reentered || depth > 0;
        ++depth;
        if (!aborted) {
            aborted = true;
            run.abort();
        }
        --depth;
    };
    QList<int> seen;
    // Collects every reported index; sorted later and compared with 0 to 23 to show each file,
    // started or not, is reported exactly once.
    connect(&run, &BatchRun::fileFinished, [&](const FileResult& f) {
        seen << f.index;
        if (!fromProgress)
            handle();
    });
    connect(&run, &BatchRun::progress, [&] {
        if (fromProgress)
            handle();
    });
    QSignalSpy finished(&run, &BatchRun::finished);
    QVERIFY(run.start({rows, "Title", "T", m_out}));
    QVERIFY(finished.wait(30000));
    QVERIFY(aborted);
    QVERIFY(!reentered);
    // finished is emitted once, even though abort ran while the run was in progress.
    QCOMPARE(finished.size(), 1);
    const auto summary = finished.first().first().value<BatchSummary>();
    QVERIFY(summary.stopped);
    QCOMPARE(summary.written + summary.failed + summary.notStarted, int(rows.size()));
    std::sort(seen.begin(), seen.end());
    // Filled with 0, 1, ..., rows.size() - 1 by iota.
    QList<int> each(rows.size());
    std::iota(each.begin(), each.end(), 0);
    QCOMPARE(seen, each);
    QCOMPARE(int(QDir(m_out).entryList(QDir::Files).size()), summary.written);
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::emptyListAndUnknownTag()
{
    BatchOptions options;
    options.program = exifTool();
    BatchRun run(options);
    QSignalSpy finished(&run, &BatchRun::finished);
    QSignalSpy started(&run, &BatchRun::started);
    // Refused with the run's one result: nothing started, nothing made.
    QVERIFY(run.start({{"a.jpg"}, "No such tag", "x", m_out}));
    // The refused run still counts as running until its summary is delivered.
    QVERIFY(run.isRunning());
    // A second start while a run is pending is rejected.
    QVERIFY(!run.start({{}, "Title", "x", m_out})); // one at a time
    QVERIFY(finished.wait(5000));
    const BatchSummary refused = finished.first().first().value<BatchSummary>();
    QCOMPARE(refused.check.problem, Preflight::Problem::UnknownTag);
    // The single row counts as not started; started is never emitted, and no output folder is
    // made.
    QCOMPARE(refused.notStarted, 1);
    QCOMPARE(started.size(), 0);
    QVERIFY(!QFileInfo::exists(m_out));
    // Once the first run has finished, an empty list is accepted, emits started and finishes with
    // a total of 0.
    QVERIFY(run.start({{}, "Title", "x", m_out}));
    QVERIFY(finished.wait(5000));
    // last() is the second run's summary; the first is the refusal.
    QCOMPARE(finished.last().first().value<BatchSummary>().total, 0);
    QCOMPARE(started.size(), 1);
}

void TestBatchRun::stoppedWhileCheckedStartsNothing_data()
{
    QTest::addColumn<bool>("abort");
    QTest::newRow("stop") << false;
    QTest::newRow("abort") << true;
}

// Stopped before its checks are done, the run writes nothing, leaves nothing
// of its own behind and counts every file not started.
void TestBatchRun::stoppedWhileCheckedStartsNothing()
{
    QFETCH(bool, abort);
    const QStringList rows{source("a.jpg"), source("b.jpg")};
    BatchOptions options;
    options.program = exifTool();
    BatchRun run(options);
    QSignalSpy finished(&run, &BatchRun::finished);
    QSignalSpy told(&run, &BatchRun::fileFinished);
    QVERIFY(run.start({rows, "Title", "T", m_out}));
    // Called as soon as start returns, before control goes back to the event loop, so the checks
    // cannot have finished.
    abort ? run.abort() : run.stop();
    QVERIFY(finished.wait(30000));
    const BatchSummary summary = finished.first().first().value<BatchSummary>();
    // The checks themselves passed; only the stop or abort kept the files from being written.
    QVERIFY(summary.check.ok());
    QCOMPARE(summary.notStarted, 2);
    QCOMPARE(summary.written + summary.failed, 0);
    // fileFinished is still emitted for both files, each reported as not started.
    QCOMPARE(told.size(), 2);
    QCOMPARE(folderEntries(m_out), QStringList());
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::copiesThatAreNotWhatWasAskedFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("says");
    // Standard readers do not follow EXIF split over several segments: they
    // would lose the camera's make, model and dates.
    QTest::newRow("Image Description of 100,000 characters")
        << "a.jpg" << "Image Description" << QString(100000, 'd') << "too long for this picture";
    QTest::newRow("Title of 40,000 characters")
        << "a.jpg" << "Title" << QString(40000, 't') << "too long for this picture";
    // ExifTool makes a file of metadata only (EXV) of it.
    QTest::newRow("empty file of an unknown kind") << "download.part" << "Title" << "T"
                                                   << "empty: there is no picture";
}

void TestBatchRun::copiesThatAreNotWhatWasAskedFail()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, says);
    const QString path = m_src + '/' + name;
    // .jpg rows get a photo with camera tags from writePhoto; the other row is an empty file made
    // by touch.
    QVERIFY(name.endsWith(".jpg") ? writePhoto(path) : touch(path));
    m_originals.add(path);

    const RunRecord run = runBatch({{path}, label, value, m_out});
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 0);
    QCOMPARE(run.summary.failed, 1);
    QVERIFY2(run.summary.failures.first().reason.contains(says),
             qPrintable(run.summary.failures.first().reason));
    // The copy that is not what was asked for is removed, leaving the folder empty.
    QCOMPARE(folderEntries(m_out), QStringList());
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::tooLongValueSaysHowManyCharactersFit()
{
    const QString a = m_src + "/a.jpg";
    QVERIFY(writePhoto(a));
    const RunRecord tooLong = runBatch({{a}, "Title", QString(40000, 't'), m_out});
    const QString reason = tooLong.summary.failures.value(0).reason;
    // Digits may include thousands separators; for example "About 32,000 characters fit" gives
    // 32000 once the commas are removed.
    const QRegularExpressionMatch about =
        QRegularExpression("About ([0-9,]+) characters fit").match(reason);
    QVERIFY2(about.hasMatch(), qPrintable(reason));
    const int fit = QString(about.captured(1)).remove(',').toInt();
    // The window lies just under 65,535 / 2 ≈ 32,767, one 64 KiB segment at two bytes per
    // character, less the room the other tags take.
    QVERIFY2(fit > 30000 && fit < 33000, qPrintable(reason));

    // As many as it says are written, with the camera's make still readable.
    const RunRecord fits = runBatch({{a}, "Title", QString(fit, 't'), m_out});
    QCOMPARE(fits.summary.written, 1);
    // The camera make reads back unchanged, so the EXIF was not split into segments other readers
    // would miss.
    QCOMPARE(readTag(m_out + "/a.jpg", "Make"), QString("Test Camera"));
}

void TestBatchRun::privatePicturesStayPrivate()
{
    QStringList rows;
    for (const int mode : {0600, 0640, 0644}) {
        // arg(mode, 0, 8) writes the mode in octal, so 0600 gives mode600.jpg.
        rows << source(QString("mode%1.jpg").arg(mode, 0, 8));
        QVERIFY(::chmod(QFile::encodeName(rows.last()).constData(), mode_t(mode)) == 0);
    }
    const RunRecord run = runBatch({rows, "Title", "T", m_out});
    QCOMPARE(run.summary.written, 3);
    for (const int mode : {0600, 0640, 0644}) {
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(m_out + QString("/mode%1.jpg").arg(mode, 0, 8)), &info)
                == 0);
        // Each copy keeps exactly its source's permission bits, so a 0600 original does not become
        // readable by others.
        QCOMPARE(int(info.st_mode & 0777), mode);
    }
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchRun::warningsOfWrittenCopiesAreKept()
{
    const QString odd = m_src + "/odd.jpg";
    // A JPEG that ExifTool writes to but warns about.
    QVERIFY(writeJpegThatMakesExifToolWarn(odd));
    const QString plain = source("plain.jpg");
    const RunRecord run = runBatch({{odd, plain}, "Title", "T", m_out});
    QCOMPARE(run.summary.written, 2);
    // Only the odd file has a warning; the plain one adds none.
    QCOMPARE(run.summary.warnings.size(), 1);
    const FileResult warned = run.summary.warnings.first();
    QCOMPARE(warned.source, odd);
    QVERIFY2(warned.warning.contains("out of sequence"), qPrintable(warned.warning));
    // The warning text must not repeat the source path.
    QVERIFY(!warned.warning.contains(odd)); // the file is named beside it anyway
    // The details shown for the run include the warning text.
    QVERIFY(runDetails(run.summary).contains(warned.warning));
    QCOMPARE(readTag(m_out + "/odd.jpg", "XPTitle"), QString("T"));
}

void TestBatchRun::leftoversOfEndedRunsAreRemovedAndNeverListed()
{
    // What a killed run leaves: its staging folder, and its lock nobody holds.
    QVERIFY(leaveStagingOfAKilledRun(m_out, {"a.jpg", "b.jpg", "c.jpg"}));
    // Names alike that prove nothing: never taken for a run's.
    const QStringList alike{".brindlewick-1111111111111111", ".brindlewick-1111111111111111.lock",
                            ".brindlewick-2222222222222222.jpg", ".brindlewick-notes.txt"};
    // Puts a user's file inside a folder named like a staging folder; it must be kept.
    QVERIFY(writeFile(m_out + '/' + alike[0] + "/b.jpg", "the user's own"));
    for (const QString& name : alike.mid(1))
        QVERIFY(writeFile(m_out + '/' + name, "the user's own"));
    // A live run's.
    QString why;
    // A staging folder of a run still alive in this process; it and its contents must survive the
    // new run.
    const auto live = StagingFolder::create(m_out, &why);
    QVERIFY2(live, qPrintable(why));
    QVERIFY(writeFile(live->path() + "/c.jpg", "being written"));

    QStringList listed;
    FolderWalker walker;
    // None of these entries, whether leftovers, a live staging folder or look-alikes, is offered
    // as a picture to process.
    walker.walk(m_out, [&listed](const QStringList& rows) { listed << rows; });
    QCOMPARE(listed, QStringList());

    const RunRecord run = runBatch({{source("d.jpg")}, "Title", "T", m_out});
    QCOMPARE(run.summary.written, 1);
    // The killed run's three unfinished copies (a, b and c) are removed and counted.
    QCOMPARE(run.summary.leftoversRemoved, 3);
    QVERIFY2(summaryMessage(run.summary).contains("3 unfinished copies"),
             qPrintable(summaryMessage(run.summary)));
    // What remains: every look-alike, the live staging folder with its lock file, and the new
    // copy; the killed run's folder and lock are gone.
    const QStringList kept = alike + QStringList{live->name(), live->name() + ".lock", "d.jpg"};
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(folderEntries(m_out), expected);
    // The live run's unfinished file was not touched.
    QCOMPARE(readBytes(live->path() + "/c.jpg"), QByteArray("being written"));
}

void TestBatchRun::namesThatAreNotUtf8KeepTheirBytes()
{
    // Latin-1 "café.jpg", and beside it a name that Qt's own decoding of it
    // would give: "caf" U+FFFD ".jpg". Each must be processed as itself.
    const QByteArray latin1 = QFile::encodeName(m_src) + "/caf\xe9.jpg";
    const QByteArray replacement = QFile::encodeName(m_src) + "/caf\xef\xbf\xbd.jpg";
    QVERIFY(writeJpeg(m_src + "/wide.jpg", {64, 48}) && writeJpeg(m_src + "/narrow.jpg", {16, 8}));
    // Renamed through raw bytes, so the names are set without Qt's encoding.
    QVERIFY(::rename(QFile::encodeName(m_src + "/wide.jpg"), latin1) == 0);
    QVERIFY(::rename(QFile::encodeName(m_src + "/narrow.jpg"), replacement) == 0);

    QStringList rows;
    FolderWalker walker;
    walker.walk(m_src, [&rows](const QStringList& found) { rows << found; });
    // The walker yields both files as two separate rows.
    QCOMPARE(rows.size(), 2);
    rows.sort();
    // The row that is not valid text is processed under its exact bytes. The
    // row that reads "caf" U+FFFD ".jpg" is what a file dialog would hand over
    // for either file: it is refused rather than guessed.
    const RunRecord run = runBatch({rows, "Title", "T", m_out});
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.failed, 1);
    // The failing row is the one whose bytes are the replacement character's UTF-8, not the
    // Latin-1 name.
    QCOMPARE(pathbytes::encode(run.summary.failures.first().source), replacement);
    // The reason must mention renaming.
    QVERIFY2(run.summary.failures.first().reason.contains("rename"),
             qPrintable(run.summary.failures.first().reason));
    const QByteArray copy = QFile::encodeName(m_out) + "/caf\xe9.jpg";
    // Opened by raw bytes with POSIX open; QFile then takes the descriptor and closes it on
    // destruction.
    const int fd = ::open(copy.constData(), O_RDONLY);
    QFile file;
    QVERIFY(fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QImage image;
    QVERIFY(image.loadFromData(file.readAll()));
    // 64×48 is the wide picture's size, so the copy came from the Latin-1-named file and not the
    // narrow one.
    QCOMPARE(image.size(), QSize(64, 48));
    // Qt's own listing cannot even see such a name.
    QCOMPARE(fileops::entryNames(m_out).size(), 1);
}

void TestBatchRun::outputFolderThatFailsStopsTheRun_data()
{
    QTest::addColumn<QString>("options"); // tmpfs options; empty: a folder without permission
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << "size=1m" << true << "Read-only file system";
    QTest::newRow("no space") << "size=300k" << false << "No space left on device";
    QTest::newRow("no inodes") << "size=10m,nr_inodes=5" << false << "No space left on device";
    QTest::newRow("no permission") << "" << false << "Permission denied";
}

void TestBatchRun::outputFolderThatFailsStopsTheRun()
{
    QFETCH(QString, options);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    QStringList rows{m_src + "/p0.jpg"};
    // A 480×360 photo copied into eight identical files, so a 300 KB file system fills partway
    // through and five inodes run out early.
    QVERIFY(writePhoto(rows.first(), {480, 360}));
    for (int i = 1; i < 8; ++i) {
        rows << m_src + QString("/p%1.jpg").arg(i);
        QVERIFY(QFile::copy(rows.first(), rows.last()));
    }
    Originals originals;
    // Snapshots the whole source folder, including the seven copies made with QFile::copy.
    originals.addFolder(m_src);
    std::unique_ptr<ScratchMount> disk;
    std::unique_ptr<WithoutAccessOverride> asAUser;
    if (options.isEmpty()) {
        QVERIFY(QDir().mkpath(m_out));
        // Read and search for the owner only, with no write permission.
        QVERIFY(QFile::setPermissions(m_out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Held only while runBatch runs; reset before the permissions are restored.
        asAUser = std::make_unique<WithoutAccessOverride>();
    } else {
        // If the mount cannot be made, the row is skipped with the reason ScratchMount gives.
        disk = std::make_unique<ScratchMount>(m_out, options, readOnly);
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->why()));
    }

    const RunRecord run = runBatch({rows, "Title", "T", m_out});
    asAUser.reset();
    // Gives the owner write permission back, so the folder and its temporary parent can be cleaned
    // up after the test.
    QFile::setPermissions(m_out, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                     | QFileDevice::ExeOwner);
    // A folder that cannot take the copies at all is found where the run
    // starts, with the file it is tried with; one that fails later stops the run.
    const QString message = run.check.ok() ? run.summary.stopReason : run.check.message;
    QVERIFY2(message.contains(m_out) && message.contains(reason), qPrintable(message));
    // No staging name reaches the stop message or the run's details.
    QVERIFY2(!message.contains(".brindlewick") && !runDetails(run.summary).contains(".brindlewick"),
             qPrintable(runDetails(run.summary)));
    QStringList copies = folderEntries(m_out);
    if (!run.check.ok()) {
        QCOMPARE(run.check.problem, Preflight::Problem::FolderUnusable);
        QVERIFY(!run.finished);
        QCOMPARE(copies, QStringList());
    } else {
        QVERIFY(run.finished);
        // One cause, said once: the rest were not started.
        QVERIFY(run.summary.failed <= 1);
        QVERIFY(run.summary.notStarted > 0);
        QCOMPARE(run.summary.written + run.summary.failed + run.summary.notStarted, 8);
        QCOMPARE(int(copies.size()), run.summary.written);
    }
    // Any copies written before the failure are complete and carry the tag.
    for (const QString& copy : copies)
        QCOMPARE(readTag(m_out + '/' + copy, "XPTitle"), QString("T"));
    BW_VERIFY_ORIGINALS(originals);
}

void TestBatchRun::timeNotRunningDoesNotCount()
{
    // The program stopped for a few seconds (Ctrl+Z, a laptop asleep) while
    // ExifTool wrote: the time limit counts none of it.
    const QString a = source("a.jpg");
    BatchOptions options;
    // Allows 1000 ms for every file, whatever the argument.
    options.timeLimitMs = [](qint64) { return 1000; };
    options.limits.hello = std::chrono::milliseconds(1000);
    // Fires inside runBatch's event loop and blocks this thread for 2500 ms, longer than both
    // limits; the file must still be written.
    QTimer::singleShot(50, [] { QThread::msleep(2500); });
    const RunRecord run = runBatch({{a}, "Title", "T", m_out}, options);
    QCOMPARE(run.summary.written, 1);
}

QTEST_GUILESS_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
