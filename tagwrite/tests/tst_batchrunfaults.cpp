/*
 * Drives BatchRun through tool faults and checks that each fault costs at most the file it hit. Qt
 * calls init before every test slot, so each test gets a fresh temporary folder holding the
 * program written by writeFakeExifTool, a source folder and an output folder. makeSources fills
 * the source folder with JPEGs whose names, such as b-crash.jpg, the assertions pair with one
 * fault each. Each test runs the batch through runBatch, or through a BatchRun it holds itself,
 * starting from options(). It then checks the summary counts and reasons, the names left in the
 * output folder, that the sources stayed unchanged, and which tool processes were started and are
 * gone.
 */
#include "tagwrite/batchrun.h"
#include "tests/support/originals.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

// Faults the real ExifTool cannot produce on demand, from a stand-in that
// speaks its protocol: crashes, hangs, half-written copies, a file that
// appears under the output's name while the copy is made.
class TestBatchRunFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void crashAndHangFailOneFileEachAndTheRunGoesOn();
    void answersSplitIntoPiecesAreJoined();
    void fileThatAppearsMeanwhileIsNotReplaced();
    void destroyingARunningRunLeavesNoProcessNorCopy();
    void floodEndsTheSessionAndTheRunGoesOn();
    void stopEndsACommandOnceItsFileIsDone();
    void toolThatNeverWorksStopsTheRunWithOneMessage_data();
    void toolThatNeverWorksStopsTheRunWithOneMessage();

private:
    QStringList makeSources(const QStringList& names);
    BatchOptions options() const;

    // Replaced by init before every test, which also destroys the previous QTemporaryDir and its
    // folder, so the pids fakeToolPids reports and the folder contents belong to the current test
    // only.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tool;
    QString m_src;
    QString m_out;
};

void TestBatchRunFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_tool = m_dir->filePath("fake-exiftool");
    QVERIFY(writeFakeExifTool(m_tool));
    m_src = m_dir->filePath("src");
    m_out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(m_src));
    QVERIFY(QDir().mkpath(m_out));
}

QStringList TestBatchRunFaults::makeSources(const QStringList& names)
{
    QStringList rows;
    for (const QString& name : names) {
        // Each path is built from m_src, so every source lies in the folder that the tests hand to
        // Originals::addFolder.
        rows << m_src + '/' + name;
        writeJpeg(rows.last(), {64, 48});
    }
    return rows;
}

BatchOptions TestBatchRunFaults::options() const
{
    BatchOptions options;
    options.program = m_tool;
    // A single session makes process counts exact: every extra pid reported by fakeToolPids is a
    // replacement for a lost session.
    options.sessions = 1;
    options.limits.grace = std::chrono::milliseconds(300);
    return options;
}

void TestBatchRunFaults::crashAndHangFailOneFileEachAndTheRunGoesOn()
{
    const QStringList rows = makeSources({"a.jpg", "b-crash.jpg", "c.jpg", "d-hang.jpg", "e.jpg",
                                          "f-half-crash.jpg", "g-half-hang.jpg"});
    Originals originals;
    originals.addFolder(m_src);
    BatchOptions options = this->options();
    // The argument is ignored, so every file gets the same 1500 ms limit; the hang reasons below
    // quote it as "1.5 seconds".
    options.timeLimitMs = [](qint64) { return 1500; };

    // The request carries the sources, the tag key, the value to write and the output folder.
    const RunRecord run = runBatch({rows, "Title", "T", m_out}, options);
    QVERIFY(run.finished);
    // Only a.jpg, c.jpg and e.jpg have no fault in their names, hence 3 written and 4 failed out
    // of 7.
    QCOMPARE(run.summary.written, 3);
    QCOMPARE(run.summary.failed, 4);
    QHash<QString, QString> reasons;
    for (const FileResult& f : run.summary.failures)
        reasons.insert(QFileInfo(f.source).fileName(), f.reason);
    for (const char* crashed : {"b-crash.jpg", "f-half-crash.jpg"})
        QVERIFY2(reasons.value(crashed).contains("crashed"), qPrintable(reasons.value(crashed)));
    for (const char* hung : {"d-hang.jpg", "g-half-hang.jpg"}) {
        const QString reason = reasons.value(hung);
        QVERIFY2(reason.contains("no answer within 1.5 seconds"), qPrintable(reason));
        QVERIFY2(reason.contains("too large or damaged"), qPrintable(reason));
        QVERIFY2(reason.contains("incomplete copy was removed"), qPrintable(reason));
    }
    // No half copy under its own name or a staging name.
    QCOMPARE(folderEntries(m_out), QStringList({"a.jpg", "c.jpg", "e.jpg"}));
    BW_VERIFY_ORIGINALS(originals);

    // Each lost session was replaced while work was left, and no process outlived the run.
    const QList<qint64> pids = fakeToolPids(m_tool);
    // With one session and the files in list order, the first process is lost on b, d and f while
    // work remains, so it is replaced 3 times; losing it on g, the last file, needs no
    // replacement, giving 1 + 3 = 4.
    QCOMPARE(pids.size(), 4);
    for (qint64 pid : pids)
        QVERIFY2(processGone(pid), qPrintable(QString::number(pid)));
}

void TestBatchRunFaults::answersSplitIntoPiecesAreJoined()
{
    const QStringList rows = makeSources({"slow1.jpg", "slow2.jpg", "plain.jpg"});
    const RunRecord run = runBatch({rows, "Title", "T", m_out}, options());
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 3);
    // One pid means that answers arriving in pieces never cost the session its process.
    QCOMPARE(fakeToolPids(m_tool).size(), 1);
}

void TestBatchRunFaults::fileThatAppearsMeanwhileIsNotReplaced()
{
    const QStringList rows = makeSources({"clash.jpg", "other.jpg"});
    Originals originals;
    originals.addFolder(m_src);
    const RunRecord run = runBatch({rows, "Title", "T", m_out}, options());
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 1);
    QCOMPARE(run.summary.failed, 1);
    QVERIFY2(run.summary.failures.first().reason.contains("already exists"),
             qPrintable(run.summary.failures.first().reason));
    // The bytes found under clash.jpg are the ones that appeared while the copy was made, so the
    // run's own copy never replaced them.
    QCOMPARE(readBytes(m_out + "/clash.jpg"), QByteArray("another program's file"));
    QCOMPARE(folderEntries(m_out), QStringList({"clash.jpg", "other.jpg"}));
    BW_VERIFY_ORIGINALS(originals);
}

void TestBatchRunFaults::destroyingARunningRunLeavesNoProcessNorCopy()
{
    const QStringList rows = makeSources({"a.jpg", "b-half-hang.jpg", "c.jpg"});
    Originals originals;
    originals.addFolder(m_src);
    // Held in a unique_ptr so that reset can destroy it while the command for b-half-hang.jpg is
    // still unanswered.
    auto run = std::make_unique<BatchRun>(options());
    QVERIFY(run->start({rows, "Title", "T", m_out}));
    // a.jpg is written into the staging folder, and half of b's copy.
    QTRY_COMPARE_WITH_TIMEOUT(stagedCopies(m_out).size(), 2, 10000);
    // Destruction alone must end the tool process and remove the staged copies, as the checks that
    // follow require.
    run.reset();

    // Nothing took a real name: the command was never answered.
    QCOMPARE(folderEntries(m_out), QStringList());
    const QList<qint64> pids = fakeToolPids(m_tool);
    QCOMPARE(pids.size(), 1);
    // QTRY polls, because the process may take a moment to exit after the run is destroyed.
    QTRY_VERIFY2(processGone(pids.first()), qPrintable(QString::number(pids.first())));
    BW_VERIFY_ORIGINALS(originals);
}

void TestBatchRunFaults::floodEndsTheSessionAndTheRunGoesOn()
{
    const QStringList rows = makeSources({"a.jpg", "b-flood.jpg", "c.jpg"});
    BatchOptions options = this->options();
    // The failure text quotes this limit as "1 MiB", from 1024 * 1024 bytes.
    options.limits.maxAnswerBytes = 1024 * 1024;
    const RunRecord run = runBatch({rows, "Title", "T", m_out}, options);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 2);
    QCOMPARE(run.summary.failed, 1);
    const QString reason = run.summary.failures.first().reason;
    QVERIFY2(reason.startsWith("ExifTool printed more than 1 MiB"), qPrintable(reason));
    // b-flood.jpg leaves no file, and the replacement session still writes c.jpg.
    QCOMPARE(folderEntries(m_out), QStringList({"a.jpg", "c.jpg"}));
}

void TestBatchRunFaults::stopEndsACommandOnceItsFileIsDone()
{
    // One command of six files, each taking a while: a stop does not wait
    // for all six, and never cuts a file short.
    QStringList names;
    for (int i = 0; i < 6; ++i)
        names << QString("pause%1.jpg").arg(i);
    const QStringList rows = makeSources(names);
    BatchRun run(options());
    QSignalSpy finished(&run, &BatchRun::finished);
    QVERIFY(run.start({rows, "Title", "T", m_out}));
    // Waiting for the first staged copy places the stop inside the single command, after at least
    // one file has started.
    QTRY_VERIFY_WITH_TIMEOUT(!stagedCopies(m_out).isEmpty(), 10000);
    run.stop();
    QVERIFY(finished.wait(10000));
    // The first recorded emission of finished, and its first argument.
    const auto summary = finished.first().first().value<BatchSummary>();
    QVERIFY(summary.stopped);
    QCOMPARE(summary.failed, 0);
    QVERIFY2(summary.written >= 1 && summary.notStarted >= 1,
             qPrintable(QString("%1 written").arg(summary.written)));
    // Each of the 6 files is either written whole or never started; none ends as failed.
    QCOMPARE(summary.written + summary.notStarted, 6);
    QCOMPARE(int(folderEntries(m_out).size()), summary.written);
    // Every copy that took a real name holds the value, so no file was cut short by the stop.
    for (const QString& copy : folderEntries(m_out))
        QCOMPARE(readTag(m_out + '/' + copy, "XPTitle"), QString("T"));
}

void TestBatchRunFaults::toolThatNeverWorksStopsTheRunWithOneMessage_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("says");
    QTest::newRow("never answers") << QByteArray("#!/bin/sh\nexec sleep 1000\n")
                                   << "did not answer within 0.5 seconds";
    QTest::newRow("prints and ends")
        << QByteArray("#!/bin/sh\necho 'perl: warning: Setting locale failed.' >&2\nexit 2\n")
        << "ended with exit code 2 before it answered. It printed:\n"
           "perl: warning: Setting locale failed.";
}

void TestBatchRunFaults::toolThatNeverWorksStopsTheRunWithOneMessage()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, says);
    const QString tool = m_dir->filePath("broken-exiftool");
    QVERIFY(writeFile(tool, script));
    QVERIFY(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner));
    // Only the first of the 300 paths is written as a picture: the run must stop before reaching
    // the others, and all 300 count as not started.
    QStringList rows;
    for (int i = 0; i < 300; ++i)
        rows << m_src + QString("/f%1.jpg").arg(i);
    QVERIFY(writeJpeg(rows.first()));
    BatchOptions options = this->options();
    options.program = tool;
    // Two sessions that both fail must still give a single stop reason.
    options.sessions = 2;
    options.limits.hello = std::chrono::milliseconds(500);

    // Seconds, not a time limit for each of 300 files.
    const RunRecord run = runBatch({rows, "Title", "T", m_out}, options, 10000);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 0);
    QCOMPARE(run.summary.failed, 0);
    QCOMPARE(run.summary.notStarted, 300);
    const QString message = run.summary.stopReason;
    // The message names the program path and quotes what the tool did, as the data row expects.
    QVERIFY2(message.contains("keeps failing") && message.contains(tool) && message.contains(says),
             qPrintable(message));
    QCOMPARE(folderEntries(m_out), QStringList());
}

QTEST_GUILESS_MAIN(TestBatchRunFaults)
#include "tst_batchrunfaults.moc"
