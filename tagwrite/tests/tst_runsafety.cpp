#include "tagwrite/batchrun.h"
#include "tests/support/originals.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace bw;
using namespace bw::test;

// What the run may touch and how far it goes, against the real ExifTool: the
// cleanup stays inside the output folder, kinds only ExifTool reads come out
// verified, and only regular files go to ExifTool.
class TestRunSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupNeverFollowsALink_data();
    void cleanupNeverFollowsALink();
    void cleanupLeavesOtherUsersStagingAlone();
    void readBackJudgesExifToolsAnswer_data();
    void readBackJudgesExifToolsAnswer();
    void kindsOnlyExifToolReadsAreReadBackTogether();
    void onlyRegularFilesGoToExifTool();

private:
    QString jpeg(const QString& name);
    // A JPEG 2000 or HEIC made from a JPEG by ImageMagick or libheif.
    QString converted(const QString& name, const QString& extension);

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

QString TestRunSafety::converted(const QString& name, const QString& extension)
{
    const QString from = jpeg(name + ".jpg");
    const QString to = m_src + '/' + name + '.' + extension;
    const bool heic = extension == "heic";
    const int status = QProcess::execute(heic ? "heif-enc" : "convert",
                                         heic ? QStringList{from, "-o", to} : QStringList{from, to});
    QFile::remove(from);
    return status == 0 && QFile::exists(to) ? to : QString();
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

void TestRunSafety::readBackJudgesExifToolsAnswer_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::newRow("finds the value") << "Title" << "Harbour; autumn";
    QTest::newRow("finds the value, ASCII field") << "Artist" << "A. Person";
    QTest::newRow("finds none: an empty value removes") << "Title" << "";
    QTest::newRow("trailing spaces") << "Artist" << "A. Person  ";
    QTest::newRow("two lines and a marker") << "Comment" << "x\n{ready1}\ny";
}

void TestRunSafety::readBackJudgesExifToolsAnswer()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    const QString source = converted("a", "jp2");
    QVERIFY(!source.isEmpty());
    // The source holds a value before, so that an empty one must remove it.
    runExifTool({"-q", "-overwrite_original", "-XPTitle=Before", source});
    const RunRecord run = runBatch({{source}, label, value, m_out});
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(folderEntries(m_out), QStringList{"a.jp2"});
}

void TestRunSafety::kindsOnlyExifToolReadsAreReadBackTogether()
{
    QStringList rows;
    for (int i = 0; i < 5; ++i)
        rows << converted(QString("p%1").arg(i), "jp2");
    for (int i = 0; i < 2; ++i)
        rows << converted(QString("h%1").arg(i), "heic");
    QVERIFY(!rows.contains(QString()));
    // ExifTool behind a script that keeps every command it is sent.
    const QString log = m_dir->filePath("commands.txt");
    const QString tool = m_dir->filePath("exiftool");
    QVERIFY(writeFile(tool, QString("#!/bin/sh\ntee -a '%1' | exec '%2' \"$@\"\n")
                                .arg(log, exifTool())
                                .toUtf8()));
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner));
    BatchOptions options;
    options.program = tool;
    options.sessions = 1;
    const RunRecord run = runBatch({rows, "Title", "Trip", m_out}, options);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 7);
    for (const QString& row : rows)
        QCOMPARE(readTag(m_out + '/' + QFileInfo(row).fileName(), "XPTitle"), QString("Trip"));
    // One command writes them all, and one reads them all back.
    const QByteArray commands = readBytes(log);
    QCOMPARE(commands.count("-execute"), 3); // with the session's hello
}

void TestRunSafety::onlyRegularFilesGoToExifTool()
{
    const QString fifo = m_src + "/pipe.jpg";
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = m_src + "/socket.jpg";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(),
             sizeof(address.sun_path));
    QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const QString linkToFifo = m_src + "/link.jpg";
    QVERIFY(QFile::link(fifo, linkToFifo));
    const QStringList odd{fifo, socketPath, linkToFifo, "/dev/null"};
    const RunRecord run = runBatch({odd + QStringList{jpeg("good.jpg")}, "Title", "T", m_out});
    ::close(sock);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.failed, 4);
    for (const FileResult& failure : run.summary.failures)
        QVERIFY2(failure.reason.contains("not a regular file"), qPrintable(failure.reason));
}

QTEST_GUILESS_MAIN(TestRunSafety)
#include "tst_runsafety.moc"
