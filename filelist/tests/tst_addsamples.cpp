/*
 * Drives the sample-files button ("PushButton5") on a test window built over a temporary program
 * folder. It checks both the rows the button adds and the dialogs it raises, which the window's
 * fake dialog recorder collects. Each test makes its own folder, so nothing carries over from one
 * test to the next. The last test instead reads the real program folder from the environment and
 * needs exiftool on the path.
 */
#include "filelist/tests/filltest.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace bw;
using bw::test::touch;

// "Load Sample/Example Files" and the sample pictures shipped beside the program.
class TestAddSamples : public QObject {
    Q_OBJECT

private slots:
    void everyFileDirectlyInSamplesThenTheQuestion();
    void answerDecidesWhetherTheFolderOpens_data();
    void answerDecidesWhetherTheFolderOpens();
    void missingSamplesFolderStillAsks();
    void unreadableSamplesFolderGivesTheSystemsReason();
    void shippedSamplesAreRealPicturesWithExif();
};

namespace {

// The exact wording the question box must carry. Two tests compare against it whole, so any change
// in wording breaks both.
const QString kQuestion = "Would you like this software to open the folder where these sample "
                          "files are stored (so that you can view them before working with "
                          "them)?";

} // namespace

void TestAddSamples::everyFileDirectlyInSamplesThenTheQuestion()
{
    QTemporaryDir program;
    const QString samples = program.path() + "/Samples";
    // Only files directly inside Samples count, so the one in sub/ must not appear. The dot name
    // and the "~$" name, which folder walks leave out, are still added here.
    for (const char* file : {"one.jpg", "notes.txt", ".hidden.jpg", "~$draft.jpg",
                             "sub/inside.jpg"})
        QVERIFY(touch(samples + "/" + file));

    test::Window w(program.path());
    w.files().append("/first");
    w.click("PushButton5");
    // The earlier entry keeps its first place. The rest are sorted because their listing order is
    // not asserted here.
    QStringList rows = w.rows();
    QCOMPARE(rows.takeFirst(), QString("/first"));
    rows.sort();
    QCOMPARE(rows, QStringList({samples + "/.hidden.jpg", samples + "/notes.txt",
                                samples + "/one.jpg", samples + "/~$draft.jpg"}));
    // With no answer queued, the question is still shown exactly once, after the rows are added.
    QCOMPARE(w.dialogs.shown.size(), 1);
    QCOMPARE(w.dialogs.shown.first().kind, QString("question"));
    QCOMPARE(w.dialogs.shown.first().title, QString("Brindlewick"));
    QCOMPARE(w.dialogs.shown.first().text, kQuestion);

    // Twice: the samples twice.
    w.click("PushButton5");
    // Nothing stops duplicates: 1 earlier row plus 4 samples for each click gives 1 + 4 + 4 = 9.
    QCOMPARE(w.files().count(), 9);
}

void TestAddSamples::answerDecidesWhetherTheFolderOpens_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("opens");
    // The "opens" column only matters after a yes. The "no" row keeps it true, so that the absence
    // of any message depends on the answer alone.
    QTest::newRow("no") << false << true;
    QTest::newRow("yes") << true << true;
    QTest::newRow("yes, but nothing opens it") << true << false;
}

void TestAddSamples::answerDecidesWhetherTheFolderOpens()
{
    QFETCH(bool, yes);
    QFETCH(bool, opens);
    QTemporaryDir program;
    QVERIFY(touch(program.path() + "/Samples/one.jpg"));
    test::Window w(program.path());
    w.dialogs.yesNoAnswers << yes;
    // Sets what the fake folder opener reports, so the third row can stand for a system with
    // nothing to open the folder with.
    w.dialogs.openFolderResult = opens;
    w.click("PushButton5");
    QCOMPARE(w.files().count(), 1);

    const QString folder = program.path() + "/Samples/";
    // The folder is handed over with a trailing separator, and only after a yes.
    QCOMPARE(w.dialogs.openedFolders, yes ? QStringList{folder} : QStringList{});
    const auto messages = w.dialogs.messages();
    // Only a yes whose opening failed produces a message, and that message names the folder.
    if (yes && !opens) {
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().text.contains(folder));
    } else {
        QVERIFY(messages.isEmpty());
    }
}

void TestAddSamples::missingSamplesFolderStillAsks()
{
    // No Samples folder is created here, so the click adds nothing. The question still comes, and
    // even a yes raises no error message.
    QTemporaryDir program;
    test::Window w(program.path());
    w.dialogs.yesNoAnswers << true;
    w.click("PushButton5");
    QCOMPARE(w.files().count(), 0);
    QCOMPARE(w.dialogs.shown.size(), 1);
    QCOMPARE(w.dialogs.shown.first().text, kQuestion);
    QVERIFY(w.dialogs.messages().isEmpty());
}

void TestAddSamples::unreadableSamplesFolderGivesTheSystemsReason()
{
    // A link that loops: the system's words, not a guess at them.
    QTemporaryDir program;
    // The link points at itself, so listing it fails with the system's loop error.
    QVERIFY(QFile::link(program.filePath("Samples"), program.filePath("Samples")));
    test::Window w(program.path());
    w.click("PushButton5");
    const QList<test::FakeDialogs::Shown> boxes = w.dialogs.messages();
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes.first().title, QString("Application Error"));
    // The box shows the system's error text first, then a CRLF, then the place in the handler. The
    // full text is printed if the check fails.
    QVERIFY2(boxes.first().text.startsWith("Too many levels of symbolic links\r\n"),
             qPrintable(boxes.first().text));
    QVERIFY(boxes.first().text.contains("PushButton5_Click at line 100"));
}

void TestAddSamples::shippedSamplesAreRealPicturesWithExif()
{
    // Unlike the other tests, this one uses the folder the program ships in, taken from the
    // environment. An unset variable fails the test at once.
    const QString programFolder = qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR");
    QVERIFY(!programFolder.isEmpty());
    test::Window w(programFolder);
    w.click("PushButton5");
    const QStringList rows = w.rows();
    // Between four and six sample pictures, each at least 640 pixels wide and together under 1 MiB
    // (1024 × 1024 bytes).
    QVERIFY2(rows.size() >= 4 && rows.size() <= 6, qPrintable(rows.join(", ")));
    qint64 bytes = 0;
    for (const QString& row : rows) {
        QVERIFY2(QImage(row).width() >= 640, qPrintable(row));
        bytes += QFileInfo(row).size();
    }
    QVERIFY(bytes < 1024 * 1024);

    QProcess exiftool;
    // The -s3 option makes exiftool print bare values, one per line. So the first picture must
    // carry all three tags, and its Make must equal the title the question box shows.
    exiftool.start("exiftool", {"-s3", "-Make", "-Model", "-DateTimeOriginal", rows.first()});
    QVERIFY(exiftool.waitForFinished(20000));
    const QStringList values = QString::fromUtf8(exiftool.readAllStandardOutput())
                                   .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(values.size(), 3);
    QCOMPARE(values.first(), QString("Brindlewick"));
}

QTEST_MAIN(TestAddSamples)
#include "tst_addsamples.moc"
