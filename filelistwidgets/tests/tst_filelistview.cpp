/*
 * Qt Test cases for the file list. The model keeps rows in order with duplicates, gives each row's
 * full path as its tooltip, and keeps its header when cleared. The view removes only a selected
 * row, on Delete or on a double-click on a row. The open-files dialog returns only a file that
 * exists. Each case builds its own model and view, so no state passes between cases.
 */
#include "filelist/filelistmodel.h"
#include "filelistwidgets/filelistview.h"
#include "tests/support/toolfixtures.h"
#include "window/dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace bw;

class TestFileListView : public QObject {
    Q_OBJECT

private slots:
    void rowsKeepOrderAndDuplicates();
    void rowTooltipIsItsFullPath();
    void deleteRemovesCurrentRowWhateverTheModifiers();
    void deleteAndDoubleClickWithoutCurrentRowDoNothing();
    void otherKeysDoNothing();
    void clearKeepsHeader();
    void openDialogTakesExistingFilesOnly();
};

void TestFileListView::rowTooltipIsItsFullPath()
{
    FileListModel model;
    const QString path = "/a/very/long/folder/name/that/the/column/cannot/show/in/full/a.jpg";
    model.append(path);
    QCOMPARE(model.data(model.index(0), Qt::ToolTipRole).toString(), path);
}

void TestFileListView::rowsKeepOrderAndDuplicates()
{
    FileListModel model;
    model.append("/p/b.jpg");
    model.append(QStringList{"/p/a.jpg", "/p/b.jpg"});
    model.append(QStringList{});
    QCOMPARE(model.paths(), QStringList({"/p/b.jpg", "/p/a.jpg", "/p/b.jpg"}));
    QCOMPARE(model.data(model.index(1)).toString(), QString("/p/a.jpg"));
    // With three rows, both 3 and -1 are out of range, and neither call removes anything.
    QVERIFY(!model.remove(3));
    QVERIFY(!model.remove(-1));
}

void TestFileListView::deleteRemovesCurrentRowWhateverTheModifiers()
{
    FileListModel model;
    model.append(QStringList{"a", "b", "c", "d"});
    FileListView view;
    view.setModel(&model);

    // Setting the current index also selects the row here, so removal follows it: row 1 "b" goes,
    // then row 2 "d", then a double-click on row 0 takes "a".
    view.setCurrentIndex(model.index(1));
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(model.paths(), QStringList({"a", "c", "d"}));

    view.setCurrentIndex(model.index(2));
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(model.paths(), QStringList({"a", "c"}));

    view.setCurrentIndex(model.index(0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                       view.visualRect(model.index(0)).center());
    QCOMPARE(model.paths(), QStringList({"c"}));
}

void TestFileListView::deleteAndDoubleClickWithoutCurrentRowDoNothing()
{
    FileListModel model;
    FileListView view;
    view.setModel(&model);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton);
    QCOMPARE(model.count(), 0);

    model.append("a");
    view.setCurrentIndex({});
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(model.count(), 1);

    // The focus frame alone is no selection.
    model.append("b");
    view.selectionModel()->clearSelection();
    // NoUpdate moves the focus without selecting, and removal reads selectedRows(), so "b" stays.
    view.selectionModel()->setCurrentIndex(model.index(1), QItemSelectionModel::NoUpdate);
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(model.paths(), QStringList({"a", "b"}));

    // A double-click below the rows removes nothing, not even the selected row.
    view.resize(300, 300);
    view.setCurrentIndex(model.index(0));
    // In a 300 by 300 view this point lies below both rows, so indexAt() finds no row and the view
    // skips removal.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 250));
    QCOMPARE(model.paths(), QStringList({"a", "b"}));
}

void TestFileListView::otherKeysDoNothing()
{
    FileListModel model;
    model.append(QStringList{"a", "b"});
    FileListView view;
    view.setModel(&model);
    view.setCurrentIndex(model.index(0));
    // None of these keys is Delete, and editing is off, so each passes to QTreeView without
    // changing the model.
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_F2);
    QCOMPARE(model.count(), 2);
}

void TestFileListView::clearKeepsHeader()
{
    FileListModel model;
    model.append(QStringList{"a", "b"});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("JPG File(s)"));
    model.clear(); // on an empty list: nothing happens
    // The spy counts only the first clear, which had rows to drop.
    QCOMPARE(reset.count(), 1);
}

void TestFileListView::openDialogTakesExistingFilesOnly()
{
    QTemporaryDir dir;
    const QString picture = QDir::toNativeSeparators(dir.filePath("a.jpg"));
    QVERIFY(test::writeJpeg(picture));
    // A name of no file is refused in the dialog's own box (closed here);
    // the dialog stays open for the next name.
    QTimer::singleShot(0, [&] {
        auto* name = QApplication::activeModalWidget()->findChild<QLineEdit*>("fileNameEdit");
        // This timer is posted before the typing, so it fires inside the refusal box that the
        // first Return opens, and it closes that box, which is the active modal widget at that
        // moment.
        QTimer::singleShot(0, name, [] { QApplication::activeModalWidget()->close(); });
        for (const QString& typed : {dir.filePath("missing.jpg"), picture}) {
            // Once the existing file is accepted, the dialog is hidden, so nothing more is typed
            // into it.
            if (name->isVisible()) {
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
            }
        }
    });
    QtDialogs dialogs;
    QCOMPARE(dialogs.getOpenFileNames(nullptr, "Add", "All JPG (*.jpeg;*.jpg)"),
             QStringList{picture});
}

QTEST_MAIN(TestFileListView)
#include "tst_filelistview.moc"
