/*
 * Checks that the main window is built as laid out. Each test starts from a fresh TestWindow
 * without a program folder. The tests cover each control's class, parent, pixel geometry derived
 * from twips and caption; the window's fixed size, flags and colour; the fonts; the drop-down's
 * entries; the list's single column; the tab order; and the names and descriptions that screen
 * readers read. kLayout serves both the geometry test and the count check in the accessibility
 * test.
 */
#include "filelist/filelistmodel.h"
#include "tests/support/testwindow.h"
#include "window/form1.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace bw;

namespace {

struct Control {
    const char* name;
    const char* className;
    const char* container;
    const char* caption;          // title, text or nothing
    int left, top, width, height; // twips
};

// The window's controls in twips, as laid out; 15 twips make a pixel.
const Control kLayout[] = {
    {"Frame1", "QGroupBox", "Form1", "Save Results To This Folder", 120, 5460, 7800, 810},
    {"Text2", "QLineEdit", "Frame1", nullptr, 240, 300, 6630, 345}, // filled at start-up
    {"PushButton6", "QPushButton", "Frame1", "...", 6960, 300, 600, 345},
    {"frav1", "QGroupBox", "Form1", "Tag Options", 120, 3060, 7800, 2325},
    {"Combo1", "QComboBox", "frav1", nullptr, 1170, 315, 4845, 345},
    {"Text1", "QPlainTextEdit", "frav1", "", 1170, 810, 4845, 1290},
    {"Label10", "QLabel", "frav1", "Tag:", 180, 360, 360, 225},
    {"Label12", "QLabel", "frav1", "Value:", 180, 840, 525, 225},
    {"ListView1", "bw::FileListView", "Form1", nullptr, 120, 120, 7800, 1860},
    {"ProgressBar1", "QProgressBar", "Form1", nullptr, 120, 6915, 7800, 405},
    {"PushButton1", "QPushButton", "Form1", "Add JPG File(s)", 120, 2070, 3840, 405},
    {"PushButton4", "QPushButton", "Form1", "Add All JPG(s) In Folder", 4080, 2070, 3840, 405},
    {"PushButton3", "QPushButton", "Form1", "Start Changing", 120, 6390, 7800, 405},
    {"PushButton2", "QPushButton", "Form1", "Clear List", 120, 2580, 3840, 405},
    {"PushButton5", "QPushButton", "Form1", "Load Sample/Example Files", 4080, 2580, 3840, 405},
};

// Returns the visible caption of the group boxes, labels, buttons, line edits and plain-text
// edits; any other class gives an empty string.
QString captionOf(const QWidget* w)
{
    if (auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return button->text();
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return line->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->toPlainText();
    return {};
}

} // namespace

class TestForm1Layout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsStandAsLaidOut();
    void windowIsFixedWhiteAndTitled();
    void fonts();
    void behaviourProperties();
    void tagDropDownHoldsThirteenLabelsWithTitleChosen();
    void listHasOneColumn();
    void focusStartsInValueBoxAndTabsInOrder();
    void screenReaderNamesEveryControl();

private:
    std::unique_ptr<test::TestWindow> m_window;
    Form1* m_form = nullptr;
};

void TestForm1Layout::init()
{
    // Built without a program folder, so no skin or cursor file applies and the window keeps its
    // plain look.
    m_window = std::make_unique<test::TestWindow>();
    m_form = m_window->form.get();
}

void TestForm1Layout::cleanup()
{
    m_window.reset();
    m_form = nullptr;
}

void TestForm1Layout::controlsStandAsLaidOut()
{
    QCOMPARE(m_form->objectName(), QString("Form1"));
    for (const Control& c : kLayout) {
        auto* w = m_form->findChild<QWidget*>(c.name);
        QVERIFY2(w, c.name);
        QCOMPARE(w->metaObject()->className(), c.className);
        QCOMPARE(w->parentWidget()->objectName(), QString(c.container));
        // Integer division by 15: Frame1's 120, 5460, 7800 and 810 twips become the rectangle (8,
        // 364) with a size of 520 by 54 pixels.
        const QRect expected(c.left / 15, c.top / 15, c.width / 15, c.height / 15);
        QVERIFY2(w->geometry() == expected, c.name);
        // A null caption skips the check, while Text1's empty caption requires its text to be
        // empty.
        if (c.caption)
            QCOMPARE(captionOf(w), QString(c.caption));
    }
    QCOMPARE(m_form->findChild<QWidget*>("ListView1")->toolTip(),
             QString("Drag and drop files here. Double-click item to remove it. Move bar to "
                     "right and out of window to reveal full names."));
}

void TestForm1Layout::windowIsFixedWhiteAndTitled()
{
    QCOMPARE(m_form->size(), QSize(536, 496));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(m_form->windowTitle(), QString("Brindlewick"));
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(m_form->autoFillBackground());
}

void TestForm1Layout::fonts()
{
    auto check = [](const QWidget* w, qreal points) {
        QCOMPARE(w->font().family(), QString("Arial"));
        QCOMPARE(w->font().pointSizeF(), points);
        QVERIFY(w->font().bold());
        QVERIFY(!w->font().italic());
        QVERIFY(!w->font().underline());
    };
    check(m_form, 9);
    for (const char* name :
         {"Frame1", "frav1", "Label10", "Label12", "Text1", "Text2", "Combo1", "ListView1"})
        check(m_form->findChild<QWidget*>(name), 9);
    for (const char* name :
         {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5", "PushButton6"})
        check(m_form->findChild<QWidget*>(name), 11.25);
}

void TestForm1Layout::behaviourProperties()
{
    auto* combo = m_form->findChild<QComboBox*>("Combo1");
    QVERIFY(!combo->isEditable());
    auto* value = m_form->findChild<QPlainTextEdit*>("Text1");
    // With tabChangesFocus set, Tab moves focus on instead of inserting a tab character, which the
    // tab-order test relies on.
    QVERIFY(value->tabChangesFocus());
    QCOMPARE(value->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    value->setPlainText("line one\nline two");
    QCOMPARE(value->toPlainText(), QString("line one\nline two"));
    auto* bar = m_form->findChild<QProgressBar*>("ProgressBar1");
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    for (auto* button : m_form->findChildren<QPushButton*>()) {
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isDefault());
        QVERIFY(button->toolTip().isEmpty());
        // Enter and the keypad's Enter press it, as Space does.
        QSignalSpy pressed(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        // A new spy is made for each button, so two counts mean that both keys pressed that
        // button.
        QCOMPARE(pressed.count(), 2);
    }
}

void TestForm1Layout::tagDropDownHoldsThirteenLabelsWithTitleChosen()
{
    auto* combo = m_form->findChild<QComboBox*>("Combo1");
    QStringList labels;
    for (int i = 0; i < combo->count(); ++i)
        labels << combo->itemText(i);
    QCOMPARE(labels, QStringList({"Title", "Subject", "Keywords", "Author", "Comment",
                                  "Image Description", "Equipment Make", "Camera Model", "Software",
                                  "Artist", "Date and Time Taken", "Date and Time (original)",
                                  "Date and Time (digitized)"}));
    // Title is the first entry, so it is both the current item and the one at index 0.
    QCOMPARE(combo->currentText(), QString("Title"));
}

void TestForm1Layout::listHasOneColumn()
{
    auto* list = m_form->findChild<QTreeView*>("ListView1");
    QCOMPARE(list->model()->columnCount(), 1);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QString("JPG File(s)"));
    // Checks that the single column has a set starting width and that its header stays visible.
    QCOMPARE(list->columnWidth(0), 467);
    QVERIFY(!list->header()->isHidden());
}

void TestForm1Layout::focusStartsInValueBoxAndTabsInOrder()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Focus starts in the value box, not in the first control of the tab order.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Text1"));

    // After PushButton6 the last Tab returns to Text1, so these ten presses go through the whole
    // cycle once.
    const QStringList order{"ListView1",   "Combo1",      "PushButton1", "PushButton4",
                            "PushButton3", "PushButton2", "PushButton5", "Text2",
                            "PushButton6", "Text1"};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void TestForm1Layout::screenReaderNamesEveryControl()
{
    // What a screen reader announces: the name a control shows (a box its
    // label's, the drop-down its entry), then a description where it adds to it.
    const struct {
        const char* control;
        const char* name;
        bool described;
    } names[] = {
        {"Frame1", "Save Results To This Folder", false},
        {"Text2", "Save Results To This Folder", true},
        {"PushButton6", "...", true},
        {"frav1", "Tag Options", false},
        {"Combo1", "Title", false},
        {"Text1", "Value:", true},
        {"Label10", "Tag:", false},
        {"Label12", "Value:", false},
        {"ListView1", "JPG File(s)", true},
        {"ProgressBar1", "", false},
        {"PushButton1", "Add JPG File(s)", false},
        {"PushButton4", "Add All JPG(s) In Folder", true},
        {"PushButton3", "Start Changing", true},
        {"PushButton2", "Clear List", false},
        {"PushButton5", "Load Sample/Example Files", false},
    };
    // Keeps this table and kLayout the same length, so no laid-out control goes without a
    // screen-reader check.
    QCOMPARE(int(std::size(names)), int(std::size(kLayout)));
    for (const auto& expected : names) {
        auto* w = m_form->findChild<QWidget*>(expected.control);
        QVERIFY2(w, expected.control);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(face, expected.control);
        QCOMPARE(face->text(QAccessible::Name), QString(expected.name));
        // "Described" means a description longer than 10 characters, so a short or empty text
        // counts as no description.
        QCOMPARE(face->text(QAccessible::Description).size() > 10, expected.described);
    }
    // The list's description must also mention the full path.
    QVERIFY(QAccessible::queryAccessibleInterface(m_form->findChild<QWidget*>("ListView1"))
                ->text(QAccessible::Description)
                .contains("full path"));
}

QTEST_MAIN(TestForm1Layout)
#include "tst_form1layout.moc"
