#include "tagwrite/batchrun.h"
#include "tests/support/originals.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace bw;
using namespace bw::test;

// What the run may touch, against the real ExifTool: the cleanup of what
// ended runs left stays inside the output folder and takes only what is ours.
class TestRunSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupNeverFollowsALink_data();
    void cleanupNeverFollowsALink();
    void cleanupLeavesOtherUsersStagingAlone();
    void onlyRegularFilesGoToExifTool();
    void readBackIsAnsweredAtOnce_data();
    void readBackIsAnsweredAtOnce();

private:
    QString jpeg(const QString& name);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_src;
    QString m_out;
};

void TestRunSafety::initTestCase()
{
    if (exifTool().isEmpty())
        QFAIL("ExifTool is needed: apt install libimage-exiftool-perl");
}

void TestRunSafety::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_src = m_dir->filePath("src");
    m_out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(m_src));
    QVERIFY(QDir().mkpath(m_out));
}

QString TestRunSafety::jpeg(const QString& name)
{
    const QString path = m_src + '/' + name;
    return writeJpeg(path) ? path : QString();
}

void TestRunSafety::cleanupNeverFollowsALink_data()
{
    QTest::addColumn<QString>("bait");
    QTest::addColumn<bool>("withLock");
    QTest::newRow("staging folder with its lock") << ".brindlewick-0123456789abcdef" << true;
    QTest::newRow("staging folder without a lock") << ".brindlewick-0123456789abcdef" << false;
    QTest::newRow("earlier version's staging file") << ".brindlewick-0123456789abcdef.jpg" << false;
}

void TestRunSafety::cleanupNeverFollowsALink()
{
    QFETCH(QString, bait);
    QFETCH(bool, withLock);
    // The user's own files outside the output folder, and a link to them
    // named as this program names what it makes.
    const QString mine = m_dir->filePath("mine");
    QVERIFY(writeFile(mine + "/a.jpg", "mine"));
    QVERIFY(writeFile(mine + "/b.txt", "mine too"));
    const QString target = bait.endsWith(".jpg") ? mine + "/a.jpg" : mine;
    QVERIFY(QFile::link(target, m_out + '/' + bait));
    if (withLock)
        QVERIFY(touch(m_out + '/' + bait + ".lock"));
    Originals originals;
    originals.addFolder(mine);

    const RunRecord run = runBatch({{jpeg("c.jpg")}, "Title", "T", m_out});
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.leftoversRemoved, 0);
    BW_VERIFY_ORIGINALS(originals);
    QVERIFY(QFileInfo(m_out + '/' + bait).isSymLink());
}

void TestRunSafety::cleanupLeavesOtherUsersStagingAlone()
{
    if (::geteuid() != 0)
        QSKIP("Needs root, to give a staging folder to another user");
    // What another user's killed runs left: a folder with and one without an unheld lock.
    const QStringList theirs{m_out + "/.brindlewick-1111111111111111",
                             m_out + "/.brindlewick-2222222222222222"};
    for (const QString& folder : theirs)
        QVERIFY(writeFile(folder + "/a.jpg", "theirs"));
    QVERIFY(touch(theirs.first() + ".lock"));
    Originals originals;
    originals.addFolder(m_out);
    for (const QString& entry : folderEntries(m_out)) {
        const QString path = m_out + '/' + entry;
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(QFile::encodeName(path + "/a.jpg").constData(), 65534, 65534),
                 QFileInfo(path).isDir() ? 0 : -1);
    }

    const RunRecord run = runBatch({{jpeg("c.jpg")}, "Title", "T", m_out});
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.leftoversRemoved, 0);
    BW_VERIFY_ORIGINALS(originals);
}


// A FIFO, a link to one, a device and ExifTool's own command pipe fail at once
// with their reason; the picture beside them is written.
void TestRunSafety::onlyRegularFilesGoToExifTool()
{
    const QString good = jpeg("good.jpg");
    const QString fifo = m_src + "/fifo.jpg";
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = m_src + "/link.jpg";
    QVERIFY(QFile::link(fifo, link));
    const QStringList odd{fifo, link, "/dev/null", "/dev/stdin"};

    const RunRecord run = runBatch({QStringList{good} + odd, "Title", "V", m_out}, {}, 20000);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.failed, 4);
    for (const FileResult& f : run.summary.failures)
        QVERIFY2(f.reason.contains("not a regular file"), qPrintable(f.source + ": " + f.reason));
    QCOMPARE(readTag(m_out + "/good.jpg", "XPTitle"), QString("V"));
}

// JPEG 2000 is read back by ExifTool: a value found, one with trailing
// spaces and none at all must each be answered, not waited out.
void TestRunSafety::readBackIsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("a value") << "Trip";
    QTest::newRow("trailing spaces") << "Trip  ";
    QTest::newRow("none") << "";
}

void TestRunSafety::readBackIsAnsweredAtOnce()
{
    QFETCH(QString, value);
    const QString jp2 = m_src + "/picture.jp2";
    QProcess convert;
    convert.start("convert", {jpeg("seed.jpg"), jp2});
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        QSKIP("ImageMagick's convert cannot make JPEG 2000 here");

    const RunRecord run = runBatch({{jp2}, "Comment", value, m_out}, {}, 20000);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(readTag(m_out + "/picture.jp2", "XPComment"), value);
}

QTEST_GUILESS_MAIN(TestRunSafety)
#include "tst_runsafety.moc"
