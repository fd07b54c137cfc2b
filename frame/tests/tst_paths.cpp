/*
 * Qt Test cases that pin down the path-text helpers. Joining a folder and a name in Windows or
 * POSIX style is tested: joinRepaired collapses only a doubled separator right after the root,
 * while plain join keeps what it is given. The cases also cover adding and removing a trailing
 * separator, taking the file name out of a path, and turning "/" into backslashes only in Windows
 * style. Last comes the byte round trip of pathbytes. Each *_data slot fills the rows that QFETCH
 * hands, one at a time, to the slot of the same name.
 */
#include "frame/helpers.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"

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
    void windowsTextHasBackslashesThroughout();
    void namesKeepTheirExactBytes_data();
    void namesKeepTheirExactBytes();
};

void TestPaths::windowsJoinRepairsOnlyRoot_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("drive root") << "C:\\" << "a.jpg" << "C:\\a.jpg";
    // The repair touches only the root, so a folder that already ends in a separator still gets a
    // second one.
    QTest::newRow("folder with separator keeps doubling") << "D:\\Out\\" << "a.jpg"
                                                           << "D:\\Out\\\\a.jpg";
    QTest::newRow("plain folder") << "D:\\Out" << "a.jpg" << "D:\\Out\\a.jpg";
    // In C++ this is C: followed by two backslashes; the doubled separator right after the drive
    // root is the case joinRepaired collapses.
    QTest::newRow("root walk entry") << "C:\\\\Photos" << "y.jpg" << "C:\\Photos\\y.jpg";
    // The leading pair of a UNC path is its prefix, not a doubled root separator, so it stays.
    QTest::newRow("UNC share untouched") << "\\\\server\\share" << "a.jpg"
                                         << "\\\\server\\share\\a.jpg";
}

void TestPaths::windowsJoinRepairsOnlyRoot()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(pathtext::joinRepaired(folder, name, Style::Windows), joined);
    // Plain join does no repair: a drive root plus a name keeps both backslashes, which is why the
    // rows above use joinRepaired.
    QCOMPARE(pathtext::join("C:\\", "a.jpg", Style::Windows), QString("C:\\\\a.jpg"));
}

void TestPaths::posixJoinRepairsOnlyLeadingPair_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("root") << "/" << "a.jpg" << "/a.jpg";
    // A doubled slash after the POSIX root collapses to one, as on Windows.
    QTest::newRow("root walk entry") << "//home" << "a.jpg" << "/home/a.jpg";
    // Only the leading pair is repaired; a trailing slash of an ordinary folder still doubles.
    QTest::newRow("folder with separator keeps doubling") << "/out/" << "a.jpg" << "/out//a.jpg";
    QTest::newRow("plain folder") << "/out" << "a.jpg" << "/out/a.jpg";
    // An empty folder joins like the root and yields "/a.jpg".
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
    // A root already ends in its separator, so nothing is added: "D:\\" stays "D:\\".
    QCOMPARE(pathtext::withTrailingSeparator("D:\\", Style::Windows), QString("D:\\"));
    QCOMPARE(pathtext::withTrailingSeparator("/", Style::Posix), QString("/"));
    QCOMPARE(pathtext::withTrailingSeparator("/srv/out", Style::Posix), QString("/srv/out/"));
    QCOMPARE(pathtext::withoutTrailingSeparator("/srv/out/", Style::Posix), QString("/srv/out"));
    QCOMPARE(pathtext::withoutTrailingSeparator("/srv/out", Style::Posix), QString("/srv/out"));
}

void TestPaths::fileNameFromPath_data()
{
    QTest::addColumn<QString>("path");
    // The style travels as an int and is turned back into Style by the test slot.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("name");
    const int win = int(Style::Windows);
    const int posix = int(Style::Posix);
    QTest::newRow("windows path") << "C:\\Photos\\a.jpg" << win << "a.jpg";
    QTest::newRow("bare name") << "a.jpg" << win << "a.jpg";
    // A path ending in a separator has an empty name.
    QTest::newRow("ends in separator") << "C:\\Photos\\" << win << "";
    // In Windows style only the backslash separates, so a path written with "/" comes back whole.
    QTest::newRow("forward slashes are no separator on Windows") << "C:/Photos/a.jpg" << win
                                                                  << "C:/Photos/a.jpg";
    QTest::newRow("posix path") << "/home/u/a b.jpg" << posix << "a b.jpg";
    // In POSIX style the backslash is part of the name.
    QTest::newRow("backslash is a character on POSIX") << "/x/a\\b.jpg" << posix << "a\\b.jpg";
}

void TestPaths::fileNameFromPath()
{
    QFETCH(QString, path);
    QFETCH(int, style);
    QFETCH(QString, name);
    QCOMPARE(FileNameFromPath(path, Style(style)), name);
}

void TestPaths::windowsTextHasBackslashesThroughout()
{
    // Qt names the program's folder with "/" on Windows too; the sample rows
    // built from it, and a path typed with "/", come out with "\\" only.
    const QString program = pathtext::toNative("C:/Program Files/Brindlewick", Style::Windows);
    QCOMPARE(program, QString("C:\\Program Files\\Brindlewick"));
    // The root repair does nothing to a folder that is not a root, so the later plain join gives
    // one backslash throughout.
    const QString samples = pathtext::joinRepaired(program, "Samples", Style::Windows);
    QCOMPARE(pathtext::join(samples, "forest-mist.jpg", Style::Windows),
             QString("C:\\Program Files\\Brindlewick\\Samples\\forest-mist.jpg"));
    QCOMPARE(pathtext::toNative("D:/Out/", Style::Windows), QString("D:\\Out\\"));
    QCOMPARE(pathtext::joinRepaired(pathtext::toNative("D:/", Style::Windows), "a.jpg",
                                    Style::Windows),
             QString("D:\\a.jpg"));
    // A drive letter with "/" still counts as absolute in Windows style.
    QVERIFY(pathtext::isAbsolute("D:/Out", Style::Windows));
    QVERIFY(!pathtext::isAbsolute("Out\\a.jpg", Style::Windows));
    // POSIX names may hold a backslash: left as it is.
    QCOMPARE(pathtext::toNative("/a\\b/c.jpg", Style::Posix), QString("/a\\b/c.jpg"));
}

void TestPaths::namesKeepTheirExactBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("/photos/a b.jpg") << true;
    QTest::newRow("UTF-8, emoji too") << QByteArray("/\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80.jpg") << true;
    // A literal U+FFFD in the bytes is valid text and must not be taken for a replacement of bad
    // bytes.
    QTest::newRow("U+FFFD itself") << QByteArray("caf\xef\xbf\xbd.jpg") << true;
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.jpg") << false;
    QTest::newRow("cut-off sequence at the end") << QByteArray("a\xe6\xbc") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf" "b") << false;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80" "b") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    // A kept invalid byte followed by a valid four-byte sequence; the round trip must still give
    // back both unchanged.
    QTest::newRow("escape-like UTF-8 of U+10080 after a kept byte")
        << QByteArray("\xff\xf0\x90\x82\x80") << false;
}

void TestPaths::namesKeepTheirExactBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // Every row, valid or not, must survive decode then encode byte for byte.
    const QString text = pathbytes::decode(bytes);
    QCOMPARE(pathbytes::encode(text), bytes);
    QCOMPARE(pathbytes::isValidText(text), valid);
    // For display, bad bytes are shown the way QString::fromUtf8 shows them.
    QCOMPARE(pathbytes::displayed(text), QString::fromUtf8(bytes));
    // Only for valid UTF-8 does the decoded text equal the plain UTF-8 decoding; invalid bytes
    // decode to something else so they can be encoded back.
    if (valid)
        QCOMPARE(text, QString::fromUtf8(bytes));
}

// GUI-less main: only QCoreApplication is needed for these string helpers.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
