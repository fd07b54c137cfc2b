/*
 * Tests Settings against a store file made private to each test by IsolatedStore. They check that
 * an empty store gives defaults and creates no file, and that each setter writes its key (Combo,
 * Text2, ShowAgain) under [Brindlewick] at once. They also check which stored values are taken and
 * which fall back to defaults, and that foreign sections survive a write. problem() must hold one
 * message when the file cannot be read or written. Each test creates its IsolatedStore before
 * Settings, because Settings reads the file when it is constructed.
 */
#include "frame/helpers.h"
#include "frame/settings.h"
#include "tests/support/isolatedstore.h"

#include <QDir>
#include <QTest>

using namespace bw;
using test::IsolatedStore;

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void emptyStoreGivesDefaultsAndWritesNothing();
    void eachWriteIsOnDiskAtOnce();
    void storedValuesComeBack_data();
    void storedValuesComeBack();
    void otherSectionsAreKept();
    void damagedFileGivesWhatItCanWithoutComplaint();
    void unreadableStoreFallsBackToDefaultsAndSaysSoOnce();
    void storeThatCannotBeWrittenSaysSoOnce();
};

void TestSettings::emptyStoreGivesDefaultsAndWritesNothing()
{
    IsolatedStore store;
    Settings settings;
    // Both sides go through native separators, since the two may name the same file in different
    // separator forms.
    QCOMPARE(QDir::toNativeSeparators(settings.fileName()), QDir::toNativeSeparators(store.file()));
    QCOMPARE(settings.tagKey(), QString("Title"));
    QCOMPARE(settings.outputFolder(), GetDesktopFolder());
    // The default output folder is the desktop with its trailing separator.
    QVERIFY(settings.outputFolder().endsWith(QDir::separator()));
    QCOMPARE(settings.splashSwitchedOff(), 0.0);
    QVERIFY(settings.problem().isEmpty());
    // Reading defaults alone must not create the store file.
    QVERIFY(!QFile::exists(store.file()));
}

void TestSettings::eachWriteIsOnDiskAtOnce()
{
    IsolatedStore store;
    Settings settings;
    settings.setOutputFolder("/p");
    // value_or turns a missing key into a text that fails the comparison visibly instead of
    // matching an empty value.
    QCOMPARE(store.stored("Text2").value_or("<none>"), QString("/p"));
    settings.setOutputFolder("/ph");
    QCOMPARE(store.stored("Text2").value_or("<none>"), QString("/ph"));
    settings.setTagKey("Artist");
    QCOMPARE(store.stored("Combo").value_or("<none>"), QString("Artist"));
    settings.setSplashSwitchedOff(1);
    QCOMPARE(store.stored("ShowAgain").value_or("<none>"), QString("1"));
    settings.setSplashSwitchedOff(0);
    QCOMPARE(store.stored("ShowAgain").value_or("<none>"), QString("0"));
    // Values land in the program's own section.
    QVERIFY(store.readFile().contains("[Brindlewick]"));
}

void TestSettings::storedValuesComeBack_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<double>("showAgain");

    const QString desktop = GetDesktopFolder();
    QTest::newRow("remembered") << QByteArray("Combo=Date and Time Taken\nText2=/srv/out/\nShowAgain=1\n")
                                << "Date and Time Taken" << "/srv/out/" << 1.0;
    // An empty Text2 is kept as it is rather than replaced by the desktop.
    QTest::newRow("empty folder kept") << QByteArray("Text2=\n") << "Title" << "" << 0.0;
    // Text2 is not checked to be an existing folder: any text is returned.
    QTest::newRow("folder that is no folder") << QByteArray("Text2=not a folder at all\n")
                                              << "Title" << "not a folder at all" << 0.0;
    QTest::newRow("hand-written list") << QByteArray("Text2=/a, b/\n") << "Title" << "/a, b/" << 0.0;
    // Combo is taken only when it matches a known label; anything else gives "Title" and leaves
    // the folder at the desktop default.
    QTest::newRow("no label") << QByteArray("Combo=Nope\n") << "Title" << desktop << 0.0;
    // The match is case-sensitive: "artist" is refused although "Artist" is accepted elsewhere.
    QTest::newRow("label in other case") << QByteArray("Combo=artist\n") << "Title" << desktop << 0.0;
    QTest::newRow("empty label") << QByteArray("Combo=\n") << "Title" << desktop << 0.0;
    // ShowAgain must parse as a finite number; text, empty and "inf" all give 0.
    QTest::newRow("no number") << QByteArray("ShowAgain=abc\n") << "Title" << desktop << 0.0;
    QTest::newRow("empty number") << QByteArray("ShowAgain=\n") << "Title" << desktop << 0.0;
    QTest::newRow("not finite") << QByteArray("ShowAgain=inf\n") << "Title" << desktop << 0.0;
    // A fraction is kept, not rounded: 0.5 comes back as 0.5.
    QTest::newRow("fraction") << QByteArray("ShowAgain=0.5\n") << "Title" << desktop << 0.5;
    QTest::newRow("zero") << QByteArray("ShowAgain=0\n") << "Title" << desktop << 0.0;
}

void TestSettings::storedValuesComeBack()
{
    QFETCH(QByteArray, section);
    IsolatedStore store;
    // Each row's lines are placed under the program's section header before Settings reads them.
    store.writeFile("[Brindlewick]\n" + section);
    Settings settings;
    QTEST(settings.tagKey(), "combo");
    QTEST(settings.outputFolder(), "text2");
    QTEST(settings.splashSwitchedOff(), "showAgain");
    // Values that fall back to defaults raise no problem message.
    QVERIFY(settings.problem().isEmpty());
}

void TestSettings::otherSectionsAreKept()
{
    IsolatedStore store;
    store.writeFile("[AnotherProgram]\nkey=kept\n[Brindlewick]\nCombo=Artist\n");
    Settings settings;
    settings.setOutputFolder("/out/");
    const QByteArray file = store.readFile();
    QVERIFY(file.contains("[AnotherProgram]"));
    QVERIFY(file.contains("key=kept"));
    QVERIFY(file.contains("Combo=Artist"));
}

void TestSettings::damagedFileGivesWhatItCanWithoutComplaint()
{
    IsolatedStore store;
    // Stray bytes before any section, a line with an empty key, an unfinished header and 300
    // trailing bytes surround one good Combo line; that line must still be read, and the bad
    // ShowAgain falls back to 0.
    store.writeFile(QByteArray("\x01\x02\xff garbage [[[ = \n[Brindlewick]\nCombo=Artist\n"
                               "ShowAgain=abc\n=x\n[bad\n")
                    + QByteArray(300, '\xff'));
    Settings settings;
    QCOMPARE(settings.tagKey(), QString("Artist"));
    QCOMPARE(settings.splashSwitchedOff(), 0.0);
    QCOMPARE(settings.outputFolder(), GetDesktopFolder());
    settings.setOutputFolder("/out/");
    QCOMPARE(store.stored("Text2").value_or("<none>"), QString("/out/"));
    QVERIFY(settings.problem().isEmpty());
}

void TestSettings::unreadableStoreFallsBackToDefaultsAndSaysSoOnce()
{
    IsolatedStore store;
    // A folder where the file should be can be neither read nor written,
    // also for a user who may read every file.
    QVERIFY(QDir().mkpath(store.file()));
    Settings settings;
    QCOMPARE(settings.tagKey(), QString("Title"));
    QCOMPARE(settings.outputFolder(), GetDesktopFolder());
    QCOMPARE(settings.splashSwitchedOff(), 0.0);
    const QString problem = settings.problem();
    QVERIFY(problem.contains("cannot use its settings file"));
    // The path may appear in native or in Qt's "/" form.
    QVERIFY(problem.contains(QDir::toNativeSeparators(store.file()))
            || problem.contains(store.file()));
    settings.setOutputFolder("/out/");
    settings.setTagKey("Artist");
    // Later writes to the unusable store leave the first message unchanged.
    QCOMPARE(settings.problem(), problem);
}

void TestSettings::storeThatCannotBeWrittenSaysSoOnce()
{
    IsolatedStore store;
    store.writeFile("[Brindlewick]\nCombo=Artist\n");
    Settings settings;
    QCOMPARE(settings.tagKey(), QString("Artist"));
    QVERIFY(settings.problem().isEmpty());

    // The store goes away under the program's feet.
    QVERIFY(QFile::remove(store.file()));
    // A folder now stands where the file was, so the next write fails.
    QVERIFY(QDir().mkpath(store.file()));
    settings.setOutputFolder("/o");
    const QString problem = settings.problem();
    QVERIFY(problem.contains("cannot save its settings"));
    settings.setOutputFolder("/ou");
    // A second failed write does not replace or extend the message.
    QCOMPARE(settings.problem(), problem);
    QCOMPARE(settings.tagKey(), QString("Artist")); // what was read stays usable
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
