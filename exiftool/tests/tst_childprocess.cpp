/*
 * Tests ChildProcess with real programs (a shell, sleep and a missing path) in a data-driven case.
 * The rows cover a normal exit, a failed start, a crash, a time limit, and a kill either before
 * the child starts or after it prints. Each row runs twice on one object, as a worker runs command
 * after command. Each run checks that exactly one done() arrives from the event loop, carrying how
 * the child ended, its exit code, the output nobody took and the limit it was given.
 */
#include "exiftool/childprocess.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using How = ProcessEnd::How;

// A child process, real programs each: however it ends, exactly one done()
// follows, from the event loop, with how it ended and what it printed. The
// same object runs each twice, as a worker runs one command after another.
class TestChildProcess : public QObject {
    Q_OBJECT

private slots:
    void endsWithOneDone_data();
    void endsWithOneDone();
};

void TestChildProcess::endsWithOneDone_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QString>("kill"); // "", "at once" or "once it printed"
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("exitCode"); // -2: not compared
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // Each row adds its script as the one argument after "-c".
    const QStringList sh{"/bin/sh", "-c"};
    QTest::newRow("exit 0") << sh + QStringList{"echo out; echo err >&2"} << 60000 << ""
                            << int(How::Exited) << 0 << QByteArray("out\n") << QByteArray("err\n");
    QTest::newRow("program missing")
        << QStringList{"no-such-program"} << 60000 << "" << int(How::FailedToStart) << -1
        << QByteArray() << QByteArray();
    QTest::newRow("crash by signal")
        << sh + QStringList{"echo begun; kill -SEGV $$"} << 60000 << "" << int(How::Crashed) << -2
        << QByteArray("begun\n") << QByteArray();
    // A 300 ms limit against a 30 second sleep, so the limit ends it.
    QTest::newRow("time limit") << QStringList{"sleep", "30"} << 300 << "" << int(How::TimedOut)
                                << -2 << QByteArray() << QByteArray();
    QTest::newRow("kill before it started")
        << QStringList{"sleep", "30"} << 60000 << "at once" << int(How::Killed) << -2
        << QByteArray() << QByteArray();
    // exec turns the shell into sleep, so the process that is killed is the one that printed.
    QTest::newRow("kill on request") << sh + QStringList{"echo begun; echo more >&2; exec sleep 30"}
                                     << 60000 << "once it printed" << int(How::Killed) << -2
                                     << QByteArray("begun\n") << QByteArray("more\n");
}

void TestChildProcess::endsWithOneDone()
{
    QFETCH(QStringList, command);
    QFETCH(int, limitMs);
    QFETCH(QString, kill);
    QFETCH(int, how);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A path in the new empty folder cannot be found anywhere, which makes the start fail with "No
    // such file".
    if (command.first() == "no-such-program")
        command.first() = dir.filePath("no-such-program");

    // The temporary folder serves as the working folder.
    ChildProcess child(dir.path());
    QSignalSpy done(&child, &ChildProcess::done);
    for (int round = 0; round < 2; ++round) {
        // The done spy is reused across rounds and emptied here, while the readyRead spy is made
        // new each round.
        done.clear();
        QSignalSpy printed(&child, &ChildProcess::readyRead);
        child.start(command.first(), command.mid(1), std::chrono::milliseconds(limitMs));
        if (kill == "at once")
            child.kill();
        // Neither start nor an immediate kill may emit done() before control returns to the event
        // loop.
        QCOMPARE(done.count(), 0);
        if (kill == "once it printed") {
            // Left untaken: done() carries them.
            QTRY_VERIFY_WITH_TIMEOUT(printed.count() >= 2, 20000);
            child.kill();
            QCOMPARE(done.count(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
        QTest::qWait(100); // a second done() would be queued by now
        QCOMPARE(done.count(), 1);
        const auto end = done.first().first().value<ProcessEnd>();
        QCOMPARE(int(end.how), how);
        if (exitCode != -2)
            QCOMPARE(end.exitCode, exitCode);
        if (how == int(How::FailedToStart))
            QVERIFY2(end.error.contains("No such file"), qPrintable(end.error));
        QCOMPARE(end.out, out);
        QCOMPARE(end.err, err);
        // The limit given to start() comes back unchanged in done().
        QCOMPARE(end.limit.count(), limitMs);
    }
}

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
