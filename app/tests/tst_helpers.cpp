/*
 * Qt Test cases for FileExists, GetDesktopFolder and CenterForm. Each slot builds its own fixture:
 * either a temporary directory or an unshown QWidget that is measured against the primary screen's
 * full geometry.
 */
#include "app/centerform.h"
#include "app/helpers.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace bw;

class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void fileExists();
    void desktopFolderHasOneTrailingSeparator();
    void centerFormCentresOnWholeScreen();
    void centerFormAllowsNegativeEdges();
};

void TestHelpers::fileExists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("a.jpg");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QVERIFY(FileExists(file));
    // An empty path, a folder with a trailing slash, a name inside a missing folder and an absent
    // file all must report false.
    QVERIFY(!FileExists(QString()));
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
    // The result must equal the writable desktop location in native form plus exactly one
    // separator.
    QCOMPARE(desktop, reported + QDir::separator());
    QVERIFY(!desktop.endsWith(QString(QDir::separator()) + QDir::separator()));
}

void TestHelpers::centerFormCentresOnWholeScreen()
{
    QWidget window;
    window.resize(200, 100);
    CenterForm(&window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = window.frameGeometry().size();
    // The expected position uses integer division on the frame size: a 1920-wide screen at x 0 and
    // a 210-wide frame give left 855.
    QCOMPARE(window.frameGeometry().left(), screen.x() + (screen.width() - outer.width()) / 2);
    QCOMPARE(window.frameGeometry().top(), screen.y() + (screen.height() - outer.height()) / 2);
}

void TestHelpers::centerFormAllowsNegativeEdges()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget window;
    // Being 400 wider than the screen makes the centred offset at most -200, so the left edge must
    // land before the screen's start rather than be clamped.
    window.resize(screen.width() + 400, 100);
    CenterForm(&window);
    QVERIFY(window.frameGeometry().left() < screen.x());
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
