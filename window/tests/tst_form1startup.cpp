/*
 * Tests how Form1 starts, remembers and reports, driven through test::TestWindow with FakeDialogs
 * answering its pickers and message boxes. Each Run builds a fresh Settings and window over the
 * test's IsolatedStore, so a second Run in the same test reads what the first one stored. The
 * tests cover first-start defaults (the Title tag and the desktop folder), storing Text2 on every
 * change, the browse button and a picker that throws, damaged or failing stores, a window built
 * without Settings, and a close that writes nothing.
 */
#include "window/form1.h"
#include "frame/errorreport.h"
#include "frame/helpers.h"
#include "frame/settings.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/isolatedstore.h"
#include "tests/support/testwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace bw;
using test::IsolatedStore;

namespace {

// Run never passes dialogs, so it stays null there, yet Run still reads its answers from
// window.dialogs.
test::TestWindow::Options withStore(const QString& programFolder, Settings* settings,
                                    Dialogs* dialogs = nullptr)
{
    test::TestWindow::Options options;
    options.programFolder = programFolder;
    options.settings = settings;
    options.dialogs = dialogs;
    return options;
}

// One run of the program: its store, its window, its answers.
struct Run {
    // settings is declared before window, so it is built first and settings.get() is live when the
    // window is made; swapping the two members would hand the window an unset pointer, and the
    // reverse destruction order drops the window before its Settings.
    explicit Run(const QString& programFolder)
        : settings(std::make_unique<Settings>()), window(withStore(programFolder, settings.get()))
    {
    }

    QComboBox* combo() const { return window.combo(); }
    QLineEdit* text2() const { return window.text2(); }
    QPushButton* browse() const { return window.button("PushButton6"); }

    std::unique_ptr<Settings> settings;
    test::TestWindow window;
    // These references point into window and live only as long as the Run.
    test::FakeDialogs& dialogs = window.dialogs;
    std::unique_ptr<Form1>& form = window.form;
};

} // namespace

class TestForm1Startup : public QObject {
    Q_OBJECT

private slots:
    void firstStartShowsTitleAndDesktopAndStoresTheFolder();
    void restartShowsTheRememberedChoices();
    void typedFolderIsStoredPerKeystroke();
    void browseButtonFillsTheFolder_data();
    void browseButtonFillsTheFolder();
    void browseFailureIsReportedAtItsStep();
    void damagedStoreStartsWithDefaults_data();
    void damagedStoreStartsWithDefaults();
    void failingStoreIsReportedOnce();
    void withoutStoreNothingIsRemembered();
    void closingEndsTheProgramAndWritesNothing();

private:
    // One folder serves every slot as the program folder and is removed with the test object.
    QTemporaryDir m_program; // holds nothing: no skin, pointer or splash
};

void TestForm1Startup::firstStartShowsTitleAndDesktopAndStoresTheFolder()
{
    IsolatedStore store;
    Run run(m_program.path());
    const QString desktop = GetDesktopFolder();
    // The desktop folder ends in a separator, and Text2 shows it just as returned.
    QVERIFY(desktop.endsWith(QDir::separator()));
    QCOMPARE(run.combo()->currentText(), QString("Title"));
    QCOMPARE(run.text2()->text(), desktop);
    QCOMPARE(store.stored("Text2").value_or("<none>"), desktop);
    QVERIFY(!store.stored("Combo"));
    QVERIFY(!store.stored("ShowAgain"));
    QCOMPARE(run.form->windowTitle(), QString("Brindlewick"));
    // The window icon must offer each of the four sizes; a missing one is reported by its width.
    const QList<QSize> sizes = run.form->windowIcon().availableSizes();
    for (const QSize size : {QSize(32, 32), QSize(48, 48), QSize(128, 128), QSize(256, 256)})
        QVERIFY2(sizes.contains(size), qPrintable(QString::number(size.width())));
    QVERIFY(run.dialogs.shown.isEmpty());
}

void TestForm1Startup::restartShowsTheRememberedChoices()
{
    IsolatedStore store;
    {
        Run first(m_program.path());
        first.combo()->setCurrentText("Artist");
        // The tag is stored as soon as it changes, before the window closes.
        QCOMPARE(store.stored("Combo").value_or("<none>"), QString("Artist"));
        // A folder set from code, not typed, is also stored and shown on restart.
        first.text2()->setText("/srv/pictures/out/");
    }
    Run second(m_program.path());
    QCOMPARE(second.combo()->currentText(), QString("Artist"));
    QCOMPARE(second.text2()->text(), QString("/srv/pictures/out/"));
}

void TestForm1Startup::typedFolderIsStoredPerKeystroke()
{
    IsolatedStore store;
    {
        Run run(m_program.path());
        QLineEdit* box = run.text2();
        // Clearing the box stores an empty string rather than removing the key.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(store.stored("Text2").value_or("<none>"), QString());
        const QString typed = "/no such/";
        // Each character stores the prefix typed so far; after "/no" the key holds "/no".
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(box, typed.at(i).toLatin1());
            QCOMPARE(store.stored("Text2").value_or("<none>"), typed.left(i + 1));
        }
        // A deletion is stored too, leaving "/no such" without its separator.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(store.stored("Text2").value_or("<none>"), QString("/no such"));
    }
    // Shown as it was left, though it names no folder.
    Run next(m_program.path());
    QCOMPARE(next.text2()->text(), QString("/no such"));
}

void TestForm1Startup::browseButtonFillsTheFolder_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("shown"); // empty: unchanged

    // The folder row expects a separator appended to the pick, "/srv/Photos" becoming
    // "/srv/Photos/" in native form; the root already ends in one, so it is shown unchanged.
    const QString sep = QDir::separator();
    QTest::newRow("folder") << QDir::toNativeSeparators("/srv/Photos")
                            << QDir::toNativeSeparators("/srv/Photos") + sep;
    QTest::newRow("root") << QDir::toNativeSeparators(QDir::rootPath())
                          << QDir::toNativeSeparators(QDir::rootPath());
    // An empty answer is the cancel case, which leaves the folder as it was.
    QTest::newRow("cancel") << QString() << QString();
}

void TestForm1Startup::browseButtonFillsTheFolder()
{
    QFETCH(QString, picked);
    QFETCH(QString, shown);
    IsolatedStore store;
    Run run(m_program.path());
    const QString before = run.text2()->text();
    run.dialogs.folderAnswers << picked;
    QTest::mouseClick(run.browse(), Qt::LeftButton);

    // Exactly one folder picker is shown, with its prompt, starting at dialogStartFolder().
    QCOMPARE(run.dialogs.shown.size(), 1);
    QCOMPARE(run.dialogs.shown.first().kind, QString("folder"));
    QCOMPARE(run.dialogs.shown.first().text, QString("Please select folder:"));
    QCOMPARE(run.dialogs.pickerStartFolders, QStringList({dialogStartFolder()}));
    // In the cancel row the store still holds the desktop folder written at start.
    const QString expected = shown.isEmpty() ? before : shown;
    QCOMPARE(run.text2()->text(), expected);
    QCOMPARE(store.stored("Text2").value_or("<none>"), expected);
}

void TestForm1Startup::browseFailureIsReportedAtItsStep()
{
    IsolatedStore store;
    Run run(m_program.path());
    const QString before = run.text2()->text();
    // This picker throws StepFailure instead of answering.
    class FailingPicker : public test::FakeDialogs {
    public:
        QString pickFolder(QWidget*, const QString&, const QString&) override
        {
            throw StepFailure("Picker went away");
        }
    };
    FailingPicker failing;
    // A second window shares the Run's Settings but uses the throwing picker.
    test::TestWindow window(withStore(m_program.path(), run.settings.get(), &failing));
    QTest::mouseClick(window.button("PushButton6"), Qt::LeftButton);
    // One error box names the click handler of the failing step, and the folder is left as it was.
    QCOMPARE(failing.messages().size(), 1);
    QCOMPARE(failing.messages().first().title, QString("Application Error"));
    QVERIFY(failing.lastMessage().contains("Form1.PushButton6_Click at line 100"));
    QCOMPARE(window.text2()->text(), before);
}

void TestForm1Startup::damagedStoreStartsWithDefaults_data()
{
    // unreadable turns the store's path into a folder; told says whether a message is expected.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<bool>("told");

    // The explicit length keeps the array from stopping at its first zero byte.
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00\x01 [[[\n=\n[Brindlewick\n", 20) << false
                             << "Title" << false;
    QTest::newRow("no tag label") << QByteArray("[Brindlewick]\nCombo=Nope\n") << false
                                  << "Title" << false;
    // A bad ShowAgain value does not keep a valid Combo from loading.
    QTest::newRow("no number") << QByteArray("[Brindlewick]\nShowAgain=abc\nCombo=Software\n")
                               << false << "Software" << false;
    QTest::newRow("unreadable") << QByteArray() << true << "Title" << true;
}

void TestForm1Startup::damagedStoreStartsWithDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    IsolatedStore store;
    // A folder where the store's file should be makes it unreadable as a file.
    if (unreadable)
        QVERIFY(QDir().mkpath(store.file()));
    else
        store.writeFile(content);

    Run run(m_program.path());
    QTEST(run.combo()->currentText(), "combo");
    // Every row falls back to the desktop folder.
    QCOMPARE(run.text2()->text(), GetDesktopFolder());
    // Lets a report queued on the event loop arrive before messages are counted.
    QCoreApplication::processEvents();
    QFETCH(bool, told);
    QCOMPARE(run.dialogs.messages().size(), told ? 1 : 0);
    if (told) {
        QCOMPARE(run.dialogs.messages().first().title, QString("Brindlewick"));
        QVERIFY(run.dialogs.lastMessage().contains("settings file"));
    }
}

void TestForm1Startup::failingStoreIsReportedOnce()
{
    IsolatedStore store;
    Run run(m_program.path());
    // Swapping the file for a folder makes every later write fail.
    QVERIFY(QFile::remove(store.file()));
    QVERIFY(QDir().mkpath(store.file()));
    // Three keystrokes and a tag change mean four failed writes, yet only one message.
    for (const char* key : {"a", "b", "c"})
        QTest::keyClick(run.text2(), *key);
    run.combo()->setCurrentText("Artist");
    QCoreApplication::processEvents();
    QCOMPARE(run.dialogs.messages().size(), 1);
    QVERIFY(run.dialogs.lastMessage().contains("cannot save its settings"));
    QVERIFY(run.text2()->text().endsWith("abc")); // the window carries on
}

void TestForm1Startup::withoutStoreNothingIsRemembered()
{
    IsolatedStore store;
    // Built from the folder alone, the window has no Settings, so even after setText no store file
    // appears.
    test::TestWindow window(m_program.path());
    QCOMPARE(window.combo()->currentText(), QString("Title"));
    QCOMPARE(window.text2()->text(), GetDesktopFolder());
    window.text2()->setText("/x/");
    QVERIFY(!QFile::exists(store.file()));
}

void TestForm1Startup::closingEndsTheProgramAndWritesNothing()
{
    IsolatedStore store;
    Run run(m_program.path());
    run.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(run.form.get()));
    // The store as it was before closing, to compare afterwards.
    const QByteArray before = store.readFile();
    // The program ends when its last window closes: no other one may stay.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QVERIFY(run.form->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(run.form->close());
    // After the close no top-level window stays visible.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    // Closing adds nothing, as every value was stored when it changed.
    QCOMPARE(store.readFile(), before);
}

QTEST_MAIN(TestForm1Startup)
#include "tst_form1startup.moc"
