/*
 * Tests the Add File(s) button against a fake dialogs object that records each question and
 * answers with queued paths. OpenFilesDialog is also tested directly on temporary folders: its
 * filter texts, matching that ignores case, names that must exist, and picking several files.
 * Chosen paths must become rows unchanged, after any rows already in the list.
 */
#include "filelist/tests/filltest.h"
#include "filelistwidgets/openfilesdialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace bw;
using bw::test::touch;

// "Add JPG File(s)": the open-file dialog and the rows it gives.
class TestAddFiles : public QObject {
    Q_OBJECT

private slots:
    // The real dialog remembers where it was; not in the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void dialogIsShownWithCaptionAndFilters();
    void chosenPathsBecomeRows_data();
    void chosenPathsBecomeRows();
    void filtersKeepTheirTextAndIgnoreCase();
    void typedNamesMustBeFiles();
    void severalFilesAtOnce();

private:
    // The names the dialog shows in its folder under the current filter.
    static QStringList shownNames(OpenFilesDialog& dialog);
};

void TestAddFiles::dialogIsShownWithCaptionAndFilters()
{
    test::Window w;
    w.click("PushButton1");
    // The button asks exactly one question, the files dialog, with the caption that mentions
    // multiple selection.
    QCOMPARE(w.dialogs.shown.size(), 1);
    QCOMPARE(w.dialogs.shown.first().kind, QString("files"));
    QCOMPARE(w.dialogs.shown.first().title,
             QString("Add File(s) - Hold Ctrl or Shift to select multiple files"));
    // The filters go to the dialog as one string: ";;" between filters and ";" between a filter's
    // patterns.
    QCOMPARE(w.dialogs.shown.first().text, QString("All JPG (*.jpeg;*.jpg);;All Files (*.*)"));
}

void TestAddFiles::chosenPathsBecomeRows_data()
{
    QTest::addColumn<QStringList>("chosen");
    // An empty answer stands for Cancel and must add no rows.
    QTest::newRow("cancelled") << QStringList{};
    QTest::newRow("one") << QStringList{"/pictures/a.jpg"};
    QTest::newRow("several in the dialog's order")
        << QStringList{"/pictures/c.jpg", "/pictures/a.JPG", "/pictures/b.jpeg"};
    // A path that does not exist still becomes a row; adding files does not check the disk.
    QTest::newRow("typed name of no file") << QStringList{"/pictures/not there yet.jpg"};
    QTest::newRow("in the root folder") << QStringList{"/a.jpg", "/b.jpg"};
    QTest::newRow("any type, any characters")
        << QStringList{"/p/notes.txt", QString::fromUtf8("/p/漢字 été?.jpg"), "/p/~$x.jpg"};
}

void TestAddFiles::chosenPathsBecomeRows()
{
    QFETCH(QStringList, chosen);
    test::Window w;
    w.files().append("/pictures/a.jpg"); // a duplicate is kept
    w.dialogs.fileAnswers << chosen;
    w.click("PushButton1");
    // The rows follow the existing one exactly in the dialog's order and form, with no sorting,
    // case change or filtering by type.
    QCOMPARE(w.rows(), QStringList{"/pictures/a.jpg"} + chosen);
    QVERIFY(w.dialogs.messages().isEmpty());
    // Nothing is walked, so the pointer stays normal and no message appears.
    QCOMPARE(w.form->mousePointer(), int(Form1::kDefaultPointer));
}

// Reads the names from the dialog's own list view under its root and sorts them, so the view's
// order does not matter. The marker string comes back when the view or the file system model is
// not found.
QStringList TestAddFiles::shownNames(OpenFilesDialog& dialog)
{
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return {"(no view)"};
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

void TestAddFiles::filtersKeepTheirTextAndIgnoreCase()
{
    // caselessFilter keeps the shown text and appends patterns with each letter in both cases, so
    // "*.jpg" also matches "B.JPG" where names are case-sensitive. "*.*" becomes "*", so names
    // without a dot, such as README, are shown.
    QCOMPARE(OpenFilesDialog::caselessFilter("All JPG (*.jpeg;*.jpg)"),
             QString("All JPG (*.jpeg;*.jpg) (*.[jJ][pP][eE][gG] *.[jJ][pP][gG])"));
    QCOMPARE(OpenFilesDialog::caselessFilter("All Files (*.*)"), QString("All Files (*.*) (*)"));

    QTemporaryDir dir;
    for (const char* file : {"a.jpg", "B.JPG", "c.Jpeg", "d.png", "README", "e.jpg.txt"})
        QVERIFY(touch(dir.path() + "/" + file));
    OpenFilesDialog dialog(nullptr, "caption", "All JPG (*.jpeg;*.jpg);;All Files (*.*)");
    dialog.setDirectory(dir.path());

    auto* filters = dialog.findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(filters);
    // The combo box shows the filters' own text, not the appended patterns.
    QCOMPARE(filters->count(), 2);
    QCOMPARE(filters->itemText(0), QString("All JPG (*.jpeg;*.jpg)"));
    QCOMPARE(filters->itemText(1), QString("All Files (*.*)"));

    // QTRY waits because the file system model fills in later. "c.Jpeg" is shown, while "d.png"
    // and "e.jpg.txt" are not.
    QTRY_COMPARE(shownNames(dialog), QStringList({"B.JPG", "a.jpg", "c.Jpeg"}));
    // Switching to the second filter shows every name, including ones without an extension.
    dialog.selectNameFilter(dialog.nameFilters().at(1));
    QTRY_COMPARE(shownNames(dialog),
                 QStringList({"B.JPG", "README", "a.jpg", "c.Jpeg", "d.png", "e.jpg.txt"}));
}

void TestAddFiles::typedNamesMustBeFiles()
{
    QTemporaryDir dir;
    QVERIFY(touch(dir.path() + "/there.jpg"));
    OpenFilesDialog dialog(nullptr, "caption", "All JPG (*.jpeg;*.jpg);;All Files (*.*)");
    dialog.setDirectory(dir.path());
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    name->setText("not there yet.jpg");
    // With a name that does not exist, Open is disabled, so the dialog cannot accept it.
    QVERIFY(!buttons->button(QDialogButtonBox::Open)->isEnabled());
    name->setText("there.jpg");
    buttons->button(QDialogButtonBox::Open)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The accepted name comes back joined to the dialog's folder.
    QCOMPARE(dialog.selectedFiles(), QStringList({dir.path() + "/there.jpg"}));
}

void TestAddFiles::severalFilesAtOnce()
{
    QTemporaryDir dir;
    for (const char* file : {"a.jpg", "b.jpg", "c.jpg"})
        QVERIFY(touch(dir.path() + "/" + file));
    OpenFilesDialog dialog(nullptr, "caption", "All JPG (*.jpeg;*.jpg);;All Files (*.*)");
    dialog.setDirectory(dir.path());
    QTRY_COMPARE(shownNames(dialog).size(), 3);

    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    // ExtendedSelection lets Ctrl and Shift pick several rows, as the caption tells the user.
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        // Every row but b.jpg is selected, so the result shows that only the selected files are
        // returned.
        if (index.data().toString() != "b.jpg")
            view->selectionModel()->select(index,
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList picked = dialog.selectedFiles();
    picked.sort();
    QCOMPARE(picked, QStringList({dir.path() + "/a.jpg", dir.path() + "/c.jpg"}));

    // Typed as the dialog writes a selection of several: quoted names.
    view->clearSelection();
    // This is the quoted form the dialog writes for a selection of several. The result keeps the
    // typed order, c before a.
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"c.jpg\" \"a.jpg\"");
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFiles(), QStringList({dir.path() + "/c.jpg", dir.path() + "/a.jpg"}));
}

QTEST_MAIN(TestAddFiles)
#include "tst_addfiles.moc"
