/*
 * Drives the main window's "Start Changing" button end to end against the real ExifTool, with
 * every message box caught by a fake that records what was shown. Each test gets a fresh temporary
 * folder, fake and window in init, with the output box pointed at an "out" folder inside it, and
 * cleanup destroys the window. Real JPEGs are added through the window's file list, then the
 * button is clicked and the end is awaited through the controller's runFinished signal, whose
 * first argument carries the summary. The checks cover what is refused before a run, what a run
 * writes, and the caption, pointer and progress bar during and after it.
 */
#include "app/dialogs.h"
#include "app/form1.h"
#include "filelist/filelistmodel.h"
#include "tagwrite/batchcontroller.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/toolfixtures.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

// "Start Changing" through the window, every box answered by the fake.
class TestStartChanging : public QObject {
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
    void buttonStopsARunningRun();

private:
    QStringList addFiles(int count, const QString& prefix = "f");
    BatchSummary clickAndWait();
    // Widgets are looked up by object name on each call, so they always come from the window that
    // the current init made.
    QPushButton* button() const { return m_form->findChild<QPushButton*>("PushButton3"); }
    QProgressBar* bar() const { return m_form->findChild<QProgressBar*>("ProgressBar1"); }
    QLineEdit* text2() const { return m_form->findChild<QLineEdit*>("Text2"); }
    QPlainTextEdit* text1() const { return m_form->findChild<QPlainTextEdit*>("Text1"); }
    QComboBox* combo() const { return m_form->findChild<QComboBox*>("Combo1"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
    // Declared after m_dialogs, so members destroyed in reverse order take the window down before
    // the fake it points to.
    std::unique_ptr<Form1> m_form;
    QString m_out;
};

void TestStartChanging::initTestCase()
{
    // Standard paths then point at test locations, so the window does not read or write the user's
    // own settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!exifTool().isEmpty(), "ExifTool is needed");
}

void TestStartChanging::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<FakeDialogs>();
    // The program folder holds no ExifTool: the one on the PATH is used.
    m_form = std::make_unique<Form1>(Form1::Services{m_dialogs.get(), m_dir->path(), nullptr, {}});
    m_form->Form_Load();
    m_out = m_dir->filePath("out");
    text2()->setText(m_out);
}

void TestStartChanging::cleanup()
{
    // init replaces m_dialogs before m_form, so without this reset the old window would briefly
    // outlive the fake it was given.
    m_form.reset();
}

QStringList TestStartChanging::addFiles(int count, const QString& prefix)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        // Named prefix then index: count 3 with "f" gives f0.jpg, f1.jpg and f2.jpg in the
        // temporary folder, the names read back later.
        rows << QDir::toNativeSeparators(m_dir->filePath(QString("%1%2.jpg").arg(prefix).arg(i)));
        writeJpeg(rows.last());
    }
    m_form->files()->append(rows);
    return rows;
}

BatchSummary TestStartChanging::clickAndWait()
{
    // The spy is made before the click so a run that ends at once is still caught; on a 30 s
    // timeout an empty summary comes back.
    QSignalSpy finished(m_form->batch(), &BatchController::runFinished);
    button()->click();
    if (!finished.wait(30000))
        return {};
    return finished.first().first().value<BatchSummary>();
}

void TestStartChanging::emptyListSaysNoFilesAdded()
{
    // Set beforehand, so the refused click is shown to leave the bar as it was.
    bar()->setValue(40);
    button()->click();
    QCOMPARE(m_dialogs->shown.size(), 1);
    const FakeDialogs::Shown box = m_dialogs->shown.first();
    QCOMPARE(box.title, QString("Brindlewick"));
    QCOMPARE(box.text, QString("No files added."));
    QCOMPARE(box.icon, Dialogs::Icon::None);
    QVERIFY(!m_form->batch()->isRunning());
    QCOMPARE(bar()->value(), 40);
    QCOMPARE(m_form->mousePointer(), int(Form1::kDefaultPointer));
}

void TestStartChanging::emptyOrRelativeOutputFolderStartsNothing()
{
    addFiles(1);
    // Empty, only spaces and relative must each be refused with one box about the folder.
    for (const QString& folder : {QString(), QString("  "), QString("relative/out")}) {
        m_dialogs->shown.clear();
        text2()->setText(folder);
        button()->click();
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY2(m_dialogs->lastMessage().contains("folder"), qPrintable(m_dialogs->lastMessage()));
        QVERIFY(!m_form->batch()->isRunning());
        QCOMPARE(button()->text(), QString("Start Changing"));
    }
}

void TestStartChanging::missingToolStartsNothing()
{
    addFiles(1);
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the temporary folder, which has no exiftool; it is put back right after the
    // click, where the lookup happens.
    qputenv("PATH", m_dir->path().toLocal8Bit());
    button()->click();
    qputenv("PATH", path);
    QCOMPARE(m_dialogs->shown.size(), 1);
    const QString text = m_dialogs->lastMessage();
    QVERIFY(text.contains("ExifTool was not found"));
    // The message names where it looked: the program folder, which init set to the temporary
    // folder.
    QVERIFY(text.contains(QDir::toNativeSeparators(m_dir->filePath("exiftool"))));
    QVERIFY(text.contains("sudo apt install libimage-exiftool-perl"));
    QVERIFY(!m_form->batch()->isRunning());
    QVERIFY(!QFileInfo::exists(m_out));
}

void TestStartChanging::runWorksOnItsSnapshotAndEndsWithDone()
{
    const QStringList rows = addFiles(3);
    combo()->setCurrentText("Artist");
    text1()->setPlainText("First \"value\"");
    QList<int> barValues;
    connect(bar(), &QProgressBar::valueChanged, [&barValues](int v) { barValues << v; });
    QSignalSpy finished(m_form->batch(), &BatchController::runFinished);

    button()->click();
    QVERIFY(m_form->batch()->isRunning());
    QCOMPARE(button()->text(), QString("Stop Changing"));
    QCOMPARE(m_form->mousePointer(), int(Form1::kBusyPointer));
    // Changes after the press do not reach the run.
    combo()->setCurrentText("Title");
    text1()->setPlainText("Second");
    text2()->setText(m_dir->filePath("elsewhere"));
    m_form->files()->clear();

    QVERIFY(finished.wait(30000));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->lastMessage(), QString("Done."));
    QCOMPARE(m_dialogs->shown.first().icon, Dialogs::Icon::None);
    QCOMPARE(m_dialogs->shown.first().title, QString("Brindlewick"));
    QCOMPARE(button()->text(), QString("Start Changing"));
    QCOMPARE(m_form->mousePointer(), int(Form1::kDefaultPointer));
    QCOMPARE(bar()->value(), 0);
    QVERIFY(barValues.contains(100));
    // Every value but the last rises; the last is the reset to 0, as in 33, 66, 100, 0.
    QVERIFY(std::is_sorted(barValues.begin(), barValues.end() - 1));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(readTag(m_out + QString("/f%1.jpg").arg(i), "Artist"), QString("First \"value\""));
    // The output folder typed after the press was never made.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("elsewhere")));
}

void TestStartChanging::failuresAreListedInTheDetails()
{
    addFiles(1);
    // A text file with a JPEG name, so one file is written and one fails.
    const QString text = QDir::toNativeSeparators(m_dir->filePath("notes.jpg"));
    QVERIFY(writeFile(text, "plain text"));
    m_form->files()->append(text);

    const BatchSummary summary = clickAndWait();
    QVERIFY2(summary.failed == 1, qPrintable(m_dialogs->messages().last().details));
    const FakeDialogs::Shown box = m_dialogs->messages().last();
    QVERIFY(box.text.startsWith("Done. 1 file written, 1 failed."));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QVERIFY(box.details.contains(text));
    QVERIFY2(box.details.contains("Not a valid JPG"), qPrintable(box.details));
}

void TestStartChanging::buttonStopsARunningRun()
{
    addFiles(30);
    QSignalSpy finished(m_form->batch(), &BatchController::runFinished);
    // Clicks once the bar first moves past 0; the caption check keeps later bar changes from
    // pressing the button again after it reads "Start Changing".
    connect(bar(), &QProgressBar::valueChanged, this, [this](int value) {
        if (value > 0 && button()->text() == BatchController::stopCaption())
            button()->click();
    });
    button()->click();
    QVERIFY(finished.wait(30000));
    const auto summary = finished.first().first().value<BatchSummary>();
    QVERIFY(summary.stopped);
    QVERIFY(summary.notStarted > 0);
    QVERIFY2(m_dialogs->lastMessage().startsWith("Stopped."), qPrintable(m_dialogs->lastMessage()));
    QVERIFY(m_dialogs->lastMessage().contains(QString("%1 not started").arg(summary.notStarted)));
    QCOMPARE(button()->text(), QString("Start Changing"));
    // Only visible regular files directly in the output folder are counted, and there must be one
    // per written file.
    QCOMPARE(int(QDir(m_out).entryList(QDir::Files).size()), summary.written);
}

// QTEST_MAIN, not the GUI-less form, since the test builds widgets.
QTEST_MAIN(TestStartChanging)
#include "tst_startchanging.moc"
