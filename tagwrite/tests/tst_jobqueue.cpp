/*
 * Checks JobQueue's rule that jobs whose outputs share a file name, compared without regard to
 * case, run one at a time in list order, while other jobs run freely. drain plays a run in rounds:
 * it takes every job takeNext will give, then finishes them all, and stops when a round takes
 * nothing. numbered builds long lists with chosen name clashes, so the queue is tested at widely
 * separated indices.
 */
#include "tagwrite/jobqueue.h"

#include <QTest>

using namespace bw;

namespace {

using Rounds = QList<QList<int>>;

// Every file free to go is taken, in turn, then all of them are finished:
// the files each round takes, until none is left.
Rounds drain(const QStringList& rows)
{
    // Jobs come from the real planner, so the queue sees the same group keys a run would.
    const WritePlan plan = planWrite(rows, QStringLiteral("/out"));
    JobQueue queue;
    queue.reset(plan.jobs);
    Rounds rounds;
    for (;;) {
        QList<int> taken;
        // Passing the job just taken makes takeNext scan on after it rather than from the start,
        // as the test below confirms with 4000 followed by 4001.
        for (int job = queue.takeNext([](int) { return true; }); job >= 0;
             job = queue.takeNext([](int) { return true; }, job))
            taken << job;
        if (taken.isEmpty())
            return rounds;
        for (const int job : std::as_const(taken))
            queue.finish(job);
        rounds << taken;
    }
}

// Files named f0.jpg, f1.jpg, ..., with some of them given another's name.
QStringList numbered(int count, const QList<std::pair<int, int>>& sameNameAs)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("/in/%1/f%2.jpg").arg(i).arg(i);
    for (const auto& [row, other] : sameNameAs)
        rows[row] = QStringLiteral("/in/%1/f%2.jpg").arg(row).arg(other);
    return rows;
}

QList<int> allBut(int count, const QList<int>& left)
{
    QList<int> files;
    for (int i = 0; i < count; ++i) {
        if (!left.contains(i))
            files << i;
    }
    return files;
}

} // namespace

class TestJobQueue : public QObject {
    Q_OBJECT

private slots:
    void outputsOfOneNameGoInListOrder_data();
    void outputsOfOneNameGoInListOrder();
    void takesWhatIsWantedAfterAFileAndPutsBackFirst();
};

void TestJobQueue::outputsOfOneNameGoInListOrder_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Rounds>("rounds");
    QTest::newRow("all apart") << QStringList{"/a/x.jpg", "/a/y.jpg", "/a/z.jpg"}
                               << Rounds{{0, 1, 2}};
    QTest::newRow("names alike in any case")
        << QStringList{"/1/a.jpg", "/2/b.jpg", "/3/A.JPG", "/4/c.jpg", "/5/a.jpg", "/6/B.jpg"}
        << Rounds{{0, 1, 3}, {2, 5}, {4}};
    QTest::newRow("one name") << QStringList{"/1/a.jpg", "/2/a.jpg", "/3/a.jpg"}
                              << Rounds{{0}, {1}, {2}};
    // Across the words and groups of words the free files are kept in.
    QTest::newRow("far apart") << numbered(9000, {{63, 0}, {64, 0}, {4096, 4095}, {8999, 4095}})
                               << Rounds{
                                      allBut(9000, {63, 64, 4096, 8999}), {63, 4096}, {64, 8999}};
}

void TestJobQueue::outputsOfOneNameGoInListOrder()
{
    QFETCH(QStringList, rows);
    QFETCH(Rounds, rounds);
    QCOMPARE(drain(rows), rounds);
}

void TestJobQueue::takesWhatIsWantedAfterAFileAndPutsBackFirst()
{
    const WritePlan plan =
        planWrite(numbered(5000, {{4500, 1}, {4999, 1}}), QStringLiteral("/out"));
    JobQueue queue;
    queue.reset(plan.jobs);
    auto over = [](int from) { return [from](int job) { return job >= from; }; };
    QCOMPARE(queue.takeNext(over(4000)), 4000);
    QCOMPARE(queue.takeNext(over(0), 4000), 4001);
    // anyReady answers the same question as takeNext without taking anything: no job at 5000 or
    // above exists, while 4998 is free.
    QVERIFY(!queue.anyReady(over(5000)));
    QVERIFY(queue.anyReady(over(4998)));
    QCOMPARE(queue.takeNext(over(4998)), 4998);
    QCOMPARE(queue.takeNext(over(4998)), -1); // 4999 waits for 1, then 4500

    QCOMPARE(queue.takeNext([](int job) { return job == 1; }), 1);
    // While 1 is out, neither 1 nor 4500, which waits behind it, counts as ready.
    QVERIFY(!queue.anyReady([](int job) { return job == 1 || job == 4500; }));
    // putBack returns 1 to the front of its name group, so it is taken again ahead of 4500.
    queue.putBack(1);
    QCOMPARE(queue.takeNext([](int job) { return job == 1 || job == 4500; }), 1);
    queue.finish(1);
    // Once 1 is finished, 4500 is next in its group and is found by a scan starting after 4499,
    // while 4999 stays held until 4500 finishes as well.
    QCOMPARE(queue.takeNext([](int job) { return job == 1 || job >= 4500; }, 4499), 4500);
    QCOMPARE(queue.takeNext(over(4999)), -1);
    queue.finish(4500);
    QCOMPARE(queue.takeNext(over(4999)), 4999);
}

QTEST_GUILESS_MAIN(TestJobQueue)
#include "tst_jobqueue.moc"
