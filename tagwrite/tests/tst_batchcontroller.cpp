/*
 * Drives "Start Changing" through a test window whose dialogs are all answered by a fake, and
 * checks both what the user is shown and what reaches the disk. init gives each test a fresh
 * temporary folder, used as the program folder, a new window, and an output path that does not
 * exist yet. makeSource and addFiles write JPEG sources and record them in m_originals, which
 * BW_VERIFY_ORIGINALS checks at the end. A run's end is seen through BatchController::runFinished;
 * refusals before a run are seen by polling the fake's list of shown boxes. Some tests put a fake
 * ExifTool in the program folder or empty the PATH.
 */
#include "filelist/filelistmodel.h"
#include "filelistwidgets/filelistview.h"
#include "frame/errorreport.h"
#include "frame/stopsignals.h"
#include "tagwrite/batchcontroller.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/fileaccess.h"
#include "tests/support/originals.h"
#include "tests/support/testwindow.h"
#include "tests/support/toolfixtures.h"
#include "window/dialogs.h"
#include "window/form1.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace bw;
using namespace bw::test;

// "Start Changing" through the window, every box answered by the fake.
class TestBatchController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyListSaysNoFilesAdded();
    void emptyOrRelativeOutputFolderStartsNothing();
    void missingToolStartsNothing();
    void runWorksOnItsSnapshotAndEndsWithDone();
    void failuresAreListedInTheDetails();
    void listCannotDriftDuringARun();
    void buttonStopsARunningRun();
    void outputFolderThatCannotBeMadeStartsNothing();
    void closingTheWindowMidRunLeavesNothingBehind();
    void aSignalEndsTheWindowAsClosingDoes();
    void folderThatCannotTakeCopiesStartsNothing();
    void dateThatIsNotOneStartsNothing();
    void stoppedRunRerunSkipsWhatItWrote_data();
    void stoppedRunRerunSkipsWhatItWrote();
    void stepNumbersInTheErrorReport_data();
    void stepNumbersInTheErrorReport();

private:
    QStringList addFiles(int count, const QString& prefix = "f");
    QString makeSource(const QString& name);
    BatchSummary clickAndWait();
    // The start button: its caption reads "Stop Changing" while a run is going, and a click then
    // stops the run.
    QPushButton* button() const { return m_window->button("PushButton3"); }
    QProgressBar* bar() const { return m_window->bar(); }
    QLineEdit* text2() const { return m_window->text2(); }
    QPlainTextEdit* text1() const { return m_window->text1(); }
    QComboBox* combo() const { return m_window->combo(); }

    // Replaced in every init, so each test starts with an empty folder; its path is also the
    // window's program folder, which holds no ExifTool unless a test writes one there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Reset in cleanup, so a test's window, and any run it still holds, ends before the next test
    // builds its own.
    std::unique_ptr<TestWindow> m_window;
    QString m_src;
    QString m_out;
    // Each source path makeSource wrote, so BW_VERIFY_ORIGINALS can check the sources after a run.
    Originals m_originals;
};

void TestBatchController::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so the window's settings never touch the
    // user's; every test needs an ExifTool to be found.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
}

void TestBatchController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The program folder holds no ExifTool: the one on the PATH is used.
    m_window = std::make_unique<TestWindow>(m_dir->path());
    m_src = m_dir->filePath("src");
    m_out = m_dir->filePath("out");
    m_originals = {};
    // The output folder is named but not made: several tests check that a refused start never
    // creates it.
    text2()->setText(m_out);
}

void TestBatchController::cleanup()
{
    m_window.reset();
}

QString TestBatchController::makeSource(const QString& name)
{
    // Native separators, so paths compare equal to those the window reports in failure lines and
    // details.
    const QString path = QDir::toNativeSeparators(m_src + '/' + name);
    QDir().mkpath(m_src);
    writeJpeg(path);
    m_originals.add(path);
    return path;
}

QStringList TestBatchController::addFiles(int count, const QString& prefix)
{
    QStringList rows;
    // Names are prefix plus index, so addFiles(3) makes f0.jpg, f1.jpg and f2.jpg, returned in
    // list order for comparison with the rows.
    for (int i = 0; i < count; ++i)
        rows << makeSource(QString("%1%2.jpg").arg(prefix).arg(i));
    m_window->form->files()->append(rows);
    return rows;
}

BatchSummary TestBatchController::clickAndWait()
{
    // The spy exists before the click, so a run that ends quickly is not missed.
    QSignalSpy finished(m_window->form->batch(), &BatchController::runFinished);
    button()->click();
    // On a timeout a default BatchSummary comes back, so the caller's checks fail instead of
    // waiting further.
    if (!finished.wait(30000))
        return {};
    return finished.first().first().value<BatchSummary>();
}

void TestBatchController::emptyListSaysNoFilesAdded()
{
    // A value other than zero shows that an empty list leaves the bar, like the pointer, as it
    // was.
    bar()->setValue(40);
    button()->click();
    QCOMPARE(m_window->dialogs.shown.size(), 1);
    const FakeDialogs::Shown box = m_window->dialogs.shown.first();
    QCOMPARE(box.title, QString("Brindlewick"));
    QCOMPARE(box.text, QString("No files added."));
    QCOMPARE(box.icon, Dialogs::Icon::None);
    QVERIFY(!m_window->form->batch()->isRunning());
    QCOMPARE(bar()->value(), 40);
    QCOMPARE(m_window->form->mousePointer(), int(Form1::kDefaultPointer));
}

void TestBatchController::emptyOrRelativeOutputFolderStartsNothing()
{
    addFiles(1);
    // An empty, a blank and a relative folder are each refused with one box that mentions the
    // folder; shown is cleared so each pass counts only its own box.
    for (const QString& folder : {QString(), QString("  "), QString("relative/out")}) {
        m_window->dialogs.shown.clear();
        text2()->setText(folder);
        button()->click();
        QCOMPARE(m_window->dialogs.shown.size(), 1);
        QVERIFY2(m_window->dialogs.lastMessage().contains("folder"),
                 qPrintable(m_window->dialogs.lastMessage()));
        QVERIFY(!m_window->form->batch()->isRunning());
        QCOMPARE(button()->text(), QString("Start Changing"));
    }
}

void TestBatchController::missingToolStartsNothing()
{
    addFiles(1);
    const QByteArray path = qgetenv("PATH");
    // The program folder and PATH now both lack ExifTool; the message must name the program-folder
    // path it looked at and the install command.
    qputenv("PATH", m_dir->path().toLocal8Bit());
    button()->click();
    // The checks run beside the window, and tell with the run's end.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->form->batch()->isRunning(), 30000);
    // PATH is put back so later tests find ExifTool again.
    qputenv("PATH", path);
    QCOMPARE(m_window->dialogs.shown.size(), 1);
    const QString text = m_window->dialogs.lastMessage();
    QVERIFY(text.contains("ExifTool was not found"));
    QVERIFY(text.contains(QDir::toNativeSeparators(m_dir->filePath("exiftool"))));
    QVERIFY(text.contains("sudo apt install libimage-exiftool-perl"));
    QVERIFY(!m_window->form->batch()->isRunning());
    // A missing tool must not leave an output folder behind.
    QVERIFY(!QFileInfo::exists(m_out));
}

void TestBatchController::runWorksOnItsSnapshotAndEndsWithDone()
{
    const QStringList rows = addFiles(3);
    combo()->setCurrentText("Artist");
    // Quotes in the value check that it reaches the file unchanged.
    text1()->setPlainText("First \"value\"");
    QList<int> barValues;
    // Every value the bar takes, to check that it climbs, reaches 100 and then drops back.
    connect(bar(), &QProgressBar::valueChanged, [&barValues](int v) { barValues << v; });
    QSignalSpy finished(m_window->form->batch(), &BatchController::runFinished);

    button()->click();
    QVERIFY(m_window->form->batch()->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(button()->text(), QString("Stop Changing"), 30000);
    QCOMPARE(m_window->form->mousePointer(), int(Form1::kBusyPointer));
    // Changes after the press do not reach the run.
    combo()->setCurrentText("Title");
    text1()->setPlainText("Second");
    text2()->setText(m_dir->filePath("elsewhere"));
    m_window->form->files()->clear();

    QVERIFY(finished.wait(30000));
    QCOMPARE(m_window->dialogs.shown.size(), 1);
    QCOMPARE(m_window->dialogs.lastMessage(), QString("Done."));
    QCOMPARE(m_window->dialogs.shown.first().icon, Dialogs::Icon::None);
    QCOMPARE(m_window->dialogs.shown.first().title, QString("Brindlewick"));
    QCOMPARE(button()->text(), QString("Start Changing"));
    QCOMPARE(m_window->form->mousePointer(), int(Form1::kDefaultPointer));
    QCOMPARE(bar()->value(), 0);
    QVERIFY(barValues.contains(100));
    // All but the last value must be in order; the last is the drop back to 0 when the run ends,
    // as in ..., 100, 0.
    QVERIFY(std::is_sorted(barValues.begin(), barValues.end() - 1));
    // All three copies in the folder given at the press carry the first value, not "Second", and
    // the folder typed during the run is never made.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(readTag(m_out + QString("/f%1.jpg").arg(i), "Artist"), QString("First \"value\""));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("elsewhere")));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchController::failuresAreListedInTheDetails()
{
    addFiles(1);
    // A text file named .jpg, added beside one real JPEG, gives exactly one failure and one copy
    // written.
    const QString text = QDir::toNativeSeparators(m_dir->filePath("notes.jpg"));
    QVERIFY(writeFile(text, "plain text"));
    m_window->form->files()->append(text);

    const BatchSummary summary = clickAndWait();
    // The details are printed when the count is wrong, to show what happened.
    QVERIFY2(summary.failed == 1, qPrintable(m_window->dialogs.messages().last().details));
    const FakeDialogs::Shown box = m_window->dialogs.messages().last();
    QVERIFY2(box.text.startsWith("1 written, 1 failed."), qPrintable(box.text));
    const Dialogs::RunResult result = m_window->dialogs.runResults.last();
    QCOMPARE(result.outputFolder, m_out);
    QCOMPARE(result.failureLines.size(), 1);
    // A failure line starts with the source path and ": ".
    QVERIFY(result.failureLines.first().startsWith(text + ": "));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QVERIFY(box.details.contains(text));
    QVERIFY2(box.details.contains("Not a valid JPG"), qPrintable(box.details));
    // The failed source's bytes are unchanged.
    QCOMPARE(readBytes(text), QByteArray("plain text"));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchController::listCannotDriftDuringARun()
{
    const QStringList rows = addFiles(3);
    auto* list = m_window->form->findChild<FileListView*>("ListView1");
    // A current row, so that Delete after the run has something to remove.
    list->setCurrentIndex(m_window->files().index(0));
    QSignalSpy finished(m_window->form->batch(), &BatchController::runFinished);
    // Every widget that could change the run's inputs; all must be disabled while it runs and
    // enabled again after.
    const QStringList changers{"PushButton1", "PushButton2", "PushButton4", "PushButton5",
                               "PushButton6", "Combo1",      "Text1",       "Text2"};
    QSignalSpy started(m_window->form->batch(), &BatchController::started);
    button()->click();
    QVERIFY(m_window->form->batch()->isRunning());
    // The widgets are checked only once the controller has emitted started.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
    for (const QString& name : changers)
        QVERIFY2(!m_window->form->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
    // Only the start button stays usable, as it is the way to stop.
    QVERIFY(button()->isEnabled());
    // A click, Delete on the list and a dropped file all leave the rows exactly as they were.
    m_window->click("PushButton2");
    QTest::keyClick(list, Qt::Key_Delete);
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(rows.first())});
    // The drop goes straight to the viewport; pathsDropped must not fire.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QSignalSpy dropsTaken(list, &FileListView::pathsDropped);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    QCOMPARE(dropsTaken.size(), 0);
    QCOMPARE(m_window->rows(), rows);

    QVERIFY(finished.wait(30000));
    for (const QString& name : changers)
        QVERIFY2(m_window->form->findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
    QTest::keyClick(list, Qt::Key_Delete);
    // After the run, Delete removes the current row, the first, so the list is the rest.
    QCOMPARE(m_window->rows(), rows.mid(1));
}

void TestBatchController::buttonStopsARunningRun()
{
    // Thirty files make the run long enough to be stopped part way.
    addFiles(30);
    QSignalSpy finished(m_window->form->batch(), &BatchController::runFinished);
    connect(bar(), &QProgressBar::valueChanged, this, [this](int value) {
        // The caption check clicks only while the stop caption shows, so the lambda never starts a
        // second run, and a value of 0 never clicks.
        if (value > 0 && button()->text() == BatchController::stopCaption())
            button()->click();
    });
    button()->click();
    QVERIFY(finished.wait(30000));
    const auto summary = finished.first().first().value<BatchSummary>();
    QVERIFY(summary.stopped);
    // Stopped early, some files were never started, and the message states how many.
    QVERIFY(summary.notStarted > 0);
    QVERIFY2(m_window->dialogs.lastMessage().startsWith("Stopped."),
             qPrintable(m_window->dialogs.lastMessage()));
    QVERIFY(m_window->dialogs.lastMessage().contains(
        QString("%1 not started").arg(summary.notStarted)));
    QCOMPARE(button()->text(), QString("Start Changing"));
    // The output holds exactly the copies counted as written: a stopped run leaves no partial
    // copy.
    QCOMPARE(int(QDir(m_out).entryList(QDir::Files).size()), summary.written);
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchController::outputFolderThatCannotBeMadeStartsNothing()
{
    addFiles(2);
    // A plain file, so making a folder below it fails with the system's "Not a directory".
    const QString blocker = m_dir->filePath("a file");
    QVERIFY(writeFile(blocker, "x"));
    const QString folder = QDir::toNativeSeparators(blocker + "/out");
    text2()->setText(folder);
    button()->click();

    // Said once, with the system's reason and what to do, and nothing started.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->dialogs.messages().size(), 1, 30000);
    const QString text = m_window->dialogs.lastMessage();
    QVERIFY2(text.contains(folder) && text.contains("Not a directory"), qPrintable(text));
    // The message names the setting to change.
    QVERIFY2(text.contains("Save Results To This Folder"), qPrintable(text));
    QCOMPARE(m_window->dialogs.shown.first().icon, Dialogs::Icon::Warning);
    QVERIFY(!m_window->form->batch()->isRunning());
    QCOMPARE(button()->text(), QString("Start Changing"));
    QCOMPARE(m_window->form->mousePointer(), int(Form1::kDefaultPointer));
}

void TestBatchController::closingTheWindowMidRunLeavesNothingBehind()
{
    // The program folder's ExifTool comes first: here a stand-in that hangs
    // after half of a copy.
    const QString tool = m_dir->filePath("exiftool");
    QVERIFY(writeFakeExifTool(tool));
    addFiles(1);
    m_window->form->files()->append(makeSource("half-hang.jpg"));
    button()->click();
    QVERIFY(m_window->form->batch()->isRunning());
    // f0.jpg is written, and half of the other copy.
    QTRY_VERIFY_WITH_TIMEOUT(
        folderEntries(m_out).contains("f0.jpg") && stagedCopies(m_out).size() == 1, 10000);

    // Closing and then destroying the form mid-copy must remove the staged copy, keep the finished
    // f0.jpg, end every fake tool process and show no box.
    m_window->form->close();
    m_window->form.reset();
    QCOMPARE(folderEntries(m_out), QStringList({"f0.jpg"}));
    const QList<qint64> pids = fakeToolPids(tool);
    QVERIFY(!pids.isEmpty());
    for (qint64 pid : pids)
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    QCOMPARE(m_window->dialogs.messages().size(), 0);
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchController::aSignalEndsTheWindowAsClosingDoes()
{
    const QString tool = m_dir->filePath("exiftool");
    QVERIFY(writeFakeExifTool(tool));
    m_window->form->files()->append(makeSource("half-hang.jpg"));
    // As the program wires it: a request to stop from outside ends the window.
    StopSignals stopSignals;
    connect(&stopSignals, &StopSignals::received, this, [this] { m_window->form.reset(); });
    button()->click();
    QTRY_COMPARE_WITH_TIMEOUT(stagedCopies(m_out).size(), 1, 10000);

    ::raise(SIGHUP);
    // Polled until the lambda has destroyed the form.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->form, 5000);
    // Nothing had finished here, so the output is empty: the staged copy is gone too.
    QCOMPARE(folderEntries(m_out), QStringList());
    for (qint64 pid : fakeToolPids(tool))
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchController::folderThatCannotTakeCopiesStartsNothing()
{
    addFiles(2);
    QVERIFY(QDir().mkpath(m_out));
    // Read and search only: the folder exists but cannot take new entries.
    QVERIFY(QFile::setPermissions(m_out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        // In force only for the click and the wait; its scope ends before the permissions are put
        // back.
        const WithoutAccessOverride asAUser;
        button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->dialogs.messages().size(), 1, 30000);
    }
    QFile::setPermissions(m_out,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString text = m_window->dialogs.lastMessage();
    // The message names the folder, the system's reason and the setting to change, and the folder
    // stays empty.
    QVERIFY2(text.contains(m_out) && text.contains("Permission denied") &&
                 text.contains("Save Results To This Folder"),
             qPrintable(text));
    QVERIFY(!m_window->form->batch()->isRunning());
    QCOMPARE(folderEntries(m_out), QStringList());
}

void TestBatchController::dateThatIsNotOneStartsNothing()
{
    addFiles(1);
    combo()->setCurrentText("Date and Time Taken");
    // The layout is right but 30 February does not exist, so the value is refused as a date, not
    // only by its shape; no output folder is made.
    text1()->setPlainText("2013:02:30 12:00:00");
    button()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->dialogs.messages().size(), 1, 30000);
    QVERIFY2(m_window->dialogs.lastMessage().contains("YYYY:MM:DD HH:MM:SS"),
             qPrintable(m_window->dialogs.lastMessage()));
    QCOMPARE(m_window->dialogs.shown.first().icon, Dialogs::Icon::Warning);
    QVERIFY(!m_window->form->batch()->isRunning());
    QVERIFY(!QFileInfo::exists(m_out));
}

void TestBatchController::stoppedRunRerunSkipsWhatItWrote_data()
{
    // Both rows stop a first run; the first answers the rerun's question yes, the second no.
    QTest::addColumn<bool>("skip");
    QTest::newRow("skipped at the user's word") << true;
    QTest::newRow("cancelled, nothing written") << false;
}

void TestBatchController::stoppedRunRerunSkipsWhatItWrote()
{
    QFETCH(bool, skip);
    addFiles(5);
    combo()->setCurrentText("Title");
    text1()->setPlainText("Resumed");
    // The first run is stopped as soon as a copy is written, from the signal
    // that says so: a loaded machine may otherwise finish the run first.
    QSignalSpy finished(m_window->form->batch(), &BatchController::runFinished);
    bool stopped = false;
    const QMetaObject::Connection stopper =
        connect(m_window->form->batch(), &BatchController::progressChanged, this, [&](int percent) {
            // std::exchange lets the click happen once: only the first progress above 0 stops the
            // run.
            if (percent > 0 && !std::exchange(stopped, true))
                button()->click();
        });
    button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    // Disconnected so the rerun is not stopped as well.
    disconnect(stopper);
    const BatchSummary first = finished.first().first().value<BatchSummary>();
    QVERIFY(first.written > 0);
    // The copies the first run left, to compare with after a cancelled rerun.
    const QStringList written = folderEntries(m_out);

    // The fake answers the rerun's yes-or-no question with skip.
    m_window->dialogs.yesNoAnswers = {skip};
    const int shownBefore = int(m_window->dialogs.shown.size());
    // With skip the rerun goes to its end; without it no run starts, so only the click is made.
    const BatchSummary second = skip ? clickAndWait() : BatchSummary{};
    if (!skip)
        button()->click();
    const FakeDialogs::Shown question = m_window->dialogs.shown.at(shownBefore);
    QCOMPARE(question.kind, QString("question"));
    // The question mentions the number of copies the first run wrote.
    QVERIFY2(question.text.contains(QString::number(first.written)), qPrintable(question.text));
    if (!skip) {
        QVERIFY(!m_window->form->batch()->isRunning());
        QCOMPARE(m_window->dialogs.shown.size(), shownBefore + 1);
        // A No answer adds no box beyond the question and writes nothing.
        QCOMPARE(folderEntries(m_out), written);
        return;
    }
    // Skipped plus written make five: if the first run wrote 2, the rerun skips 2 and writes 3.
    QCOMPARE(second.skipped, first.written);
    QCOMPARE(second.written, 5 - first.written);
    QCOMPARE(second.failed, 0);
    const QString text = m_window->dialogs.messages().last().text;
    QVERIFY2(!text.contains("failed") && text.contains("skipped"), qPrintable(text));
    // Title writes XPTitle, so every one of the five copies, old or new, carries the value.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(readTag(m_out + QString("/f%1.jpg").arg(i), "XPTitle"), QString("Resumed"));
    BW_VERIFY_ORIGINALS(m_originals);
}

void TestBatchController::stepNumbersInTheErrorReport_data()
{
    // Each row pairs a situation with the step number the error report must cite for it.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("line");
    QTest::newRow("No files added.") << "empty list" << 154;
    QTest::newRow("busy pointer") << "run" << 104;
    QTest::newRow("no output folder") << "no folder" << 156;
    QTest::newRow("no ExifTool") << "no tool" << 158;
    QTest::newRow("folder cannot be made") << "blocked folder" << 160;
    QTest::newRow("a date that is not one") << "bad date" << 162;
}

namespace {

// A window whose busy pointer cannot be shown.
class WindowWithoutBusyPointer : public Form1 {
public:
    using Form1::Form1;
    // Only the busy pointer fails; other pointers pass through, so the default can still be set
    // afterwards.
    void setMousePointer(int pointer) override
    {
        if (pointer == kBusyPointer)
            throw StepFailure("No pointer");
        Form1::setMousePointer(pointer);
    }
};

} // namespace

void TestBatchController::stepNumbersInTheErrorReport()
{
    QFETCH(QString, situation);
    QFETCH(int, line);
    // Every box and the busy pointer fail, so that the report names the step that showed them.
    TestWindow::Options options;
    options.programFolder = m_dir->path();
    options.make = [](const Form1::Services& services) {
        return std::make_unique<WindowWithoutBusyPointer>(services);
    };
    m_window = std::make_unique<TestWindow>(options);
    QStringList reports;
    // Every box but the error report throws, so the first box a situation shows is itself the
    // failing step; the reports are collected.
    m_window->dialogs.onMessage = [&reports](const FakeDialogs::Shown& shown) {
        if (shown.title == "Application Error")
            reports << shown.text;
        else
            throw StepFailure("No box");
    };

    // Only "bad date" picks the date row and a value that is no date; every other situation keeps
    // the row as it is and enters "T".
    if (situation == "bad date") {
        combo()->setCurrentText("Date and Time Taken");
        text1()->setPlainText("yesterday");
    } else {
        text1()->setPlainText("T");
    }
    if (situation != "empty list")
        m_window->form->files()->append(makeSource("a.jpg"));
    text2()->setText(m_out);
    if (situation == "no folder")
        text2()->clear();
    if (situation == "blocked folder") {
        QVERIFY(writeFile(m_dir->filePath("a file"), "x"));
        text2()->setText(m_dir->filePath("a file/out"));
    }
    const QByteArray path = qgetenv("PATH");
    // Only "no tool" empties PATH; it is put back once a report arrives.
    if (situation == "no tool")
        qputenv("PATH", m_dir->path().toLocal8Bit());
    QSignalSpy finished(m_window->form->batch(), &BatchController::runFinished);
    button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), 30000);
    qputenv("PATH", path);

    // The trailing \r keeps a prefix from passing: expecting 16 would not match a report citing
    // 162.
    QVERIFY2(reports.first().contains(QString("at line %1\r").arg(line)),
             qPrintable(reports.first()));
    // If the failure left a run going, it is waited for before the sources are checked.
    if (m_window->form->batch()->isRunning())
        QVERIFY(finished.wait(30000));
    BW_VERIFY_ORIGINALS(m_originals);
}

QTEST_MAIN(TestBatchController)
#include "tst_batchcontroller.moc"
