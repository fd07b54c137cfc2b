/*
 * Checks that collectRows turns a list of paths into rows in the order given. A file stays where
 * it stands, even when repeated or missing, a folder is replaced by the files under it, and an
 * empty folder leaves nothing. initTestCase builds the files once in one temporary folder, and
 * each data row names paths relative to it.
 */
#include "cli/pathlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;

class TestPathList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsFollowThePathsInOrder_data();
    void rowsFollowThePathsInOrder();

private:
    QTemporaryDir m_dir;
};

void TestPathList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("F"));
    QVERIFY(QDir(m_dir.path()).mkpath("E"));
    // Empty files are enough, because only their names become rows; each QFile closes as the loop
    // pass ends.
    for (const char* name : {"a.jpg", "b.jpg", "F/x.jpg", "F/y.jpg"}) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Names under the temporary folder; F holds x.jpg and y.jpg, E nothing.
void TestPathList::rowsFollowThePathsInOrder_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("files") << QStringList{"a.jpg", "b.jpg", "a.jpg"}
                           << QStringList{"a.jpg", "b.jpg", "a.jpg"};
    QTest::newRow("a folder between") << QStringList{"a.jpg", "F", "b.jpg"}
                                      << QStringList{"a.jpg", "F/x.jpg", "F/y.jpg", "b.jpg"};
    QTest::newRow("a folder first")
        << QStringList{"F", "a.jpg"} << QStringList{"F/x.jpg", "F/y.jpg", "a.jpg"};
    QTest::newRow("an empty folder between")
        << QStringList{"a.jpg", "E", "b.jpg"} << QStringList{"a.jpg", "b.jpg"};
    QTest::newRow("an empty folder last")
        << QStringList{"a.jpg", "b.jpg", "E"} << QStringList{"a.jpg", "b.jpg"};
    QTest::newRow("a missing file")
        << QStringList{"a.jpg", "gone.jpg"} << QStringList{"a.jpg", "gone.jpg"};
}

void TestPathList::rowsFollowThePathsInOrder()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, rows);
    // Both columns are joined to the temporary folder the same way, so a row matches only when
    // collectRows keeps each path as it was given.
    for (QStringList* list : {&paths, &rows}) {
        for (QString& name : *list)
            name = m_dir.filePath(name);
    }
    QStringList unreadable;
    // The "a missing file" row still yields gone.jpg as a row, and the check below requires that
    // nothing is reported unreadable for it.
    QCOMPARE(collectRows(paths, {QStringLiteral("*.*"), false}, &unreadable), rows);
    QVERIFY(unreadable.isEmpty());
}

QTEST_GUILESS_MAIN(TestPathList)
#include "tst_pathlist.moc"
