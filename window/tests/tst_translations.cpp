#include "frame/translations.h"
#include "tagwrite/batchcontroller.h"
#include "tests/support/testwindow.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace bw;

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
    QTest::newRow("German") << "de_DE"
                            << "Änderung starten"
                            << "Abbrechen";
    QTest::newRow("English") << "en_US"
                             << "Start Changing"
                             << "Cancel";
    // Qt speaks French, the program does not: the window stays English.
    QTest::newRow("French") << "fr_FR"
                            << "Start Changing"
                            << "Cancel";
}

void TestTranslations::windowSpeaksTheLocalesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, start);
    QFETCH(QString, cancel);
    loadTranslations(QLocale(locale));
    test::TestWindow window;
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
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
