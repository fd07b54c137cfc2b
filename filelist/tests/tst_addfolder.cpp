/*
 * Tests the Add All in Folder button end to end: the extension box and the folder picker, answered
 * by the fake dialogs object, then the walk off the window's thread with its busy pointer. It
 * covers which names an extension picks, level order, link loops, unreadable folders, a large
 * folder, edits to the list during a walk, closing the window mid-walk, and walks queued one after
 * another. A tree of 9,800 pictures is made once in initTestCase for the tests that need volume.
 */
#include "frame/helpers.h"
#include "filelist/tests/filltest.h"
#include "tests/support/fileaccess.h"

#include <QSet>
#include <QTemporaryDir>

using namespace bw;
using bw::test::fileNames;
using bw::test::touch;

// "Add All JPG(s) In Folder": the input box, the folder picker, then the walk
// off the window's thread.
class TestAddFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void questionsThenCancelDoesNothing_data();
    void questionsThenCancelDoesNothing();
    void rowsArriveInLevelOrderWithBusyPointer();
    void extensionRules_data();
    void extensionRules();
    void rootFolderGivesSingleSeparator();
    void linkLoopStaysFinite();
    void unreadableFolderIsToldOnceAndRestAdded();
    void largeFolder();
    void listStaysUsableDuringWalk();
    void closingWindowMidWalk();
    void walksRunOneAfterAnother();

private:
    // A large tree, made once: "big" holds 5,000 pictures and a PNG,
    // "spread/d0" to "spread/d7" 600 pictures each.
    QTemporaryDir m_tree;
};

void TestAddFolder::initTestCase()
{
    // The names run from img0000 to img4999, padded to four digits with zeros.
    for (int i = 0; i < 5000; ++i)
        QVERIFY(touch(m_tree.path() + QString("/big/img%1.jpg").arg(i, 4, 10, QChar('0'))));
    QVERIFY(touch(m_tree.path() + "/big/other.png"));
    for (int folder = 0; folder < 8; ++folder)
        for (int i = 0; i < 600; ++i)
            QVERIFY(touch(m_tree.path() + QString("/spread/d%1/%2.jpg").arg(folder).arg(i)));
}

void TestAddFolder::questionsThenCancelDoesNothing_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("questions");
    // With no extension queued, the fake cancels the input box, so only one question is asked;
    // with one queued, the folder picker is cancelled as the second.
    QTest::newRow("input box cancelled") << QString() << 1;
    QTest::newRow("folder picker cancelled") << "jpg" << 2;
}

void TestAddFolder::questionsThenCancelDoesNothing()
{
    QFETCH(QString, extension);
    QFETCH(int, questions);
    test::Window w;
    if (!extension.isEmpty())
        w.dialogs.textAnswers << extension;
    w.click("PushButton4");
    QCOMPARE(w.dialogs.shown.size(), questions);
    const auto& box = w.dialogs.shown.first();
    QCOMPARE(box.kind, QString("text"));
    QCOMPARE(box.title, QString("Brindlewick"));
    QCOMPARE(box.text, QString("Enter file extension to load:\r\r(* for all files, txt for all "
                               "txt files, doc for all doc files, etc.)"));
    QCOMPARE(box.details, QString("jpg")); // the default text
    if (questions == 2) {
        QCOMPARE(w.dialogs.shown.last().kind, QString("folder"));
        QCOMPARE(w.dialogs.shown.last().text, QString("Please select folder:"));
        // The picker starts at the desktop (or home), not wherever the program runs.
        QCOMPARE(w.dialogs.pickerStartFolders, QStringList({dialogStartFolder()}));
    }
    QVERIFY(w.dialogs.messages().isEmpty());
    QCOMPARE(w.form->mousePointer(), int(Form1::kDefaultPointer));
    QVERIFY(w.walksDone());
    // A cancel at either question starts no walk, adds no rows and leaves the pointer normal.
    QCOMPARE(w.files().count(), 0);
}

void TestAddFolder::rowsArriveInLevelOrderWithBusyPointer()
{
    QTemporaryDir dir;
    const QString r = dir.path() + "/R";
    for (const char* file : {"r1", "r2", "A/a1", "B/b1", "A/A1/c1"})
        QVERIFY(touch(r + "/" + file));

    test::Window w;
    w.files().append("/already/there");
    w.dialogs.textAnswers << "*";
    w.dialogs.folderAnswers << r;
    w.click("PushButton4");
    // The pointer turns busy as soon as the walk is queued and returns to normal only when the
    // walk has ended; QTRY waits for that.
    QCOMPARE(w.form->mousePointer(), int(Form1::kBusyPointer));
    QTRY_COMPARE(w.form->mousePointer(), int(Form1::kDefaultPointer));
    QVERIFY(w.walksDone());
    QVERIFY(w.dialogs.messages().isEmpty());

    const QStringList rows = w.rows();
    // The five files below R come after the row that was already there.
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.first(), QString("/already/there"));
    const QStringList names = fileNames(rows.mid(1));
    // The listing's own order within a level; A before B decides a1 before b1.
    QCOMPARE(QSet<QString>(names.begin(), names.begin() + 2), QSet<QString>({"r1", "r2"}));
    QCOMPARE(QSet<QString>(names.begin() + 2, names.begin() + 4), QSet<QString>({"a1", "b1"}));
    QCOMPARE(names.last(), QString("c1"));
    QVERIFY(rows.contains(r + "/A/A1/c1"));

    // Twice the same folder: every file twice.
    w.dialogs.textAnswers << "*";
    w.dialogs.folderAnswers << r;
    w.click("PushButton4");
    // Eleven is the first row plus the five files twice. The second walk's rows repeat the first's
    // in the same order.
    QTRY_COMPARE(w.files().count(), 11);
    QCOMPARE(w.rows().mid(6), rows.mid(1));
}

void TestAddFolder::extensionRules_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("added");
    // "~skip.jpg" and "sub/~tmp.jpg" are left out for starting with "~", while "a~b.jpg" stays.
    // ".hidden.jpg" is listed, but the hidden ".secret" folder is not entered. The files in
    // "odd?name" show that odd characters in a folder name do not stop the walk.
    QTest::newRow("jpg any case, hidden files, tilde not first")
        << "jpg" << QStringList{".hidden.jpg", "B.JPG", "a.jpg", "a~b.jpg", "in.jpg", "été?.jpg"};
    QTest::newRow("typed in capitals") << "JPG"
        << QStringList{".hidden.jpg", "B.JPG", "a.jpg", "a~b.jpg", "in.jpg", "été?.jpg"};
    // c.jpeg has its own extension, so only "*" and "*.*" pick it up, along with README and
    // notes.txt.
    QTest::newRow("star is every name") << "*"
        << QStringList{".hidden.jpg", "B.JPG", "README", "a.jpg", "a~b.jpg", "c.jpeg", "in.jpg",
                       "notes.txt", "été?.jpg"};
    // The only .doc file starts with "~$", so nothing is added.
    QTest::newRow("tilde names skipped for doc") << "doc" << QStringList{};
    // A leading dot, a leading "*." or capitals pick the same files as plain "jpg".
    for (const char* typed : {".jpg", "*.jpg", "*.JPG"})
        QTest::newRow(typed) << typed
            << QStringList{".hidden.jpg", "B.JPG", "a.jpg", "a~b.jpg", "in.jpg", "été?.jpg"};
    QTest::newRow("star dot star is every name") << "*.*"
        << QStringList{".hidden.jpg", "B.JPG", "README", "a.jpg", "a~b.jpg", "c.jpeg", "in.jpg",
                       "notes.txt", "été?.jpg"};
}

void TestAddFolder::extensionRules()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, added);
    QTemporaryDir dir;
    for (const char* file : {"a.jpg", "B.JPG", "c.jpeg", "README", "notes.txt", ".hidden.jpg",
                             "~$letter.doc", "~skip.jpg", "a~b.jpg", "odd?name/été?.jpg",
                             "odd?name/in.jpg", ".secret/no.jpg", ".secret/deep/no2.jpg",
                             "sub/~tmp.jpg"})
        QVERIFY(touch(dir.path() + "/" + QString::fromUtf8(file)));

    test::Window w;
    w.dialogs.textAnswers << extension;
    w.dialogs.folderAnswers << dir.path();
    w.click("PushButton4");
    QTRY_VERIFY(w.walksDone());
    QStringList names = fileNames(w.rows());
    names.sort();
    QCOMPARE(names, added);
}

void TestAddFolder::rootFolderGivesSingleSeparator()
{
    // A root folder ends in its own separator, so the walk starts from a
    // doubled one ("/" + "/"); the rows come out with a single one. The
    // picker's answer plays that doubled start here.
    QTemporaryDir dir;
    QVERIFY(touch(dir.path() + "/x.jpg"));
    QVERIFY(touch(dir.path() + "/sub/y.jpg"));
    test::Window w;
    w.dialogs.textAnswers << "jpg";
    w.dialogs.folderAnswers << "/" + dir.path();
    w.click("PushButton4");
    QTRY_VERIFY(w.walksDone());
    // The rows hold a single separator after the folder, though the walk started from a doubled
    // one.
    QCOMPARE(w.rows(), QStringList({dir.path() + "/x.jpg", dir.path() + "/sub/y.jpg"}));
}

void TestAddFolder::linkLoopStaysFinite()
{
#ifdef Q_OS_WIN
    QSKIP("Symbolic links need extra rights on Windows");
#endif
    QTemporaryDir dir;
    const QString r = dir.path() + "/R";
    QVERIFY(touch(r + "/r.jpg"));
    QVERIFY(touch(r + "/A/a.jpg"));
    // "up" leads back to R and "self" back to A, so following links naively would never end. The
    // rows must hold each file once.
    QVERIFY(QFile::link(r, r + "/A/up"));
    QVERIFY(QFile::link(r + "/A", r + "/A/self"));

    test::Window w;
    w.dialogs.textAnswers << "jpg";
    w.dialogs.folderAnswers << r;
    w.click("PushButton4");
    QTRY_VERIFY(w.walksDone());
    QCOMPARE(w.rows(), QStringList({r + "/r.jpg", r + "/A/a.jpg"}));
}

void TestAddFolder::unreadableFolderIsToldOnceAndRestAdded()
{
#ifdef Q_OS_WIN
    QSKIP("Permissions are set differently on Windows");
#endif
    QTemporaryDir dir;
    const QString r = dir.path();
    // The tree holds top.jpg, ok.jpg and a folder this user cannot read. The files in that folder
    // must be missing, while the rest arrive.
    test::TreeWithLockedFolder tree(r);
    QVERIFY(tree.isReady());
    const QString locked = tree.locked();

    test::Window w;
    w.dialogs.textAnswers << "jpg";
    w.dialogs.folderAnswers << r;
    {
        // The walking thread starts with this thread's rights.
        test::WithoutAccessOverride asUser;
        w.click("PushButton4");
    }
    // The normal pointer comes back only once the walk has ended and its report has been handled.
    QTRY_COMPARE(w.form->mousePointer(), int(Form1::kDefaultPointer));
    QStringList names = fileNames(w.rows());
    names.sort();
    QCOMPARE(names, QStringList({"ok.jpg", "top.jpg"}));

    const auto messages = w.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QString("Brindlewick"));
    QCOMPARE(messages.first().icon, Dialogs::Icon::Warning);
    QVERIFY(messages.first().text.contains("could not be read"));
    // The one warning names the locked folder exactly once.
    QCOMPARE(messages.first().text.count(locked), 1);
}

void TestAddFolder::largeFolder()
{
    test::Window w;
    w.dialogs.textAnswers << "jpg";
    w.dialogs.folderAnswers << m_tree.path() + "/big";
    w.click("PushButton4");
    QTRY_VERIFY(w.walksDone());
    const QStringList rows = w.rows();
    QCOMPARE(rows.size(), 5000);
    // All 5,000 rows are distinct, and the PNG is left out.
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 5000);
}

void TestAddFolder::listStaysUsableDuringWalk()
{
    const QString folder = m_tree.path();

    // The whole walk, undisturbed, for comparison.
    QStringList all;
    // Walking the tree directly with FolderWalker gives the full order that the window's rows are
    // compared against.
    FolderWalker({"*.jpg", true}).walk(folder, [&](const QStringList& rows) { all << rows; });
    QCOMPARE(all.size(), 9800);

    // The first row removed while later rows are still on their way.
    test::Window removing;
    removing.dialogs.textAnswers << "jpg";
    removing.dialogs.folderAnswers << folder;
    bool removed = false;
    // After the first batch arrives, the first row is removed. The removal is queued so the model
    // is not changed inside its own rowsInserted signal, and later batches can still arrive after
    // it. The result must be the whole walk minus its first row.
    connect(&removing.files(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (!removed) {
            removed = true;
            QMetaObject::invokeMethod(this, [&] { removing.files().remove(0); },
                                      Qt::QueuedConnection);
        }
    });
    removing.click("PushButton4");
    QTRY_VERIFY(removing.walksDone());
    QCOMPARE(removing.rows(), all.mid(1));

    // The list cleared, then a file added by the dialog, while rows arrive:
    // whatever arrives afterwards goes after them, in the walk's order.
    test::Window clearing;
    clearing.dialogs.textAnswers << "jpg";
    clearing.dialogs.folderAnswers << folder;
    clearing.dialogs.fileAnswers << QStringList{"/picked/by/dialog.jpg"};
    bool cleared = false;
    connect(&clearing.files(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (!cleared) {
            cleared = true;
            QMetaObject::invokeMethod(this, [&] {
                // The clear button empties the list, and Add File(s) then adds the fake dialog's
                // file while the walk goes on.
                clearing.click("PushButton2");
                clearing.click("PushButton1");
            }, Qt::QueuedConnection);
        }
    });
    clearing.click("PushButton4");
    QTRY_VERIFY(clearing.walksDone());
    const QStringList rows = clearing.rows();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first(), QString("/picked/by/dialog.jpg"));
    const QStringList arrivedAfter = rows.mid(1);
    // Some rows were lost to the clear, so fewer remain. The rows that came afterwards must be the
    // tail of the full walk, in its order.
    QVERIFY(arrivedAfter.size() < all.size());
    QCOMPARE(arrivedAfter, all.mid(all.size() - arrivedAfter.size()));
}

void TestAddFolder::closingWindowMidWalk()
{
    const QString folder = m_tree.path();

    // The first round closes without waiting for rows; the later rounds close after some rows have
    // arrived.
    for (int round = 0; round < 3; ++round) {
        test::Window w;
        w.form->show();
        for (int walk = 0; walk < 2; ++walk) {
            w.dialogs.textAnswers << "jpg";
            w.dialogs.folderAnswers << folder;
            w.click("PushButton4");
        }
        // The second walk waits behind the first, so both are pending when the window closes.
        QCOMPARE(w.form->filler()->pendingWalks(), 2);
        if (round > 0) // let some rows arrive first
            QTRY_VERIFY(w.files().count() > 0);
        w.form->close();
        w.form.reset(); // stops the walks and waits for their threads
    }
    QCoreApplication::processEvents();
}

void TestAddFolder::walksRunOneAfterAnother()
{
    QTemporaryDir dir;
    for (int i = 0; i < 50; ++i) {
        QVERIFY(touch(dir.path() + QString("/first/d%1/f.jpg").arg(i)));
        QVERIFY(touch(dir.path() + QString("/second/d%1/s.jpg").arg(i)));
    }
    test::Window w;
    for (const char* folder : {"/first", "/second"}) {
        w.dialogs.textAnswers << "jpg";
        w.dialogs.folderAnswers << dir.path() + folder;
        w.click("PushButton4");
    }
    QTRY_VERIFY(w.walksDone());
    QCOMPARE(w.form->mousePointer(), int(Form1::kDefaultPointer));
    const QStringList names = fileNames(w.rows());
    // All 50 files of "first" come before any of "second": the second walk starts only when the
    // first has finished, so their rows never mix.
    QCOMPARE(names, QStringList(50, "f.jpg") + QStringList(50, "s.jpg"));
}

QTEST_MAIN(TestAddFolder)
#include "tst_addfolder.moc"
