/*
 * Tests drags onto the main window's list view: which mime data the view accepts, that a drop is
 * never reported as a move, how dropped URLs become paths, and which rows a drop of files and
 * folders adds. Enter, move and drop events are sent straight to the view's viewport. The tests
 * then wait until the window's walks are done and compare its rows. Each test gets a fresh, shown
 * window from init and loses it in cleanup.
 */
#include "frame/pathbytes.h"
#include "filelist/tests/filltest.h"
#include "filelistwidgets/filelistview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

using namespace bw;
using bw::test::touch;

namespace {

// Builds mime data that holds each path as a file URL, the form a file manager's drag carries. The
// caller owns it, because the events only point at it.
std::unique_ptr<QMimeData> localFiles(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

} // namespace

// Files and folders dragged from a file manager onto the list.
class TestAddDropped : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onlyLocalFilesAreAccepted_data();
    void onlyLocalFilesAreAccepted();
    void dropNeverReportsAMove();
    void droppedPathsKeepOrderAndForm();
    void filesAreAddedAsTheyAre();
    void folderGivesAllItsFilesInLevelOrder();
    void mixKeepsTheDragSourcesOrder();

private:
    // Sends the enter, move and drop a real drag would; true when each was accepted.
    bool drag(QMimeData* data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
              Qt::DropAction proposed = Qt::CopyAction);
    QStringList dropAndWait(const QStringList& paths);

    std::unique_ptr<test::Window> m_window;
    FileListView* m_list = nullptr;
    // The action the last drop ended with, checked by dropNeverReportsAMove.
    Qt::DropAction m_lastAction = Qt::IgnoreAction;
};

void TestAddDropped::init()
{
    m_window = std::make_unique<test::Window>();
    m_window->form->show();
    // The drag events aim at the centre of the viewport, which needs the window shown and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window->form.get()));
    m_list = m_window->form->findChild<FileListView*>("ListView1");
    QVERIFY(m_list);
}

void TestAddDropped::cleanup()
{
    m_window.reset();
}

bool TestAddDropped::drag(QMimeData* data, Qt::DropActions offered, Qt::DropAction proposed)
{
    QWidget* target = m_list->viewport();
    const QPointF at(target->rect().center());
    QDragEnterEvent enter(at.toPoint(), offered, data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag here, with no move or drop sent, and the helper returns false.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at.toPoint(), offered, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposed);
    QApplication::sendEvent(target, &drop);
    // The action left on the drop after the view handled it is what the drag source would be told.
    m_lastAction = drop.dropAction();
    return move.isAccepted() && drop.isAccepted();
}

QStringList TestAddDropped::dropAndWait(const QStringList& paths)
{
    const auto data = localFiles(paths);
    // The marker strings come back in place of rows, so a failed comparison shows which step went
    // wrong.
    if (!drag(data.get()))
        return {QStringLiteral("(refused)")};
    if (!QTest::qWaitFor([this] { return m_window->walksDone(); }))
        return {QStringLiteral("(still walking)")};
    return m_window->rows();
}

void TestAddDropped::onlyLocalFilesAreAccepted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("text") << "text" << false;
    QTest::newRow("web address") << "web" << false;
    QTest::newRow("nothing") << "empty" << false;
    QTest::newRow("local file") << "file" << true;
    // One local URL is enough for the data to be accepted, even among web addresses.
    QTest::newRow("local file among web addresses") << "mixed" << true;
}

void TestAddDropped::onlyLocalFilesAreAccepted()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QMimeData data;
    if (kind == "text")
        data.setText("/home/someone/a.jpg");
    else if (kind == "web")
        data.setUrls({QUrl("https://example.org/a.jpg")});
    else if (kind == "file")
        data.setUrls({QUrl::fromLocalFile("/somewhere/a.jpg")});
    else if (kind == "mixed")
        data.setUrls({QUrl("https://example.org/a.jpg"), QUrl::fromLocalFile("/somewhere/b.jpg")});

    QSignalSpy dropped(m_list, &FileListView::pathsDropped);
    QCOMPARE(drag(&data), accepted);
    // A refused drag still gets a bare drop, to check that the view adds nothing from data it
    // turned down.
    if (!accepted) { // refused over the list, yet released anyway
        QDropEvent drop(QPointF(m_list->viewport()->rect().center()), Qt::CopyAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_list->viewport(), &drop);
    }
    QCOMPARE(dropped.count(), accepted ? 1 : 0);
    // Waiting for the walks lets any walk that was queued finish before the rows are counted.
    QTRY_VERIFY(m_window->walksDone());
    QCOMPARE(m_window->files().count(), accepted ? 1 : 0);
}

void TestAddDropped::dropNeverReportsAMove()
{
    // A drag source that hears "moved" may delete the originals.
    const auto data = localFiles({"/somewhere/a.jpg"});
    // A proposed move is turned into a copy when copy is offered, and into a link when only move
    // and link are offered. With move alone the drag is refused.
    QVERIFY(drag(data.get(), Qt::CopyAction | Qt::MoveAction, Qt::MoveAction));
    QCOMPARE(m_lastAction, Qt::CopyAction);
    QVERIFY(drag(data.get(), Qt::MoveAction | Qt::LinkAction, Qt::MoveAction));
    QCOMPARE(m_lastAction, Qt::LinkAction);
    QVERIFY(!drag(data.get(), Qt::MoveAction, Qt::MoveAction));
}

void TestAddDropped::droppedPathsKeepOrderAndForm()
{
    QMimeData data;
    data.setUrls({QUrl("file:///b/second.jpg"), QUrl("file:///a/first.jpg"),
                  QUrl("file:///photos/"), QUrl("file:///"), QUrl("https://example.org/x"),
                  QUrl("file:///%E6%BC%A2%E5%AD%97/%C3%A9t%C3%A9%3F.jpg"),
                  QUrl("file:///archive/caf%E9.jpg")});
    const QStringList paths = FileListView::droppedPaths(&data);
    // The paths keep the URLs' order. A folder loses its trailing slash but the root keeps "/",
    // the web URL is left out, and percent escapes are decoded as UTF-8.
    QCOMPARE(paths.mid(0, 5), QStringList({"/b/second.jpg", "/a/first.jpg", "/photos", "/",
                                           QString::fromUtf8("/漢字/été?.jpg")}));
    // A Latin-1 name keeps its byte, not the U+FFFD that stands for any such byte.
    QCOMPARE(paths.size(), 6);
    QCOMPARE(pathbytes::encode(paths.last()), QByteArray("/archive/caf\xe9.jpg"));
}

void TestAddDropped::filesAreAddedAsTheyAre()
{
    QTemporaryDir dir;
    const QString jpeg = dir.path() + "/a.jpg", text = dir.path() + "/notes.txt",
                  tilde = dir.path() + "/~$lock.jpg";
    for (const QString& file : {jpeg, text, tilde})
        QVERIFY(touch(file));
    // The row already listed shows that a drop appends, and that a path already in the list is
    // added again.
    m_window->files().append(jpeg);
    // A file of any type, a "~" name, one already listed, one that no longer exists.
    QCOMPARE(dropAndWait({text, tilde, jpeg, dir.path() + "/gone.jpg"}),
             QStringList({jpeg, text, tilde, jpeg, dir.path() + "/gone.jpg"}));
}

void TestAddDropped::folderGivesAllItsFilesInLevelOrder()
{
    QTemporaryDir dir;
    const QString f = dir.path() + "/F";
    for (const char* file : {"a.jpg", "~tilde.jpg", "notes.txt", ".hidden.jpg", "sub/b.jpg",
                             "sub/deeper/c.jpg", ".secret/no.jpg"})
        QVERIFY(touch(f + "/" + file));

    // The folder's own three files come first, in listing order, so they are sorted before
    // comparing. Sub-folder files follow level by level; the "~" name and the hidden folder's file
    // are left out.
    QStringList rows = dropAndWait({f});
    // A drop keeps the normal pointer throughout, unlike the folder button, which shows the busy
    // one.
    QCOMPARE(m_window->form->mousePointer(), int(Form1::kDefaultPointer)); // never busy
    QCOMPARE(rows.size(), 5);
    QStringList own = rows.mid(0, 3);
    own.sort();
    QCOMPARE(own, QStringList({f + "/.hidden.jpg", f + "/a.jpg", f + "/notes.txt"}));
    QCOMPARE(rows.mid(3), QStringList({f + "/sub/b.jpg", f + "/sub/deeper/c.jpg"}));
    // An empty message list shows that no folder was reported unreadable.
    QVERIFY(m_window->dialogs.messages().isEmpty());

    // A hidden folder dropped is not walked: it counts as a file.
    m_window->files().clear();
    QCOMPARE(dropAndWait({f + "/.secret"}), QStringList({f + "/.secret"}));

    // What a run stages its copies in is never listed, however it comes.
    m_window->files().clear();
    QVERIFY(touch(f + "/.brindlewick-0123456789abcdef/half.jpg"));
    QCOMPARE(dropAndWait({f + "/.brindlewick-0123456789abcdef",
                          f + "/.brindlewick-0123456789abcdef/half.jpg", f + "/a.jpg"}),
             QStringList({f + "/a.jpg"}));
}

void TestAddDropped::mixKeepsTheDragSourcesOrder()
{
    QTemporaryDir dir;
    const QString p = dir.path();
    for (const char* file : {"one.jpg", "A/a.jpg", "two.png", "B/b1.jpg", "B/sub/b2.jpg"})
        QVERIFY(touch(p + "/" + file));
    // Each dropped folder's files take that folder's place among the dropped paths, so files and
    // folders stay in the drag's order. A folder dropped twice is walked twice.
    QCOMPARE(dropAndWait({p + "/B", p + "/one.jpg", p + "/A", p + "/two.png", p + "/A"}),
             QStringList({p + "/B/b1.jpg", p + "/B/sub/b2.jpg", p + "/one.jpg", p + "/A/a.jpg",
                          p + "/two.png", p + "/A/a.jpg"}));

    // Two drops: the second one's rows after all of the first one's.
    m_window->files().clear();
    const auto first = localFiles({p + "/B"});
    const auto second = localFiles({p + "/A"});
    // Both drops queue before either walk ends. Walks run in turn, so all of B's rows come before
    // A's.
    QVERIFY(drag(first.get()));
    QVERIFY(drag(second.get()));
    QTRY_VERIFY(m_window->walksDone());
    QCOMPARE(m_window->rows(), QStringList({p + "/B/b1.jpg", p + "/B/sub/b2.jpg", p + "/A/a.jpg"}));
}

QTEST_MAIN(TestAddDropped)
#include "tst_adddropped.moc"
