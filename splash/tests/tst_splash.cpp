/*
 * Exercises the start-up splash window: its fixed layout when made, the names screen readers get,
 * which picture it picks from the program folder's Splash sub-folder, how it sizes and centres
 * itself around that picture, and how its check box writes the ShowAgain setting. Each test gets a
 * fresh temporary program folder from init() and, where settings are touched, an IsolatedStore
 * declared before Settings, whose stored() and readFile() the tests check afterwards. showSplash
 * snapshots the window while SplashShow holds it, because by the time SplashShow returns the
 * window is hidden again.
 */
#include "frame/settings.h"
#include "splash/splash.h"
#include "tests/support/isolatedstore.h"
#include "tests/support/testwindow.h"
#include "window/form1.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace bw;
using namespace std::chrono_literals;
using test::IsolatedStore;

namespace {

// What the splash looked like while it was held.
struct Seen {
    bool visible = false;
    // lines[i] holds the geometry of Line(i+1), so index 0 is Line1.
    QRect window, check, image, lines[4];
    QString title;
    Qt::WindowFlags flags;
};

// Runs SplashShow with a short hold; `during` runs once while it holds.
Seen showSplash(Splash& splash, const QString& programFolder,
                const std::function<void()>& during = {})
{
    Seen seen;
    // The zero-delay timer can only fire once SplashShow processes events during its hold, so the
    // snapshot records the held state; if it never fires, seen keeps visible false.
    QTimer::singleShot(0, &splash, [&] {
        seen.visible = splash.isVisible();
        seen.window = splash.geometry();
        seen.check = splash.findChild<QCheckBox*>("Check1")->geometry();
        seen.image = splash.findChild<QLabel*>("Image1")->geometry();
        for (int i = 0; i < 4; ++i)
            seen.lines[i] = splash.findChild<QFrame*>(QString("Line%1").arg(i + 1))->geometry();
        seen.title = splash.windowTitle();
        seen.flags = splash.windowFlags();
        // during runs inside the hold, so clicks and keys it sends reach the splash while it is
        // shown.
        if (during)
            during();
    });
    splash.SplashShow(programFolder, 100ms);
    return seen;
}

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void init();
    void layoutAtCreation();
    void screenReaderNamesEveryControl();
    void firstPicture_data();
    void firstPicture();
    void showsTheFirstPictureFramedAndCentredThenHides();
    void switchedOffShowsNothingAndWritesNothing();
    void checkBoxStoresEachClick();
    void unloadablePictureShowsNothing();
    void startUpShowsItBeforeTheMainWindow();

private:
    QString makePicture(const QString& name, int width = 300, int height = 200);

    // Recreated by init() before each test function and each data row, so every test starts with
    // an empty program folder.
    std::unique_ptr<QTemporaryDir> m_program;
};

void TestSplash::init()
{
    m_program = std::make_unique<QTemporaryDir>();
}

QString TestSplash::makePicture(const QString& name, int width, int height)
{
    // Pictures always go under Splash/ in the program folder; an empty result means saving failed,
    // which callers can check.
    const QString path = m_program->filePath("Splash/" + name);
    if (!test::savePicture(path, width, height))
        return {};
    return path;
}

void TestSplash::layoutAtCreation()
{
    IsolatedStore store;
    Settings settings;
    Splash splash(settings);
    QCOMPARE(splash.objectName(), QString("Splash"));
    // Before any picture is shown the window keeps its design size; the sizes that follow the
    // picture are checked in showsTheFirstPictureFramedAndCentredThenHides.
    QCOMPARE(splash.size(), QSize(304, 202));
    QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.windowType(), Qt::SplashScreen);

    auto* check = splash.findChild<QCheckBox*>("Check1");
    QCOMPARE(check->text(), QString("Hide this at next startup"));
    QCOMPARE(check->geometry(), QRect(8, 80, 281, 25));
    QVERIFY(check->autoFillBackground());
    QCOMPARE(check->palette().color(check->backgroundRole()), QColor(Qt::white));
    QCOMPARE(check->font().family(), QString("Arial"));
    QCOMPARE(check->font().pointSize(), 9);
    QVERIFY(check->font().bold());
    QVERIFY(!check->isChecked());
    for (int i = 0; i < 4; ++i) {
        auto* line = splash.findChild<QFrame*>(QString("Line%1").arg(i + 1));
        QCOMPARE(line->geometry(), QRect(16, 120 + 16 * i, 216, 1));
        QCOMPARE(line->frameShadow(), QFrame::Plain);
    }
    auto* image = splash.findChild<QLabel*>("Image1");
    QCOMPARE(image->geometry(), QRect(8, 16, 81, 57));
    // No picture is loaded until SplashShow runs.
    QVERIFY(image->pixmap().isNull());
}

void TestSplash::screenReaderNamesEveryControl()
{
    IsolatedStore store;
    Settings settings;
    Splash splash(settings);
    const QStringList controls{"Check1", "Image1", "Line1", "Line2", "Line3", "Line4"};
    // findChildren searches all descendants, so a count of six also proves the splash holds no
    // other widget a screen reader would meet.
    QCOMPARE(splash.findChildren<QWidget*>().size(), controls.size());
    for (const QString& control : controls) {
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(splash.findChild<QWidget*>(control));
        QVERIFY2(face, qPrintable(control));
        // The check box is named by its text, and nothing needs telling twice.
        QVERIFY2(face->text(QAccessible::Description).isEmpty(), qPrintable(control));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(splash.findChild<QWidget*>("Check1"))
                 ->text(QAccessible::Name),
             QString("Hide this at next startup"));
    QCOMPARE(QAccessible::queryAccessibleInterface(splash.findChild<QWidget*>("Image1"))
                 ->text(QAccessible::Name),
             QString("Start-up picture"));
}

void TestSplash::firstPicture_data()
{
    QTest::addColumn<QStringList>("files"); // made under Splash/; a trailing "/" makes a folder
    QTest::addColumn<QString>("expected");  // relative to Splash/; empty: none

    QTest::newRow("no Splash folder") << QStringList() << "";
    // A lone "/" gives the path Splash//, so the Splash folder itself is made and stays empty.
    QTest::newRow("empty Splash folder") << QStringList{"/"} << "";
    QTest::newRow("only a sub-folder") << QStringList{"pictures/"} << "";
    QTest::newRow("only a hidden file") << QStringList{".hidden.png"} << "";
    QTest::newRow("first by name") << QStringList{"b.png", "a.png", "c.jpg"} << "a.png";
    // The folder a/ sorts before b.png, yet only files count.
    QTest::newRow("files before folders do not matter") << QStringList{"a/", "b.png"} << "b.png";
}

void TestSplash::firstPicture()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    for (const QString& name : files) {
        const QString path = m_program->filePath("Splash/" + name);
        // A name ending in / is made as a folder, anything else as a picture file.
        if (name.endsWith('/'))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(!makePicture(name).isEmpty());
    }
    // firstPicture is called on the class, without any Splash or settings object.
    const QString found = Splash::firstPicture(m_program->path());
    if (expected.isEmpty())
        QVERIFY(found.isEmpty());
    else
        QCOMPARE(QFileInfo(found).canonicalFilePath(),
                 QFileInfo(m_program->filePath("Splash/" + expected)).canonicalFilePath());
    // An empty program folder yields no picture, checked in every row.
    QVERIFY(Splash::firstPicture(QString()).isEmpty());
}

void TestSplash::showsTheFirstPictureFramedAndCentredThenHides()
{
    IsolatedStore store;
    Settings settings;
    makePicture("a.png", 300, 200);
    // b.png is smaller and would give a different window, so the 300 x 220 below shows that a.png
    // was picked by name.
    makePicture("b.png", 120, 90);
    Splash splash(settings);
    const Seen seen = showSplash(splash, m_program->path());

    QVERIFY(seen.visible);
    QVERIFY(!splash.isVisible());
    QCOMPARE(seen.title, QString("Brindlewick"));
    QVERIFY(seen.flags & Qt::FramelessWindowHint);
    // 4500 x 3000 twips: a window of 4500 x 3300, the check box at 3300 - 375 - 20.
    QCOMPARE(seen.window.size(), QSize(300, 220));
    QCOMPARE(seen.image, QRect(0, 0, 300, 220));
    // The top edge 194 is 2905 twips at 15 twips per pixel, about 193.7, rounded; the height 25 is
    // the 375 twips of the check box.
    QCOMPARE(seen.check, QRect(8, 194, 281, 25));
    QCOMPARE(seen.lines[0], QRect(0, 0, 1, 667));
    QCOMPARE(seen.lines[1], QRect(0, 0, 667, 1));
    QCOMPARE(seen.lines[2], QRect(299, 0, 1, 667));
    QCOMPARE(seen.lines[3], QRect(0, 219, 667, 1));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Compared by centre point, so the test holds on a screen of any size.
    QCOMPARE(seen.window.center(), screen.center());
    // The label's pixmap keeps the picture's own 300 x 200 while the label's geometry fills the
    // 300 x 220 window.
    QCOMPARE(splash.findChild<QLabel*>("Image1")->pixmap().size(), QSize(300, 200));
    // Merely showing the splash writes no ShowAgain value.
    QVERIFY(!store.stored("ShowAgain"));
}

void TestSplash::switchedOffShowsNothingAndWritesNothing()
{
    IsolatedStore store;
    // ShowAgain=1 is what a ticked box stores (see checkBoxStoresEachClick), so the splash stays
    // hidden.
    store.writeFile("[Brindlewick]\nShowAgain=1\n");
    const QByteArray before = store.readFile();
    Settings settings;
    makePicture("a.png");
    Splash splash(settings);
    const Seen seen = showSplash(splash, m_program->path());
    QVERIFY(!seen.visible);
    // The file's bytes are unchanged, so the hidden splash wrote nothing back.
    QCOMPARE(store.readFile(), before);
}

void TestSplash::checkBoxStoresEachClick()
{
    IsolatedStore store;
    makePicture("a.png");
    QStringList storedAfterClicks;
    {
        // This scope destroys the first Settings and Splash before the second pair is made, so the
        // second start reads only what the clicks stored.
        Settings settings;
        Splash splash(settings);
        const Seen seen = showSplash(splash, m_program->path(), [&] {
            auto* check = splash.findChild<QCheckBox*>("Check1");
            for (int click = 0; click < 2; ++click) {
                // The click lands 8 pixels in from the left edge, halfway down; the first click
                // ticks the box and stores 1, the second unticks it and stores 0.
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
                storedAfterClicks << store.stored("ShowAgain").value_or("<none>");
            }
        });
        QVERIFY(seen.visible);
    }
    QCOMPARE(storedAfterClicks, QStringList({"1", "0"}));

    // The next start shows it again.
    Settings settings;
    Splash splash(settings);
    // The last click stored 0, so this start shows the splash again.
    QVERIFY(showSplash(splash, m_program->path()).visible);
}

void TestSplash::unloadablePictureShowsNothing()
{
    IsolatedStore store;
    Settings settings;
    QVERIFY(QDir().mkpath(m_program->filePath("Splash")));
    QFile broken(m_program->filePath("Splash/a.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // A file with a picture's name but text content, so a picture is found yet cannot be loaded.
    broken.write("this is no picture");
    broken.close();
    Splash splash(settings);
    // The warning this case must log is declared expected, so it is not reported as unexpected
    // output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("splash picture .* cannot be loaded"));
    QVERIFY(!showSplash(splash, m_program->path()).visible);
}

void TestSplash::startUpShowsItBeforeTheMainWindow()
{
    IsolatedStore store;
    Settings settings;
    makePicture("a.png");
    test::TestWindow::Options options;
    options.programFolder = m_program->path();
    options.settings = &settings;
    options.splashHold = 100ms;
    options.load = false;
    test::TestWindow window(options);
    Form1& form = *window.form;
    // Both flags start at the value the checks below reject, so a timer that never fires fails the
    // test.
    bool splashShown = false;
    bool formShown = true;
    QTimer::singleShot(0, &form, [&] {
        auto* splash = form.findChild<Splash*>();
        splashShown = splash && splash->isVisible();
        formShown = form.isVisible();
        // It has the keyboard: Enter ticks its check box, Tab stays on it,
        // and what else is typed goes to the main window's value box.
        QVERIFY(QTest::qWaitForWindowActive(splash));
        for (int key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_H, Qt::Key_I})
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    });
    // Form_Load shows the splash and holds it for splashHold before the form appears; the timer
    // above fires during that hold.
    form.Form_Load();
    QVERIFY(splashShown);
    QVERIFY(!formShown);
    auto* splash = form.findChild<Splash*>();
    QVERIFY(splash);
    // After the hold the splash is still a child of the form, but hidden.
    QVERIFY(!splash->isVisible());
    QCOMPARE(window.text1()->toPlainText(), QString("hi"));
    QCOMPARE(store.stored("ShowAgain"), std::optional<QString>("1"));
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
