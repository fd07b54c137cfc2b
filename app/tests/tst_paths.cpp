/*
 * Data-driven Qt Test cases for the pathtext join and trailing-separator helpers and for
 * FileNameFromPath. Each case passes an explicit Windows or POSIX style, so results do not depend
 * on the host. Every _data slot fills QTest columns that its matching slot reads with QFETCH, one
 * run per row. The rows fix which doubled separators joinRepaired collapses and which it keeps;
 * plain join repairs nothing.
 */
#include "app/helpers.h"
#include "app/pathtext.h"

#include <QTest>

using namespace bw;
using pathtext::Style;

class TestPaths : public QObject {
    Q_OBJECT

private slots:
    void windowsJoinRepairsOnlyRoot_data();
    void windowsJoinRepairsOnlyRoot();
    void posixJoinRepairsOnlyLeadingPair_data();
    void posixJoinRepairsOnlyLeadingPair();
    void trailingSeparator();
    void fileNameFromPath_data();
    void fileNameFromPath();
};

void TestPaths::windowsJoinRepairsOnlyRoot_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("drive root") << "C:\\" << "a.jpg" << "C:\\a.jpg";
    // Only a doubling right after a root is repaired; a folder that already ends in a separator
    // still gets a second one.
    QTest::newRow("folder with separator keeps doubling") << "D:\\Out\\" << "a.jpg"
                                                           << "D:\\Out\\\\a.jpg";
    QTest::newRow("plain folder") << "D:\\Out" << "a.jpg" << "D:\\Out\\a.jpg";
    // A drive root followed by two separators collapses to one, as a walk from the root produces.
    QTest::newRow("root walk entry") << "C:\\\\Photos" << "y.jpg" << "C:\\Photos\\y.jpg";
    // The leading pair of a UNC share must survive the repair.
    QTest::newRow("UNC share untouched") << "\\\\server\\share" << "a.jpg"
                                         << "\\\\server\\share\\a.jpg";
}

void TestPaths::windowsJoinRepairsOnlyRoot()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(pathtext::joinRepaired(folder, name, Style::Windows), joined);
    // Plain join just inserts a separator, so a drive root ends up doubled.
    QCOMPARE(pathtext::join("C:\\", "a.jpg", Style::Windows), QString("C:\\\\a.jpg"));
}

void TestPaths::posixJoinRepairsOnlyLeadingPair_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("root") << "/" << "a.jpg" << "/a.jpg";
    // Only a doubled leading separator is collapsed on POSIX.
    QTest::newRow("root walk entry") << "//home" << "a.jpg" << "/home/a.jpg";
    QTest::newRow("folder with separator keeps doubling") << "/out/" << "a.jpg" << "/out//a.jpg";
    QTest::newRow("plain folder") << "/out" << "a.jpg" << "/out/a.jpg";
    // An empty folder still gets a separator, so the name lands at the root.
    QTest::newRow("empty folder") << "" << "a.jpg" << "/a.jpg";
}

void TestPaths::posixJoinRepairsOnlyLeadingPair()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(pathtext::joinRepaired(folder, name, Style::Posix), joined);
}

void TestPaths::trailingSeparator()
{
    QCOMPARE(pathtext::withTrailingSeparator("C:\\Photos", Style::Windows), QString("C:\\Photos\\"));
    // A root already ends in a separator, so none is added.
    QCOMPARE(pathtext::withTrailingSeparator("D:\\", Style::Windows), QString("D:\\"));
    QCOMPARE(pathtext::withTrailingSeparator("/", Style::Posix), QString("/"));
    QCOMPARE(pathtext::withTrailingSeparator("/srv/out", Style::Posix), QString("/srv/out/"));
    QCOMPARE(pathtext::withoutTrailingSeparator("/srv/out/", Style::Posix), QString("/srv/out"));
    // Removing a separator that is not there leaves the path unchanged.
    QCOMPARE(pathtext::withoutTrailingSeparator("/srv/out", Style::Posix), QString("/srv/out"));
}

void TestPaths::fileNameFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("name");
    // The style column is an int, so the enum is stored as int here and turned back with
    // Style(style) when the row is read.
    const int win = int(Style::Windows);
    const int posix = int(Style::Posix);
    QTest::newRow("windows path") << "C:\\Photos\\a.jpg" << win << "a.jpg";
    QTest::newRow("bare name") << "a.jpg" << win << "a.jpg";
    QTest::newRow("ends in separator") << "C:\\Photos\\" << win << "";
    // With the Windows style only backslashes split, so a forward-slash path comes back whole.
    QTest::newRow("forward slashes are no separator on Windows") << "C:/Photos/a.jpg" << win
                                                                  << "C:/Photos/a.jpg";
    QTest::newRow("posix path") << "/home/u/a b.jpg" << posix << "a b.jpg";
    // With the POSIX style a backslash is part of the name.
    QTest::newRow("backslash is a character on POSIX") << "/x/a\\b.jpg" << posix << "a\\b.jpg";
}

void TestPaths::fileNameFromPath()
{
    QFETCH(QString, path);
    QFETCH(int, style);
    QFETCH(QString, name);
    QCOMPARE(FileNameFromPath(path, Style(style)), name);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
