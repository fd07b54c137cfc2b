/*
 * Tests ResultDialog, the box shown at the end of a run, through FakeDialogs, whose queued answers
 * and recorded calls replace real save pickers and folder opening. withFailures builds a RunResult
 * with count failure lines and two detail lines per failure. The tests check the resizable
 * read-only detail view, opening the output folder and reporting when that fails, saving the
 * failure list, and that a run with no failures offers neither list nor Save button.
 */
#include "window/resultdialog.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/files.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;

namespace {

// For count 2, failureLines holds two lines and details four, each line ending in a newline.
Dialogs::RunResult withFailures(int count)
{
    Dialogs::RunResult result{"Brindlewick", QString("1 written, %1 failed.").arg(count),
                              Dialogs::Icon::Warning, {}, {}, "/out/folder"};
    for (int i = 0; i < count; ++i) {
        result.failureLines << QString("/in/f%1.jpg: Error: reason %1").arg(i);
        result.details += QString("/in/f%1.jpg\n    Error: reason %1\n").arg(i);
    }
    return result;
}

} // namespace

// The box that ends a run, answered by the fake seam.
class TestResultDialog : public QObject {
    Q_OBJECT

private slots:
    void everyFailureInAResizableView();
    void openFolderOpensTheOutputFolder();
    void saveListWritesOneFailureALine();
    void allWrittenOffersNoList();
};

void TestResultDialog::everyFailureInAResizableView()
{
    test::FakeDialogs fake;
    ResultDialog dialog(fake, withFailures(4878));
    QVERIFY(dialog.isSizeGripEnabled());
    dialog.show();
    const QSize before = dialog.size();
    dialog.resize(before + QSize(200, 300));
    QCOMPARE(dialog.size(), before + QSize(200, 300));
    auto* details = dialog.findChild<QPlainTextEdit*>("resultDetails");
    QVERIFY(details && details->isReadOnly());
    // The final newline leaves an empty last block, so 4878 failures give 4878 * 2 + 1 = 9757
    // blocks.
    QCOMPARE(details->blockCount(), 4878 * 2 + 1);
    QVERIFY(dialog.saveListButton());
    QCOMPARE(dialog.saveListButton()->text(), QString("Save List..."));
}

void TestResultDialog::openFolderOpensTheOutputFolder()
{
    test::FakeDialogs fake;
    ResultDialog dialog(fake, withFailures(1));
    QCOMPARE(dialog.openFolderButton()->text(), QString("Open Folder"));
    dialog.openFolderButton()->click();
    // The first click opens the folder silently; once openFolderResult is false, the message names
    // the folder.
    QCOMPARE(fake.openedFolders, QStringList({"/out/folder"}));
    QVERIFY(fake.messages().isEmpty());
    fake.openFolderResult = false;
    dialog.openFolderButton()->click();
    QVERIFY(fake.lastMessage().contains("/out/folder"));
}

void TestResultDialog::saveListWritesOneFailureALine()
{
    QTemporaryDir dir;
    test::FakeDialogs fake;
    ResultDialog dialog(fake, withFailures(3));
    // No save answer is queued, yet the picker's start is still recorded once.
    dialog.saveListButton()->click(); // cancelled: nothing written, nothing said
    QCOMPARE(fake.saveStartPaths.size(), 1);
    QVERIFY(fake.messages().isEmpty());

    fake.saveAnswers << dir.filePath("failed.txt");
    dialog.saveListButton()->click();
    // The file holds failureLines, one per line, not the indented details.
    QCOMPARE(test::readBytes(dir.filePath("failed.txt")),
             QByteArray("/in/f0.jpg: Error: reason 0\n/in/f1.jpg: Error: reason 1\n"
                        "/in/f2.jpg: Error: reason 2\n"));

    // A path into a missing folder makes the save fail, and the message names that folder.
    fake.saveAnswers << dir.filePath("no such folder/failed.txt");
    dialog.saveListButton()->click();
    QVERIFY2(fake.lastMessage().contains("could not be saved"), qPrintable(fake.lastMessage()));
    QVERIFY(fake.lastMessage().contains("no such folder"));
}

void TestResultDialog::allWrittenOffersNoList()
{
    test::FakeDialogs fake;
    // With no failures there is no list to save or show, but the folder can still be opened.
    ResultDialog dialog(fake, {"Brindlewick", "Done.", Dialogs::Icon::None, {}, {}, "/out"});
    QVERIFY(!dialog.saveListButton());
    QVERIFY(!dialog.findChild<QPlainTextEdit*>("resultDetails"));
    QVERIFY(dialog.openFolderButton());
}

QTEST_MAIN(TestResultDialog)
#include "tst_resultdialog.moc"
