/*
 * Tests WalkJob and ListFiller. WalkJob takes a list of given files, walked folders and dropped
 * folders, hands rows back through rowsReady and ends with finished carrying the unreadable
 * folders. ListFiller feeds such results into a FileListModel and can hold them back. runJob
 * collects one job's whole output on this thread's event loop, so the tests compare complete
 * outcomes. They cover item order, batch size, cancelling or destroying a running job, and held
 * rows.
 */
#include "filelist/filelistmodel.h"
#include "filelist/listfiller.h"
#include "filelist/walkjob.h"

#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using bw::test::touch;

namespace {

// Holds everything a finished job gave: all rows in signal order, how many rowsReady signals
// carried them, and finished's list of unreadable folders.
struct Outcome {
    QStringList rows;
    int batches = 0;
    QStringList unreadable;
};

// Runs a job to its end on this thread's event loop.
Outcome runJob(QList<WalkItem> items)
{
    Outcome outcome;
    WalkJob job(std::move(items));
    QObject::connect(&job, &WalkJob::rowsReady, [&](const QStringList& rows) {
        outcome.rows << rows;
        ++outcome.batches;
    });
    // The spy is made before start, so an early finished signal is not missed.
    QSignalSpy finished(&job, &WalkJob::finished);
    job.start();
    // After 20 s, the outcome is returned with whatever arrived and an empty unreadable list, so
    // the calling test's comparisons then fail.
    if (!finished.wait(20000))
        qWarning("the walk did not finish");
    else
        outcome.unreadable = finished.first().first().toStringList();
    return outcome;
}

} // namespace

class TestWalkJob : public QObject {
    Q_OBJECT

private slots:
    void itemsKeepTheirOrder();
    void manyRowsArriveInFewBatchesInOrder();
    void cancelStopsSignalsAndDestroyWaits();
    void heldRowsWaitForTheRelease();
};

void TestWalkJob::heldRowsWaitForTheRelease()
{
    QTemporaryDir dir;
    for (const char* file : {"b.jpg", "a.jpg", "sub/c.jpg"})
        QVERIFY(touch(dir.path() + "/" + file));
    FileListModel files;
    files.append("/first.jpg");
    ListFiller filler(&files);
    QSignalSpy added(&filler, &ListFiller::folderAdded);
    // While held, the filler still reports folderAdded but leaves the model untouched. Releasing
    // appends the rows after the existing entry, with a before b and then the subfolder.
    filler.setHeld(true); // a run has started
    filler.addFolder(dir.path(), "jpg");
    QVERIFY(added.wait(10000));
    QCOMPARE(files.paths(), QStringList({"/first.jpg"}));
    filler.setHeld(false);
    QCOMPARE(files.paths(), QStringList({"/first.jpg", dir.path() + "/a.jpg", dir.path() + "/b.jpg",
                                         dir.path() + "/sub/c.jpg"}));
}

void TestWalkJob::itemsKeepTheirOrder()
{
    QTemporaryDir dir;
    const QString r = dir.path() + "/R";
    for (const char* file : {"r1.jpg", "A/a1.jpg", "A/A1/c1.jpg", "A/skip.txt"})
        QVERIFY(touch(r + "/" + file));
    QVERIFY(touch(dir.path() + "/S/s1.txt"));

    // Given files appear exactly where they stand among the items. The folder item filters to
    // "*.jpg", so A/skip.txt is missing, while the dropped folder S adds its .txt file.
    const Outcome outcome =
        runJob({WalkItem::file("/given/first"), WalkItem::folder(r, {"*.jpg", true}),
                WalkItem::file("/given/between"), WalkItem::dropped(dir.path() + "/S"),
                WalkItem::file("/given/last")});
    QCOMPARE(outcome.rows,
             QStringList({"/given/first", r + "/r1.jpg", r + "/A/a1.jpg", r + "/A/A1/c1.jpg",
                          "/given/between", dir.path() + "/S/s1.txt", "/given/last"}));
    QVERIFY(outcome.unreadable.isEmpty());
}

void TestWalkJob::manyRowsArriveInFewBatchesInOrder()
{
    QTemporaryDir dir;
    // Three folders of 1500 files each make 4500 rows.
    for (int folder = 0; folder < 3; ++folder)
        for (int i = 0; i < 1500; ++i)
            QVERIFY(touch(dir.path() +
                          QString("/f%1/img%2.jpg").arg(folder).arg(i, 4, 10, QChar('0'))));

    const Outcome outcome = runJob({WalkItem::folder(dir.path(), {"*.jpg", true})});
    QCOMPARE(outcome.rows.size(), 4500);
    // Folder by folder: each folder's rows stay together.
    for (int i = 0; i < outcome.rows.size(); i += 1500) {
        const QString folder = QFileInfo(outcome.rows.at(i)).path();
        for (int j = i; j < i + 1500; ++j)
            QCOMPARE(QFileInfo(outcome.rows.at(j)).path(), folder);
    }
    // A few large batches, not one per folder or per row.
    QVERIFY2(outcome.batches <= 3, qPrintable(QString::number(outcome.batches)));
}

void TestWalkJob::cancelStopsSignalsAndDestroyWaits()
{
    QTemporaryDir dir;
    for (int i = 0; i < 300; ++i)
        QVERIFY(touch(dir.path() + QString("/d%1/x%1.jpg").arg(i)));

    int delivered = 0;
    {
        WalkJob job({WalkItem::folder(dir.path(), {})});
        QObject::connect(&job, &WalkJob::rowsReady, [&] { ++delivered; });
        QSignalSpy finished(&job, &WalkJob::finished);
        job.start();
        // The job is cancelled straight after start: within 50 ms, neither rows nor a finished
        // signal may arrive.
        job.cancel();
        QTest::qWait(50);
        QCOMPARE(delivered, 0);
        QCOMPARE(finished.count(), 0);
    }
    // Destroyed while walking: the thread is stopped and waited for.
    for (int round = 0; round < 5; ++round) {
        auto* job = new WalkJob({WalkItem::folder(dir.path(), {})});
        QObject::connect(job, &WalkJob::rowsReady, [&] { ++delivered; });
        job->start();
        // Each job is deleted at once after start; five rounds give the timing several chances.
        delete job;
    }
    // Lets any queued signal from the deleted jobs be delivered before counting.
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0);
}

QTEST_GUILESS_MAIN(TestWalkJob)
#include "tst_walkjob.moc"
