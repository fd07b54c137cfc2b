#include "filelist/filelistmodel.h"
#include "frame/translations.h"
#include "tagtable/tagtable.h"
#include "tagwrite/batchcontroller.h"
#include "tests/support/testwindow.h"
#include "tests/support/toolfixtures.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace bw;

namespace {

QString nameOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

} // namespace

// The window in the language of the locale it is given: the program's
// catalog and, in the same language, Qt's own; without a catalog of the
// program's, English throughout.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void windowSpeaksTheLocalesLanguage_data();
    void windowSpeaksTheLocalesLanguage();
};

void TestTranslations::cleanup()
{
    // A catalog leaves the application with its translator.
    qDeleteAll(qApp->findChildren<QTranslator*>());
}

void TestTranslations::windowSpeaksTheLocalesLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("stop");
    QTest::newRow("German") << "de_DE"
                            << "Änderung starten"
                            << "Abbrechen"
                            << "Änderung anhalten";
    QTest::newRow("English") << "en_US"
                             << "Start Changing"
                             << "Cancel"
                             << "Stop Changing";
    // Qt speaks French, the program does not: the window stays English.
    QTest::newRow("French") << "fr_FR"
                            << "Start Changing"
                            << "Cancel"
                            << "Stop Changing";
}

void TestTranslations::windowSpeaksTheLocalesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, start);
    QFETCH(QString, cancel);
    QFETCH(QString, stop);
    loadTranslations(QLocale(locale));
    QTemporaryDir dir;
    test::TestWindow window(dir.path());
    QPushButton* startButton = window.button("PushButton3");
    QCOMPARE(startButton->text(), start);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove('&'), cancel);

    // Every caption fits its button, whose size is fixed; the start button's
    // captions during a run included.
    auto fits = [](const QPushButton* button, const QString& caption) {
        return button->fontMetrics().horizontalAdvance(caption) <= button->width() - 16;
    };
    for (const QPushButton* button : window.form->findChildren<QPushButton*>())
        QVERIFY2(fits(button, button->text()), qPrintable(button->text()));
    for (const QString& caption :
         {BatchController::stopCaption(), BatchController::stoppingCaption()})
        QVERIFY2(fits(startButton, caption), qPrintable(caption));

    // A screen reader is told the caption it shows, during a run of the real
    // ExifTool and after it. (Qt tells of each change of name; without a
    // display no event reaches the test, so the names it would carry are read.)
    QVERIFY(test::writeJpeg(dir.filePath("a.jpg")));
    window.files().append(dir.filePath("a.jpg"));
    window.text2()->setText(dir.filePath("out"));
    QTest::keyClick(startButton, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE_WITH_TIMEOUT(nameOf(startButton), stop, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(nameOf(startButton), start, 30000);
    QCOMPARE(QAccessible::queryAccessibleInterface(window.form.get())->role(), QAccessible::Window);

    // The drop-down is named by its tag, labelled by "Tag:", also when a key
    // picks another; its closed list selects that tag and has no focus.
    QComboBox* combo = window.combo();
    QAccessibleInterface* drop = QAccessible::queryAccessibleInterface(combo);
    QVERIFY(drop->relations(QAccessible::Label).first().first->object() ==
            window.form->findChild<QObject*>("Label10"));
    combo->showPopup();
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Down);
    // The tag by its label, in the window's language.
    QCOMPARE(nameOf(combo), tagLabel(*findTagOption("Subject")));
    for (int row = 0; row < combo->count(); ++row) {
        const QAccessible::State entry = drop->child(0)->child(row)->state();
        QVERIFY(entry.selected == (row == 1) && !entry.focused);
    }

    // A tag chosen in the opened list is the one the box then holds.
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    const int artist = combo->findData(QStringLiteral("Artist"));
    combo->view()->setCurrentIndex(combo->model()->index(artist, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(combo->currentIndex(), artist);
    QCOMPARE(nameOf(combo), tagLabel(*findTagOption("Artist")));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
