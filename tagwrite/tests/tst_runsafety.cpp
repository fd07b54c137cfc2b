#include "tagwrite/batchrun.h"
#include "tests/support/originals.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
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
    void keptFoldersStayInsideTheOutputFolder_data();
    void keptFoldersStayInsideTheOutputFolder();
    void copiesNamedAsTheProgramsOwnAreKept_data();
    void copiesNamedAsTheProgramsOwnAreKept();
    void keptFoldersAreAsPrivateAsTheirSources_data();
    void keptFoldersAreAsPrivateAsTheirSources();
    void onlyRegularFilesGoToExifTool();
    void readBackIsAnsweredAtOnce_data();
    void readBackIsAnsweredAtOnce();
    void stopKeepsWhatExifToolFinished_data();
    void stopKeepsWhatExifToolFinished();
    void renamedOutputFolderKeepsNothingOfTheRun();

private:
    QString jpeg(const QString& name);
    QString gif(const QString& name);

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
    return QDir().mkpath(QFileInfo(path).path()) && writeJpeg(path) ? path : QString();
}

void TestRunSafety::cleanupNeverFollowsALink_data()
{
    QTest::addColumn<QString>("bait");
    QTest::addColumn<bool>("withLock");
    QTest::newRow("staging folder with its lock") << ".brindlewick-0123456789abcdef" << true;
    QTest::newRow("staging folder without a lock") << ".brindlewick-0123456789abcdef" << false;
    QTest::newRow("a picture named as a staged one")
        << ".brindlewick-0123456789abcdef.jpg" << false;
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

// Links planted in the output folder where kept folders or a copy go, at
// several depths: the file fails with that reason, the run goes on, and
// nothing outside the output folder changes.
void TestRunSafety::keptFoldersStayInsideTheOutputFolder_data()
{
    QTest::addColumn<QString>("realFolder"); // made in the output folder first
    QTest::addColumn<QString>("link");       // in the output folder
    QTest::addColumn<QString>("target");     // below "elsewhere"
    QTest::addColumn<QString>("source");     // below the kept folders' base
    QTest::addColumn<QString>("reason");     // %1: the output folder
    const QString link = "The output folder holds a link at \"%1/";
    QTest::newRow("a kept folder") << ""
                                   << "sub"
                                   << ""
                                   << "sub/c.jpg" << link + "sub\"";
    QTest::newRow("deeper") << "a"
                            << "a/b"
                            << ""
                            << "a/b/c.jpg" << link + "a/b\"";
    QTest::newRow("to a file") << ""
                               << "a"
                               << "x.jpg"
                               << "a/b/c.jpg" << link + "a\"";
    QTest::newRow("pointing nowhere") << ""
                                      << "sub"
                                      << "none"
                                      << "sub/c.jpg" << link + "sub\"";
    QTest::newRow("where the copy goes") << "sub"
                                         << "sub/c.jpg"
                                         << "x.jpg"
                                         << "sub/c.jpg"
                                         << "'%1/sub/c.jpg' already exists";
}

void TestRunSafety::keptFoldersStayInsideTheOutputFolder()
{
    QFETCH(QString, realFolder);
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(QString, reason);
    const QString elsewhere = m_dir->filePath("elsewhere");
    QVERIFY(writeFile(elsewhere + "/x.jpg", "theirs"));
    QVERIFY(QDir().mkpath(m_out + '/' + realFolder));
    QVERIFY(QFile::link(elsewhere + '/' + target, m_out + '/' + link));
    Originals originals;
    originals.addFolder(elsewhere);

    BatchOptions options;
    options.keepFoldersBase = m_src;
    const RunRecord run = runBatch({{jpeg("ok.jpg"), jpeg(source)}, "Title", "T", m_out}, options);
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.failed, 1);
    const QString said = run.summary.failures.first().reason;
    QVERIFY2(said.contains(reason.arg(m_out)), qPrintable(said));
    QCOMPARE(folderEntries(elsewhere), QStringList{"x.jpg"});
    BW_VERIFY_ORIGINALS(originals);
}

// Copies whose names look like what a run leaves are the user's: a later run
// into the same folder keeps every one of them.
void TestRunSafety::copiesNamedAsTheProgramsOwnAreKept_data()
{
    const QString name = ".brindlewick-0123456789abcdef";
    QTest::addColumn<QStringList>("sources");
    QTest::newRow("a staging folder's name") << QStringList{name};
    QTest::newRow("a picture's extension") << QStringList{name + ".jpg"};
    QTest::newRow("a lock's name") << QStringList{name + ".lock"};
    QTest::newRow("a kept folder and a lock") << QStringList{name + "/x.jpg", name + ".lock"};
}

void TestRunSafety::copiesNamedAsTheProgramsOwnAreKept()
{
    QFETCH(QStringList, sources);
    QStringList rows;
    for (const QString& source : sources)
        rows << jpeg(source);
    BatchOptions options;
    options.keepFoldersBase = m_src;
    QCOMPARE(runBatch({rows, "Title", "T", m_out}, options).summary.written, sources.size());
    Originals copies;
    copies.addFolder(m_out);

    const RunRecord later = runBatch({{jpeg("later.jpg")}, "Title", "T", m_out}, options);
    QCOMPARE(later.summary.written, 1);
    QCOMPARE(later.summary.leftoversRemoved, 0);
    BW_VERIFY_ORIGINALS(copies);
}

// A kept folder the run makes is no more open than its source's, and with
// the dates kept, has its date; a folder that was there stays as it was.
void TestRunSafety::keptFoldersAreAsPrivateAsTheirSources_data()
{
    QTest::addColumn<bool>("keepDates");
    QTest::newRow("new dates") << false;
    QTest::newRow("dates kept") << true;
}

void TestRunSafety::keptFoldersAreAsPrivateAsTheirSources()
{
    QFETCH(bool, keepDates);
    const QList<QPair<QString, int>> folders{
        {"private", 0700}, {"shared", 0750}, {"shared/deep", 0711}, {"there", 0755}};
    QStringList rows{jpeg("private/p.jpg"), jpeg("shared/deep/s.jpg"), jpeg("there/t.jpg")};
    QVERIFY(QDir().mkpath(m_out + "/there"));
    const auto info = [](const QString& path) {
        struct stat entry {};
        ::stat(QFile::encodeName(path).constData(), &entry);
        return entry;
    };
    const struct stat there = info(m_out + "/there");
    for (int i = 0; i < folders.size(); ++i) {
        const QByteArray path = QFile::encodeName(m_src + '/' + folders[i].first);
        const struct timespec times[2] = {{1000000000 + i, 5}, {1000000000 + i, 123456789}};
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(folders[i].second)), 0);
    }

    BatchOptions options;
    options.keepFoldersBase = m_src;
    QCOMPARE(runBatch({rows, "Title", "T", m_out, keepDates}, options).summary.written, 3);
    for (const auto& [folder, mode] : folders.mid(0, 3)) {
        const struct stat source = info(m_src + '/' + folder);
        const struct stat copy = info(m_out + '/' + folder);
        QCOMPARE(int(copy.st_mode & 07777), mode);
        QCOMPARE(copy.st_mtim.tv_sec == source.st_mtim.tv_sec &&
                     copy.st_mtim.tv_nsec == source.st_mtim.tv_nsec,
                 keepDates);
    }
    QCOMPARE(info(m_out + "/there").st_mode, there.st_mode);
}

QString TestRunSafety::gif(const QString& name)
{
    const QString path = m_src + '/' + name;
    return writeGif(path) ? path : QString();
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

// A GIF's XMP is read back by ExifTool, many copies a command: a value found,
// one with trailing spaces or a carriage return, and none at all must each be
// answered for every copy, not waited out.
void TestRunSafety::readBackIsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("a value") << "Trip";
    QTest::newRow("trailing spaces") << "Trip  ";
    QTest::newRow("carriage return") << "Trip\r\nto <the> & \"sea\"";
    QTest::newRow("none") << "";
}

void TestRunSafety::readBackIsAnsweredAtOnce()
{
    QFETCH(QString, value);
    QStringList pictures;
    for (const char* name : {"one.gif", "two.gif", "three.gif"})
        pictures << gif(name);

    BatchOptions options;
    options.sessions = 1;
    const RunRecord run = runBatch({pictures, "Artist", value, m_out}, options, 20000);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 3);
    for (const char* name : {"one.gif", "two.gif", "three.gif"})
        QCOMPARE(readTag(m_out + '/' + name, "Artist"), value);
}

// Stopped while a command's copies wait to be read back: they are still
// checked and named; only the files not begun are not started. Aborted, they
// fail as unchecked, and nothing of theirs is left.
void TestRunSafety::stopKeepsWhatExifToolFinished_data()
{
    QTest::addColumn<bool>("abort");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("failed");
    QTest::newRow("stop") << false << 4 << 0;
    QTest::newRow("abort") << true << 1 << 3;
}

void TestRunSafety::stopKeepsWhatExifToolFinished()
{
    QFETCH(bool, abort);
    QFETCH(int, written);
    QFETCH(int, failed);
    QStringList files{jpeg("a.jpg"), gif("b.gif"), gif("c.gif"), gif("d.gif")};
    for (const char* name : {"e.jpg", "f.jpg", "g.jpg", "h.jpg"})
        files << jpeg(name);

    BatchOptions options;
    options.sessions = 1;
    options.filesPerCommand = 4; // a.jpg to d.gif go together
    const RunRecord run = runBatch(
        {files, "Artist", "Kept", m_out}, options, 20000,
        [abort](BatchRun& batch, const FileResult&) { abort ? batch.abort() : batch.stop(); });
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, written);
    QCOMPARE(run.summary.failed, failed);
    QCOMPARE(run.summary.notStarted, 4);
    QCOMPARE(run.results.size(), 8);
    for (const FileResult& f : run.summary.failures)
        QVERIFY2(f.reason.contains("Stopped before its copy could be read back"),
                 qPrintable(f.reason));
    if (!abort) {
        for (const char* name : {"b.gif", "c.gif", "d.gif"})
            QCOMPARE(readTag(m_out + '/' + name, "Artist"), QString("Kept"));
    }
    QCOMPARE(folderEntries(m_out).size(), written);
}

// The output folder renamed while the run writes into it: the run stops with
// that reason, what it named stays in the moved folder, and its staging
// folder and lock go with it.
void TestRunSafety::renamedOutputFolderKeepsNothingOfTheRun()
{
    QStringList files;
    for (int i = 0; i < 30; ++i)
        files << jpeg(QString("p%1.jpg").arg(i));
    const QString moved = m_out + "-moved";
    bool renamed = false;
    BatchOptions options;
    options.sessions = 1;
    options.filesPerCommand = 3;
    const RunRecord run =
        runBatch({files, "Title", "V", m_out}, options, 30000, [&](BatchRun&, const FileResult&) {
            if (!std::exchange(renamed, true))
                QVERIFY(QDir().rename(m_out, moved));
        });
    QVERIFY(run.finished);
    QVERIFY2(run.summary.stopReason.contains("moved, renamed or removed"),
             qPrintable(run.summary.stopReason));
    QCOMPARE(run.summary.written + run.summary.failed + run.summary.notStarted, 30);
    QVERIFY(run.summary.notStarted > 0);
    const QStringList left = folderEntries(moved);
    QCOMPARE(left.size(), run.summary.written);
    for (const QString& name : left)
        QVERIFY2(name.endsWith(".jpg"), qPrintable(name));
    QVERIFY(!QFileInfo::exists(m_out));
}

QTEST_GUILESS_MAIN(TestRunSafety)
#include "tst_runsafety.moc"
