/*
 * Tests the window's skin, its hand pointer and its hover rules. Each test builds a fresh
 * TestWindow on its own temporary program folder, into which the test first writes a skin file at
 * x/o.cjs or a HAND-M.CUR cursor file. The tests check the palettes and style sheet, the parsing
 * of the cursor file, and the pointer value reported after each mouse move, including while the
 * busy pointer shows.
 */
#include "tests/support/files.h"
#include "tests/support/testwindow.h"
#include "window/appearance.h"
#include "window/cursorfile.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace bw;
using bw::test::writeFile;

namespace {

const char kSheet[] = "QPushButton { color: rgb(10, 20, 30); }";

QString shippedCursor()
{
    return QDir(qEnvironmentVariable("BRINDLEWICK_SOURCE_DIR")).filePath("data/HAND-M.CUR");
}

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void withoutSkinTheWindowStaysWhite();
    void skinColoursTheWindowAndAppliesItsSheet();
    void unusableSkinIsSkipped_data();
    void unusableSkinIsSkipped();
    void shippedCursorIsAHandWithItsHotSpot();
    void handPointerShowsOnlyWhenLoaded_data();
    void handPointerShowsOnlyWhenLoaded();
    void hoverRules();
    void busyPointerStaysWhileTheMouseMoves();

private:
    Form1& load();
    void moveOver(const char* name, QPoint at = {-1, -1});
    QWidget* child(const char* name) const { return m_window->form->findChild<QWidget*>(name); }

    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<test::TestWindow> m_window;
};

void TestAppearance::init()
{
    // A new empty program folder for each test, so no skin or cursor file carries over between
    // tests.
    m_program = std::make_unique<QTemporaryDir>();
}

void TestAppearance::cleanup()
{
    m_window.reset();
}

// Any files must be placed in m_program before this call, because the window reads them when it is
// built.
Form1& TestAppearance::load()
{
    m_window = std::make_unique<test::TestWindow>(m_program->path());
    return *m_window->form;
}

void TestAppearance::moveOver(const char* name, QPoint at)
{
    Form1* form = m_window->form.get();
    QWidget* target = qstrcmp(name, "Form1") == 0 ? form : child(name);
    QVERIFY2(target, name);
    // (-1, -1) stands for "no point given" and means the target's centre, in the target's own
    // coordinates.
    if (at == QPoint(-1, -1))
        at = target->rect().center();
    // The move goes to the form at the mapped point, so the widget under that point receives it as
    // a real hover would.
    QTest::mouseMove(form, target->mapTo(form, at));
}

void TestAppearance::withoutSkinTheWindowStaysWhite()
{
    Form1& form = load();
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    for (const char* name : {"Frame1", "frav1", "Label10", "Label12"})
        QCOMPARE(child(name)->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(form.styleSheet().isEmpty());
}

void TestAppearance::skinColoursTheWindowAndAppliesItsSheet()
{
    QVERIFY(writeFile(m_program->filePath("x/o.cjs"), kSheet));
    QWidget plain;
    const QColor buttonFace = plain.palette().color(QPalette::Button);
    // This check needs the platform's button colour to differ from white; otherwise the skin could
    // not be told apart from the plain window.
    QVERIFY(buttonFace != QColor(Qt::white));

    Form1& form = load();
    QCOMPARE(form.styleSheet(), QString(kSheet));
    QCOMPARE(form.palette().color(QPalette::Window), buttonFace);
    for (const char* name : {"Frame1", "frav1", "Label10", "Label12"}) {
        QCOMPARE(child(name)->palette().color(QPalette::Window), buttonFace);
        QVERIFY(child(name)->autoFillBackground());
    }
    // Input controls may fill their background only with the Base role, so the skin's button
    // colour never paints behind them.
    for (const char* name :
         {"Text1", "Text2", "Combo1", "ListView1", "PushButton1", "ProgressBar1"})
        QVERIFY2(!child(name)->autoFillBackground() ||
                     child(name)->backgroundRole() == QPalette::Base,
                 name);
}

void TestAppearance::unusableSkinIsSkipped_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<int>("size");
    QTest::newRow("a folder of that name") << true << 0;
    // 2 << 20 is 2,097,152 bytes of spaces.
    QTest::newRow("far too large") << false << (2 << 20);
}

void TestAppearance::unusableSkinIsSkipped()
{
    QFETCH(bool, asFolder);
    QFETCH(int, size);
    const QString path = m_program->filePath("x/o.cjs");
    if (asFolder)
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(writeFile(path, QByteArray(size, ' ')));
    // The warning is expected for both rows; without this line the test would fail on an
    // unexpected warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skin file .* cannot be used"));
    Form1& form = load();
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(form.styleSheet().isEmpty());
}

void TestAppearance::shippedCursorIsAHandWithItsHotSpot()
{
    const auto picture = readCursorFile(shippedCursor());
    QVERIFY(picture);
    QCOMPARE(picture->image.size(), QSize(32, 32));
    QCOMPARE(picture->hotSpot, QPoint(10, 2));
    QVERIFY(picture->image.hasAlphaChannel());
    // The hot spot is the finger's tip: drawn, with nothing drawn above it.
    QVERIFY(qAlpha(picture->image.pixel(10, 3)) > 0);
    QCOMPARE(qAlpha(picture->image.pixel(10, 0)), 0);
}

void TestAppearance::handPointerShowsOnlyWhenLoaded_data()
{
    QTest::addColumn<QByteArray>("file"); // "shipped": our own; empty: none
    QTest::addColumn<bool>("hand");

    QTest::newRow("shipped hand") << QByteArray("shipped") << true;
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("not a cursor") << QByteArray("plain text, no cursor") << false;
    // In the ICO/CUR header, the byte at offset 2 holds the file type.
    QByteArray icon; // an icon (type 1) is no cursor
    QFile shipped(shippedCursor());
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    icon = shipped.readAll();
    icon[2] = 1;
    QTest::newRow("an icon") << icon << false;
    QByteArray cut = icon.left(30);
    // Setting the type back to 2 marks a cursor again, so only the 30-byte length makes this row
    // unusable.
    cut[2] = 2;
    QTest::newRow("cut short") << cut << false;
}

void TestAppearance::handPointerShowsOnlyWhenLoaded()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, hand);
    const QString path = m_program->filePath("HAND-M.CUR");
    if (file == "shipped")
        QVERIFY(QFile::copy(shippedCursor(), path));
    else if (!file.isEmpty())
        QVERIFY(writeFile(path, file));
    // The warning is expected only when a file exists but is rejected; a missing file loads
    // silently.
    if (!file.isEmpty() && !hand)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("pointer file .* no usable cursor"));

    Form1& form = load();
    form.setMousePointer(Form1::kHandPointer);
    // The hand pointer reports 99 whether or not a cursor picture could be loaded; only the shape
    // differs.
    QCOMPARE(form.mousePointer(), 99);
    if (hand) {
        QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(form.cursor().hotSpot(), QPoint(10, 2));
        QCOMPARE(form.cursor().pixmap().size(), QSize(32, 32));
    } else {
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }
    form.setMousePointer(Form1::kDefaultPointer);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

void TestAppearance::hoverRules()
{
    QVERIFY(QFile::copy(shippedCursor(), m_program->filePath("HAND-M.CUR")));
    Form1& form = load();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    struct Step {
        const char* over;
        QPoint at;
        int pointer;
    };
    const QPoint centre(-1, -1);
    // Order matters: Text2, Frame1 at (2, 2), PushButton6 and the labels are not expected to
    // change the pointer, so their 99 is the value left by the step before. Only the form's
    // background, frav1's background, Text1 and ListView1 reset it to 0.
    const Step steps[] = {
        {"PushButton1", centre, 99}, {"Form1", {3, 250}, 0}, // the window's own background
        {"PushButton6", centre, 99}, {"Text2", centre, 99},  // leaves it as it is
        {"Frame1", {2, 2}, 99},      {"PushButton3", centre, 99}, {"ProgressBar1", centre, 99},
        {"PushButton4", centre, 99}, {"Combo1", centre, 99},      {"Label10", centre, 99},
        {"frav1", {480, 100}, 0}, // the group box's own background
        {"PushButton5", centre, 99}, {"Text1", centre, 0},        {"PushButton2", centre, 99},
        {"ListView1", centre, 0},    {"PushButton1", centre, 99},
    };
    for (const Step& step : steps) {
        moveOver(step.over, step.at);
        QVERIFY2(form.mousePointer() == step.pointer, step.over);
        QCOMPARE(form.cursor().shape(), step.pointer == 99 ? Qt::BitmapCursor : Qt::ArrowCursor);
    }
    // The list's header belongs to the list.
    auto* header = form.findChild<QTreeView*>("ListView1")->header();
    // A point 40 pixels in, half-way down the header, lies on the header and not on the list's
    // rows.
    QTest::mouseMove(&form, header->mapTo(&form, QPoint(40, header->height() / 2)));
    QCOMPARE(form.mousePointer(), 0);
}

void TestAppearance::busyPointerStaysWhileTheMouseMoves()
{
    QVERIFY(QFile::copy(shippedCursor(), m_program->filePath("HAND-M.CUR")));
    Form1& form = load();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // While busy, the form reports 11 and a wait cursor, and none of the moves below may change
    // it.
    form.beginBusy();
    for (const char* name : {"PushButton1", "Text1", "Form1", "PushButton3", "ListView1"}) {
        moveOver(name, qstrcmp(name, "Form1") == 0 ? QPoint(3, 250) : QPoint(-1, -1));
        QVERIFY2(form.mousePointer() == 11, name);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    }
    form.endBusy();
    // Ending the busy state returns the pointer to 0 and not to the last hover value; the next
    // move over a button brings back 99.
    QCOMPARE(form.mousePointer(), 0);
    moveOver("PushButton3");
    QCOMPARE(form.mousePointer(), 99);
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
