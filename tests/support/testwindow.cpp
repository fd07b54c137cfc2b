/*
 * Builds the main window for a test from Options, and hands the test its named child widgets and
 * its file list. Every widget lookup goes by object name through findChild, so it returns null
 * when the window has no child of that name and type.
 */
#include "tests/support/testwindow.h"

#include "filelist/filelistmodel.h"
#include "filelist/listfiller.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace bw::test {

TestWindow::TestWindow(Options options)
{
    // Without Dialogs of the test's own, the window answers through the FakeDialogs member. That
    // member is declared before form, so it outlives the window.
    const Form1::Services services{options.dialogs ? options.dialogs : &dialogs,
                                   options.programFolder, options.settings, options.splashHold};
    // make lets a test build a Form1 of its own kind from the same Services.
    form = options.make ? options.make(services) : std::make_unique<Form1>(services);
    // Form_Load runs after construction, as at program start, unless load is false.
    if (options.load)
        form->Form_Load();
}

namespace {

TestWindow::Options inFolder(const QString& programFolder)
{
    TestWindow::Options options;
    options.programFolder = programFolder;
    return options;
}

} // namespace

TestWindow::TestWindow(const QString& programFolder) : TestWindow(inFolder(programFolder)) {}

TestWindow::~TestWindow() = default;

QPushButton* TestWindow::button(const char* name) const
{
    return form->findChild<QPushButton*>(QLatin1String(name));
}

void TestWindow::click(const char* name) const
{
    button(name)->click();
}

QComboBox* TestWindow::combo() const
{
    return form->findChild<QComboBox*>(QStringLiteral("Combo1"));
}

QPlainTextEdit* TestWindow::text1() const
{
    return form->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
}

QLineEdit* TestWindow::text2() const
{
    return form->findChild<QLineEdit*>(QStringLiteral("Text2"));
}

QProgressBar* TestWindow::bar() const
{
    return form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
}

FileListModel& TestWindow::files() const
{
    return *form->files();
}

QStringList TestWindow::rows() const
{
    return form->files()->paths();
}

bool TestWindow::walksDone() const
{
    // Done means the list filler has no walk left pending.
    return form->filler()->pendingWalks() == 0;
}

} // namespace bw::test
