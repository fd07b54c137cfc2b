/*
 * Drives both kinds of ToolWorker, SessionWorker and ProcessWorker, against the real ExifTool
 * through four steps. It checks that no signal is emitted while a call into the worker is still on
 * the stack. Heard records every signal name in order, and its call() marks the span of each
 * worker call, so a synchronous emission shows up in fromInside. listen connects one recording
 * lambda per signal. Each row waits, with QTRY spinning the event loop, for the signal its step
 * should finish with, and then checks what it heard.
 */
#include "exiftool/exiftoolargs.h"
#include "exiftool/processworker.h"
#include "exiftool/sessionworker.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace bw;
using namespace bw::test;

// Both kinds of worker, on the real ExifTool: every signal arrives from the
// event loop, none from inside start(), run(), interrupt() or end(), so that
// a receiver may call back at once.
class TestToolWorkers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void signalsNeverComeFromInsideACall_data();
    void signalsNeverComeFromInsideACall();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// What a worker said, in order, and what of it came while a call into it ran.
struct Heard {
    QStringList names;
    // Names that arrived while inCall was set, which means they were emitted synchronously from
    // inside a worker method.
    QStringList fromInside;
    // The last reply passed to answered(), kept for the checks after the wait.
    ToolReply reply;
    bool inCall = false;

    bool has(const QString& name) const { return names.contains(name); }
    // Queued signals are only delivered when QTRY spins the event loop, after inCall is cleared;
    // only a direct emission inside step() is caught here.
    void call(const std::function<void()>& step)
    {
        inCall = true;
        step();
        inCall = false;
    }
};

void listen(ToolWorker& worker, Heard& heard)
{
    // Every connection copies this lambda, but the copies share one Heard through the reference.
    auto note = [&heard](const QString& name) {
        heard.names << name;
        if (heard.inCall)
            heard.fromInside << name;
    };
    QObject::connect(&worker, &ToolWorker::idle, [note] { note("idle"); });
    QObject::connect(&worker, &ToolWorker::fileStarted, [note] { note("fileStarted"); });
    // The reply is stored before the name is noted, so a wait on "answered" always finds the reply
    // set.
    QObject::connect(&worker, &ToolWorker::answered, [note, &heard](const ToolReply& reply) {
        heard.reply = reply;
        note("answered");
    });
    QObject::connect(&worker, &ToolWorker::failed, [note] { note("failed"); });
    QObject::connect(&worker, &ToolWorker::ended, [note] { note("ended"); });
}

} // namespace

void TestToolWorkers::initTestCase()
{
    if (exifTool().isEmpty())
        QFAIL("ExifTool is needed: apt install libimage-exiftool-perl");
}

void TestToolWorkers::init()
{
    // A fresh temporary folder for every data row keeps one row's copies out of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestToolWorkers::signalsNeverComeFromInsideACall_data()
{
    QTest::addColumn<bool>("perProcess");
    QTest::addColumn<QString>("step");
    // Eight rows: each of the four steps, once for a session and once for a process per command.
    for (const bool perProcess : {false, true}) {
        const char* kind = perProcess ? "process: " : "session: ";
        for (const char* step : {"run", "interrupt", "end", "missing program"})
            QTest::newRow((QByteArray(kind) + step).constData()) << perProcess << QString(step);
    }
}

void TestToolWorkers::signalsNeverComeFromInsideACall()
{
    QFETCH(bool, perProcess);
    QFETCH(QString, step);
    const QString out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(out));
    QStringList sources;
    for (int i = 0; i < 3; ++i) {
        sources << m_dir->filePath(QString("f%1.jpg").arg(i));
        QVERIFY(writeJpeg(sources.last()));
    }
    // A path inside the empty temporary folder, so starting it must fail.
    const QString program = step == "missing program" ? m_dir->filePath("no-such-tool") : exifTool();
    std::unique_ptr<ToolWorker> worker;
    if (perProcess)
        worker = std::make_unique<ProcessWorker>(program, out, WorkerLimits{});
    else
        worker = std::make_unique<SessionWorker>(program, out, WorkerLimits{});
    Heard heard;
    listen(*worker, heard);
    ToolCommand command;
    // The copies go to "out", the folder the worker is given; each gets XPTitle "x".
    command.arguments = exiftoolargs::commonArguments() +
                        QStringList{"-o", "./", "-XPTitle=" + exiftoolargs::encodeValue("x", true)} +
                        sources;

    heard.call([&] { worker->start(); });
    // end() comes straight after start(), without waiting for idle().
    if (step == "end") {
        heard.call([&] { worker->end(); });
        QTRY_VERIFY_WITH_TIMEOUT(heard.has("ended"), 20000);
    } else if (step == "missing program" && !perProcess) {
        QTRY_VERIFY_WITH_TIMEOUT(heard.has("ended"), 20000);
        QCOMPARE(heard.names, QStringList({"failed", "ended"}));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(heard.has("idle"), 20000);
        heard.call([&] {
            // interrupt() comes in the same call as run(), before ExifTool can answer.
            worker->run(command);
            if (step == "interrupt")
                worker->interrupt("Stopped here.");
        });
        QTRY_VERIFY_WITH_TIMEOUT(heard.has("answered"), 20000);
        if (step == "run") {
            QVERIFY2(heard.reply.failure.isEmpty(), qPrintable(heard.reply.failure));
            // All three files were begun, by the count of progress lines.
            QCOMPARE(heard.reply.filesStarted, 3);
            QCOMPARE(readTag(out + "/f2.jpg", "XPTitle"), QString("x"));
            heard.call([&] { worker->end(); });
        } else if (step == "interrupt") {
            QCOMPARE(heard.reply.failure, QString("Stopped here."));
        } else {
            // A process per command only tries to launch when run; the launch failure arrives as
            // the answer's failure.
            QVERIFY(heard.reply.failure.contains("could not be started"));
        }
        // After a failed answer the worker is lost, so ended() follows without a call to end().
        QTRY_VERIFY_WITH_TIMEOUT(heard.has("ended"), 20000);
    }
    QVERIFY2(heard.fromInside.isEmpty(), qPrintable(heard.fromInside.join(", ")));
}

QTEST_GUILESS_MAIN(TestToolWorkers)
#include "tst_toolworkers.moc"
