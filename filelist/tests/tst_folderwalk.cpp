/*
 * Tests the folder walk, its wildcard matching and its name order, together with the one-folder
 * listing and the subfolder collector, against trees built in temporary folders. walkAll runs a
 * FolderWalker to its end and joins every batch in arrival order, so most tests can compare whole
 * lists. names strips rows down to file names where the folder part would only get in the way. The
 * walk is checked for level-by-level order, name order within each folder, skipped names, exact
 * bytes of odd names, link loops, unreadable or missing folders, size and cancelling. The link and
 * permission tests skip on Windows.
 */
#include "frame/errorreport.h"
#include "frame/pathbytes.h"
#include "filelist/folderwalk.h"
#include "filelist/nameorder.h"
#include "filelist/wildcard.h"
#include "tests/support/fileaccess.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace bw;
using bw::test::touch;

namespace {

// Batches are appended in the order the walker delivers them. The unreadable folders are read only
// after walk returns, so they cover the whole walk. Default options are used when none are given.
QStringList walkAll(const QString& folder, WalkOptions options = {},
                    QStringList* unreadable = nullptr)
{
    FolderWalker walker(options);
    QStringList rows;
    walker.walk(folder, [&](const QStringList& batch) { rows << batch; });
    if (unreadable)
        *unreadable = walker.unreadableFolders();
    return rows;
}

QStringList names(const QStringList& rows)
{
    QStringList result;
    for (const QString& row : rows)
        result << QFileInfo(row).fileName();
    return result;
}

} // namespace

class TestFolderWalk : public QObject {
    Q_OBJECT

private slots:
    void wildcard_data();
    void wildcard();
    void rowsArriveInLevelOrder();
    void nameOrder_data();
    void nameOrder();
    void eachFolderInNameOrder();
    void rowsAreFolderSeparatorName();
    void hiddenAndTildeNames();
    void namesStayIntact();
    void linkLoopsAreVisitedOnce();
    void unreadableFolderIsReportedAndRestAdded();
    void missingFolderAddsNothing();
    void largeFolder();
    void collectSubfoldersWithoutRecursion();
    void cancelStopsTheWalk();
};

void TestFolderWalk::wildcard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // Patterns behave as typed in a file dialog: case is ignored on both sides, "*.*" also matches
    // names with no dot at all, "?" takes exactly one character and brackets are plain characters.
    QTest::newRow("extension") << "a.jpg"
                               << "*.jpg" << true;
    QTest::newRow("extension any case") << "B.JPG"
                                        << "*.jpg" << true;
    QTest::newRow("typed in capitals") << "b.jpg"
                                       << "*.JPG" << true;
    QTest::newRow("jpeg is not jpg") << "c.jpeg"
                                     << "*.jpg" << false;
    QTest::newRow("longer extension") << "c.jpgx"
                                      << "*.jpg" << false;
    QTest::newRow("name shorter than pattern") << "jpg"
                                               << "*.jpg" << false;
    QTest::newRow("extension alone") << ".jpg"
                                     << "*.jpg" << true;
    QTest::newRow("star dot star without dot") << "README"
                                               << "*.*" << true;
    QTest::newRow("star alone") << "README"
                                << "*" << true;
    QTest::newRow("star for any extension") << "x.tar.gz"
                                            << "*.*" << true;
    QTest::newRow("typed star gives star dot star") << "noext"
                                                    << "*.*" << true;
    QTest::newRow("question mark one character") << "a1.jpg"
                                                 << "a?.jpg" << true;
    QTest::newRow("question mark not zero") << "a.jpg"
                                            << "a?.jpg" << false;
    QTest::newRow("prefix with trailing dot star") << "abc"
                                                   << "ab*.*" << true;
    QTest::newRow("non-ASCII without case") << "ÉTÉ.JPG"
                                            << "été.jpg" << true;
    QTest::newRow("brackets are plain") << "[a].jpg"
                                        << "[a].jpg" << true;
    QTest::newRow("brackets match only themselves") << "a.jpg"
                                                    << "[a].jpg" << false;
    // This matches only with each "*" taking a single "X", so a matcher must not settle on the
    // longest run for the first star.
    QTest::newRow("backtracking") << "aXbXc.jpg"
                                  << "a*b*c.jpg" << true;
}

void TestFolderWalk::wildcard()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(matchesWildcard(name, pattern), matches);
}

void TestFolderWalk::rowsArriveInLevelOrder()
{
    QTemporaryDir dir;
    const QString r = dir.path() + "/R";
    // R holds two files, A and B one each, and A/A1 one, so the three levels give 2, 2 and 1 rows.
    for (const char* file : {"r1", "r2", "A/a1", "B/b1", "A/A1/c1"})
        QVERIFY(touch(r + "/" + file));

    const QStringList rows = names(walkAll(r));
    QCOMPARE(rows.size(), 5);
    // The folder's own files first, then level 1 (A, B in listing order), then A1.
    QCOMPARE(QSet<QString>(rows.begin(), rows.begin() + 2), QSet<QString>({"r1", "r2"}));
    QCOMPARE(QSet<QString>(rows.begin() + 2, rows.begin() + 4), QSet<QString>({"a1", "b1"}));
    QCOMPARE(rows.last(), QString("c1"));

    QStringList folders{r + "/"};
    // With true, the whole tree is collected. Each folder ends in a separator and the starting
    // folder stays first, so R/, A/, B/ and A/A1/ make four, with the deepest last.
    CollectSubfolders(folders, true);
    QCOMPARE(folders.size(), 4);
    QCOMPARE(folders.last(), QString(r + "/A/A1/"));
    const int a = folders.indexOf(r + "/A/"), b = folders.indexOf(r + "/B/");
    QVERIFY(a > 0 && b > 0);
    // Level 1 of the walk must follow the order in which CollectSubfolders gave A and B.
    QCOMPARE(names(walkAll(r)).mid(2, 2),
             a < b ? QStringList({"a1", "b1"}) : QStringList({"b1", "a1"}));
}

void TestFolderWalk::nameOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Each row's first name must sort strictly before its second. Digit runs compare by value (2
    // before 10, 7 before 8 despite the zeros), and case only breaks ties, capitals first. Equal
    // values fall back to the exact text, so "img02" comes before "img2".
    QTest::newRow("digits as numbers") << "img2.jpg" << "img10.jpg";
    // Eighteen nines against a 1 followed by eighteen zeros: the shorter digit run is still the
    // smaller number.
    QTest::newRow("long numbers") << "img999999999999999999.jpg" << "img1000000000000000000.jpg";
    QTest::newRow("case does not count") << "apple.jpg" << "Banana.jpg";
    QTest::newRow("capitals first when otherwise equal") << "IMG1.jpg" << "img1.jpg";
    QTest::newRow("equal numbers: the exact text decides") << "img02.jpg" << "img2.jpg";
    QTest::newRow("zeros do not make a number larger") << "img007.jpg" << "img8.jpg";
    QTest::newRow("prefix first") << "img" << "img1";
    // At the first character, the digit "1" sorts before the letter "a".
    QTest::newRow("digits before letters") << "1a" << "a1";
    QTest::newRow("accented letters by case too") << "\u00e9t\u00e92" << "\u00c9T\u00c910";
}

void TestFolderWalk::nameOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Checking both directions and the name against itself makes sure nameLess is a strict order
    // that a sort can use.
    QVERIFY(nameLess(before, after));
    QVERIFY(!nameLess(after, before));
    QVERIFY(!nameLess(before, before));
}

void TestFolderWalk::eachFolderInNameOrder()
{
    QTemporaryDir dir;
    const QString r = dir.path() + "/R";
    // Made out of order, so that the listing order is not name order by luck.
    for (const char* file : {"img10.jpg", "IMG1.jpg", "img2.jpg", "b.jpg", "A.jpg", "s10/x.jpg",
                             "s9/y.jpg", "S1/z.jpg", "s9/t10/w.jpg", "s9/t9/v.jpg"})
        QVERIFY(touch(r + "/" + file));
    // R's own files come first in name order. Next come the next level's folders in name order,
    // S1, s9, s10, giving z, y, x. Then s9's own subfolders follow, t9 before t10, giving v, w.
    // ListFolderFiles sorts the same way but stays within the one folder.
    QCOMPARE(names(walkAll(r)), QStringList({"A.jpg", "b.jpg", "IMG1.jpg", "img2.jpg",
                                             "img10.jpg", "z.jpg", "y.jpg", "x.jpg", "v.jpg",
                                             "w.jpg"}));
    QCOMPARE(ListFolderFiles(r, "*.jpg").names,
             QStringList({"A.jpg", "b.jpg", "IMG1.jpg", "img2.jpg", "img10.jpg"}));
}

void TestFolderWalk::rowsAreFolderSeparatorName()
{
    QTemporaryDir dir;
    QVERIFY(touch(dir.path() + "/x/a.jpg"));
    QVERIFY(touch(dir.path() + "/x/sub/b.jpg"));
    const QString folder = dir.path() + "/x";

    // Each row is the folder, one separator and the relative path.
    QCOMPARE(walkAll(folder), QStringList({folder + "/a.jpg", folder + "/sub/b.jpg"}));

    // A root folder starts the walk with a doubled separator. The folder
    // button makes it single again; a dropped folder keeps it.
    const QString rooted = "/" + folder;
    // rooted starts with two separators because folder is already absolute.
    QCOMPARE(walkAll(rooted, {"*.*", true}),
             QStringList({folder + "/a.jpg", folder + "/sub/b.jpg"}));
    QCOMPARE(walkAll(rooted, {"*.*", false}),
             QStringList({rooted + "/a.jpg", rooted + "/sub/b.jpg"}));
}

void TestFolderWalk::hiddenAndTildeNames()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    for (const char* file :
         {"shown.jpg", ".hidden.jpg", "~$lock.jpg", "a~b.jpg", "x.txt", ".secret/in.jpg",
          ".secret/deep/in2.jpg", "open/~temp.jpg", "open/ok.jpg",
          // what a run stages its copies in, and what killed runs left
          ".brindlewick-0123456789abcdef.lock", ".brindlewick-0123456789abcdef/a.jpg",
          ".brindlewick-2222222222222222.jpg"})
        QVERIFY(touch(r + "/" + file));

    // Dot files stay, but the contents of a dot folder (.secret) are left out. Also left out are
    // names starting with "~" in any folder, and every file or folder carrying the staging prefix.
    // "a~b.jpg" stays because its "~" is not first.
    QStringList rows = names(walkAll(r, {"*.jpg", true}));
    rows.sort();
    QCOMPARE(rows, QStringList({".hidden.jpg", "a~b.jpg", "ok.jpg", "shown.jpg"}));

    // With "*.*", only x.txt joins; the skipped names stay skipped with the second option false as
    // well.
    rows = names(walkAll(r, {"*.*", false}));
    rows.sort();
    QCOMPARE(rows, QStringList({".hidden.jpg", "a~b.jpg", "ok.jpg", "shown.jpg", "x.txt"}));

    // The listing itself keeps "~" names; only walks leave them out.
    QVERIFY(ListFolderFiles(r, "*.jpg").names.contains("~$lock.jpg"));
}

void TestFolderWalk::namesStayIntact()
{
    QTemporaryDir dir;
    // A Latin-1 name from an old archive: its row holds its exact bytes.
    QVERIFY(touch(dir.path() + "/latin1"));
    // The name is made with a raw rename, so its bytes reach the disk without going through Qt's
    // file name encoding.
    QVERIFY(::rename(QFile::encodeName(dir.path() + "/latin1"),
                     QFile::encodeName(dir.path()) + "/f\xfcr.jpg") == 0);
    const QStringList latin1 = walkAll(dir.path());
    QCOMPARE(latin1.size(), 1);
    // pathbytes::encode turns the row back into the on-disk bytes, and isValidText tells such rows
    // apart from names that are valid text.
    QCOMPARE(pathbytes::encode(latin1.first()), QFile::encodeName(dir.path()) + "/f\xfcr.jpg");
    QVERIFY(!pathbytes::isValidText(latin1.first()));
    // The file is removed, so the second half of the test sees only the names it checks.
    QVERIFY(::unlink(pathbytes::encode(latin1.first()).constData()) == 0);

    const QStringList odd{"été 漢字.jpg",    "what?.jpg",     "q\"uote's.jpg", "-lead.jpg",
                          "back\\slash.jpg", "tab\there.jpg", "😀.jpg"};
    for (const QString& name : odd)
        QVERIFY(touch(dir.path() + "/f?lder/" + name));
    QStringList rows = names(walkAll(dir.path()));
    rows.sort();
    QStringList expected = odd;
    expected.sort();
    QCOMPARE(rows, expected);
}

void TestFolderWalk::linkLoopsAreVisitedOnce()
{
#ifdef Q_OS_WIN
    QSKIP("Symbolic links need extra rights on Windows");
#endif
    QTemporaryDir dir;
    const QString r = dir.path() + "/R";
    QVERIFY(touch(r + "/r.jpg"));
    QVERIFY(touch(r + "/A/a.jpg"));
    QVERIFY(touch(r + "/B/b.jpg"));
    // back-to-top leads to R, sideways to B and self to A, so every link reaches a folder already
    // walked, and dangling leads nowhere. Each file still appears once.
    QVERIFY(QFile::link(r, r + "/A/back-to-top"));
    QVERIFY(QFile::link(r + "/B", r + "/A/sideways"));
    QVERIFY(QFile::link(r + "/A", r + "/A/self"));
    QVERIFY(QFile::link(r + "/nowhere", r + "/dangling"));

    QStringList rows = names(walkAll(r));
    rows.sort();
    QCOMPARE(rows, QStringList({"a.jpg", "b.jpg", "r.jpg"}));

    // A link to a folder outside the tree is followed like a folder.
    QTemporaryDir outside;
    QVERIFY(touch(outside.path() + "/o.jpg"));
    // The outside folder has not been visited yet, so its file is added.
    QVERIFY(QFile::link(outside.path(), r + "/B/elsewhere"));
    QVERIFY(names(walkAll(r)).contains("o.jpg"));
}

void TestFolderWalk::unreadableFolderIsReportedAndRestAdded()
{
#ifdef Q_OS_WIN
    QSKIP("Permissions are set differently on Windows");
#endif
    QTemporaryDir dir;
    const QString r = dir.path();
    test::TreeWithLockedFolder tree(r);
    QVERIFY(tree.isReady());
    const QString locked = tree.locked();

    QStringList unreadable;
    QStringList rows;
    {
        test::WithoutAccessOverride asUser;
        // The walk and the direct listing of the locked folder both run inside this block, while
        // asUser is in scope.
        rows = names(walkAll(r, {}, &unreadable));
        const FolderListing listing = ListFolderFiles(locked, "*.*");
        QVERIFY(!listing.readable);
        // why holds the system's own message text.
        QCOMPARE(listing.why, QString("Permission denied"));
    }
    // The system's own reason, whatever it is: a link that loops.
    QVERIFY(QFile::link(r + "/loop", r + "/loop"));
    QCOMPARE(ListFolderFiles(r + "/loop", "*.*").why, QString("Too many levels of symbolic links"));
    rows.sort();
    QCOMPARE(rows, QStringList({"ok.jpg", "top.jpg"}));
    // The walk still adds the other files, and it reports the locked folder by the same path that
    // tree.locked gives.
    QCOMPARE(unreadable, QStringList({locked}));
}

void TestFolderWalk::missingFolderAddsNothing()
{
    QTemporaryDir dir;
    QStringList unreadable;
    // A folder that does not exist is neither walked nor reported as unreadable, and its listing
    // counts as readable with no names. A plain file given as the folder lists nothing either.
    QVERIFY(walkAll(dir.path() + "/gone", {}, &unreadable).isEmpty());
    QVERIFY(unreadable.isEmpty());
    QVERIFY(ListFolderFiles(dir.path() + "/gone", "*.*").names.isEmpty());
    QVERIFY(ListFolderFiles(dir.path() + "/gone", "*.*").readable);
    QVERIFY(touch(dir.path() + "/file.jpg"));
    QVERIFY(ListFolderFiles(dir.path() + "/file.jpg", "*.*").names.isEmpty());
}

void TestFolderWalk::largeFolder()
{
    QTemporaryDir dir;
    for (int i = 0; i < 5000; ++i)
        QVERIFY(touch(dir.path() + QString("/img%1.jpg").arg(i, 4, 10, QChar('0'))));
    QVERIFY(touch(dir.path() + "/other.png"));
    const QStringList rows = walkAll(dir.path(), {"*.jpg", true});
    QCOMPARE(rows.size(), 5000);
    // The set's size shows that no row was delivered twice.
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 5000);
    QCOMPARE(ListFolderFiles(dir.path(), "*.*").names.size(), 5001);
}

void TestFolderWalk::collectSubfoldersWithoutRecursion()
{
    QTemporaryDir dir;
    QVERIFY(touch(dir.path() + "/A/A1/x"));
    QVERIFY(touch(dir.path() + "/B/y"));
    QStringList folders{dir.path() + "/"};
    // With false, collection stops after the first level, so A/A1/ is not collected. The list is
    // sorted because only membership is checked.
    CollectSubfolders(folders, false);
    folders.sort();
    QCOMPARE(folders, QStringList({dir.path() + "/", dir.path() + "/A/", dir.path() + "/B/"}));
}

void TestFolderWalk::cancelStopsTheWalk()
{
    QTemporaryDir dir;
    // Twenty folders each hold one file, so the walk has more batches to give than the three it is
    // allowed.
    for (int i = 0; i < 20; ++i)
        QVERIFY(touch(dir.path() + QString("/d%1/f.jpg").arg(i)));
    FolderWalker walker;
    int batches = 0;
    walker.walk(dir.path(), [&](const QStringList&) {
        // cancel is called from inside the batch callback, and no further batch may arrive after
        // it.
        if (++batches == 3)
            walker.cancel();
    });
    QCOMPARE(batches, 3);
    QVERIFY(walker.isCancelled());
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
