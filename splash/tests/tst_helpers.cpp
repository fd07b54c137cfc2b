/*
 * Tests the small helpers. FileExists must accept only an existing file. GetDesktopFolder must
 * carry exactly one trailing separator, and dialogStartFolder must prefer a Desktop folder under
 * HOME, else HOME itself. CenterForm must centre on the whole screen rather than its work area,
 * and must allow a window to overhang the screen. The work-area case fakes a screen change through
 * Qt's platform interface and puts the real geometry back afterwards. QTEST_MAIN is used because
 * widgets need a QApplication.
 */
#include "frame/helpers.h"
#include "splash/centerform.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>
#include <QWidget>

using namespace bw;

class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void fileExists();
    void desktopFolderHasOneTrailingSeparator();
    void dialogsStartAtTheDesktopElseHome();
    void centerFormCentresOnWholeScreen();
    void centerFormAllowsNegativeEdges();
};

void TestHelpers::dialogsStartAtTheDesktopElseHome()
{
    QTemporaryDir home;
    // The old values are restored before the comparisons, so a failing check does not leave the
    // environment changed for later tests.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The config folder is also moved into the temporary home, so the desktop location is worked
    // out from that home alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    const QString withoutDesktop = dialogStartFolder();
    QVERIFY(QDir().mkpath(home.filePath("Desktop")));
    const QString withDesktop = dialogStartFolder();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(withoutDesktop, QDir::toNativeSeparators(home.path()));
    QCOMPARE(withDesktop, QDir::toNativeSeparators(home.filePath("Desktop")));
}

void TestHelpers::fileExists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("a.jpg");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QVERIFY(FileExists(file));
    QVERIFY(!FileExists(QString()));
    // A folder, even written with a trailing slash, is not a file.
    QVERIFY(!FileExists(dir.path() + "/"));
    QVERIFY(!FileExists(dir.filePath("missing/a.jpg")));
    QVERIFY(!FileExists(dir.filePath("b.jpg")));
}

void TestHelpers::desktopFolderHasOneTrailingSeparator()
{
    const QString desktop = GetDesktopFolder();
    const QString reported = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    QVERIFY(!reported.isEmpty());
    QCOMPARE(desktop, reported + QDir::separator());
    // Exactly one separator: no doubled one at the end.
    QVERIFY(!desktop.endsWith(QString(QDir::separator()) + QDir::separator()));
}

void TestHelpers::centerFormCentresOnWholeScreen()
{
    // A screen whose work area leaves out a panel at the top and one at the
    // left, so that centring on it would give another place.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    // The work area leaves out 120 pixels at the left and 80 at the top.
    QWindowSystemInterface::handleScreenGeometryChange(
        screen, whole, whole.adjusted(120, 80, 0, 0));
    QWindowSystemInterface::flushWindowSystemEvents();
    QVERIFY(screen->availableGeometry() != whole);

    QWidget window;
    window.resize(200, 100);
    CenterForm(&window);
    const QSize outer = window.frameGeometry().size();
    QCOMPARE(window.frameGeometry().left(), whole.x() + (whole.width() - outer.width()) / 2);
    QCOMPARE(window.frameGeometry().top(), whole.y() + (whole.height() - outer.height()) / 2);
    // The full work area is put back for the tests that follow.
    QWindowSystemInterface::handleScreenGeometryChange(screen, whole, whole);
    QWindowSystemInterface::flushWindowSystemEvents();
}

void TestHelpers::centerFormAllowsNegativeEdges()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget window;
    // A window 400 pixels wider than the screen centres 200 pixels to the left of the screen's
    // edge.
    window.resize(screen.width() + 400, 100);
    CenterForm(&window);
    QVERIFY(window.frameGeometry().left() < screen.x());
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
