/*
 * Checks the tag table from outside: the thirteen keys come in a fixed order, each paired with its
 * ExifTool tag, key lookup is exact, and a tag argument carries its value unchanged.
 */
#include "tagtable/tagtable.h"

#include <QSet>
#include <QTest>

using namespace bw;

class TestTagTable : public QObject {
    Q_OBJECT

private slots:
    void labelsPairWithTheirTags_data();
    void labelsPairWithTheirTags();
    void lookupIsExact();
    void argumentKeepsValueVerbatim();
};

void TestTagTable::labelsPairWithTheirTags_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tag");
    // Row names are the one-based positions that labelsPairWithTheirTags parses back, so renaming
    // a row breaks the position check.
    QTest::newRow("1") << "Title" << "XPTitle";
    QTest::newRow("2") << "Subject" << "XPSubject";
    QTest::newRow("3") << "Keywords" << "XPKeywords";
    QTest::newRow("4") << "Author" << "XPAuthor";
    QTest::newRow("5") << "Comment" << "XPComment";
    QTest::newRow("6") << "Image Description" << "ImageDescription";
    QTest::newRow("7") << "Equipment Make" << "Make";
    QTest::newRow("8") << "Camera Model" << "Model";
    QTest::newRow("9") << "Software" << "Software";
    QTest::newRow("10") << "Artist" << "Artist";
    QTest::newRow("11") << "Date and Time Taken" << "ModifyDate";
    QTest::newRow("12") << "Date and Time (original)" << "DateTimeOriginal";
    QTest::newRow("13") << "Date and Time (digitized)" << "CreateDate";
}

void TestTagTable::labelsPairWithTheirTags()
{
    QFETCH(QString, label);
    QFETCH(QString, tag);
    // For example, row "11" gives position 11 and list index 10, the ModifyDate row.
    const int position = QString(QTest::currentDataTag()).toInt();
    QCOMPARE(tagKeys().at(position - 1), label);
    const TagOption* option = findTagOption(label);
    QVERIFY(option);
    QCOMPARE(QString(option->tag), tag);
}

void TestTagTable::lookupIsExact()
{
    const QStringList labels = tagKeys();
    QCOMPARE(labels.size(), 13);
    // Putting the keys in a set and still counting 13 shows that no key repeats.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), 13);
    QVERIFY(!findTagOption("title"));
    QVERIFY(!findTagOption("Title "));
    QVERIFY(!findTagOption(QString()));
    // An ExifTool tag name is not a key, so it finds nothing here.
    QVERIFY(!findTagOption("XPTitle"));
}

void TestTagTable::argumentKeepsValueVerbatim()
{
    const TagOption& title = *findTagOption("Title");
    QCOMPARE(tagArgument(title, QString()), QString("-XPTitle="));
    // Spaces, quotes, a line break and a semicolon all pass through untouched.
    QCOMPARE(tagArgument(title, " \"a\"\nb; c "), QString("-XPTitle= \"a\"\nb; c "));
    QCOMPARE(tagArgument(*findTagOption("Date and Time (digitized)"), "2024:01:02 03:04:05"),
             QString("-CreateDate=2024:01:02 03:04:05"));
}

QTEST_GUILESS_MAIN(TestTagTable)
#include "tst_tagtable.moc"
