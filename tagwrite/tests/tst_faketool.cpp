/*
 * Runs runBatch against a Perl script that mimics ExifTool's stay_open protocol, checking recovery
 * from crashed and hung sessions and the joining of replies that arrive in pieces. The script
 * finds the source third from the end of each command, ahead of the echo arguments the command
 * block adds, and takes the output from the argument after -o. init writes the script into a fresh
 * temporary folder and makes it executable, and makeSources writes JPEG sources beside it. Each
 * start of the script logs its process id, which startedPids reads back to count sessions and to
 * check that none is still running.
 */
#include "tagwrite/batchrun.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bw;
using namespace bw::test;

namespace {

// Speaks ExifTool's stay_open protocol and copies the source to the output.
// A source whose name holds "crash" kills the tool, "hang" makes it stop
// answering, "slow" splits its answer into pieces. Each start appends its
// process id to <script>.pids.
const char kFakeTool[] = R"PERL(#!/usr/bin/perl
use strict;
use warnings;
use File::Copy;
use IO::Handle;
STDOUT->autoflush(1);
STDERR->autoflush(1);
open(my $log, '>>', "$0.pids") or die;
print $log "$$\n";
close $log;
my @args;
while (defined(my $line = <STDIN>)) {
    chomp $line;
    if ($line =~ /^-execute(\d+)$/) {
        my $n = $1;
        my ($out) = map { $args[$_ + 1] } grep { $args[$_] eq '-o' } 0 .. $#args;
        my $src = $args[-3];
        kill 'KILL', $$ if $src =~ /crash/;
        sleep 1000 if $src =~ /hang/;
        copy($src, $out) or die "copy: $!";
        print STDERR "{post$n 0}\n";
        if ($src =~ /slow/) {
            print "    1 image files created\n{rea";
            select(undef, undef, undef, 0.3);
            print "dy$n}\n";
        } else {
            print "    1 image files created\n{ready$n}\n";
        }
        @args = ();
    } elsif ($line eq 'False' && @args && $args[-1] eq '-stay_open') {
        exit 0;
    } else {
        push @args, $line;
    }
}
)PERL";

bool processExists(qint64 pid)
{
    // Looks for the process's entry under /proc, so the check only means something where that file
    // system exists.
    return QFileInfo::exists(QString("/proc/%1").arg(pid));
}

} // namespace

class TestFakeTool : public QObject {
    Q_OBJECT

private slots:
    void init();
    void crashAndHangFailOneFileEachAndTheRunGoesOn();
    void answersSplitIntoPiecesAreJoined();

private:
    QList<qint64> startedPids() const;
    QStringList makeSources(const QStringList& names);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tool;
};

void TestFakeTool::init()
{
    // A new folder for each test keeps the pid log, the sources and the outputs of one test away
    // from another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_tool = m_dir->filePath("fake-exiftool");
    QVERIFY(writeFile(m_tool, kFakeTool));
    // Adds owner execute permission so the script can be started directly through its #! line.
    QVERIFY(QFile::setPermissions(m_tool, QFile::permissions(m_tool) | QFileDevice::ExeOwner));
}

QList<qint64> TestFakeTool::startedPids() const
{
    QList<qint64> pids;
    // Each start appended one id and a newline, and the empty piece left after the last newline is
    // dropped.
    for (const QByteArray& line : readBytes(m_tool + ".pids").split('\n')) {
        if (!line.isEmpty())
            pids << line.toLongLong();
    }
    return pids;
}

QStringList TestFakeTool::makeSources(const QStringList& names)
{
    QStringList rows;
    for (const QString& name : names) {
        rows << m_dir->filePath(name);
        writeJpeg(rows.last());
    }
    return rows;
}

void TestFakeTool::crashAndHangFailOneFileEachAndTheRunGoesOn()
{
    const QStringList rows =
        makeSources({"a.jpg", "b-crash.jpg", "c.jpg", "d-hang.jpg", "e.jpg"});
    BatchOptions options;
    options.program = m_tool;
    options.sessions = 1;
    // Every file gets 1500 ms, so the hung source fails by timeout, and the failure reason states
    // the limit in seconds.
    options.timeLimitMs = [](qint64) { return 1500; };
    options.gracePeriod = std::chrono::milliseconds(300);
    const QString out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(out));

    // A single session handles the five files, and the crash at b and the hang at d each cost only
    // that one file.
    const RunRecord run = runBatch({rows, "Title", "T", out}, options);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 3);
    QCOMPARE(run.summary.failed, 2);
    QCOMPARE(run.summary.failures[0].source, rows[1]);
    QVERIFY2(run.summary.failures[0].reason.contains("crashed"),
             qPrintable(run.summary.failures[0].reason));
    QCOMPARE(run.summary.failures[1].source, rows[3]);
    QVERIFY2(run.summary.failures[1].reason.contains("no answer within 1.5 seconds"),
             qPrintable(run.summary.failures[1].reason));
    // Only the three plain sources reach the output folder, because the script kills itself or
    // sleeps before it copies.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"a.jpg", "c.jpg", "e.jpg"}));

    // The lost sessions were replaced, and no process outlived the run.
    const QList<qint64> pids = startedPids();
    // Three starts are expected: the first session, one replacement after the crash and one after
    // the hang.
    QCOMPARE(pids.size(), 3);
    for (qint64 pid : pids)
        QVERIFY2(!processExists(pid), qPrintable(QString::number(pid)));
}

void TestFakeTool::answersSplitIntoPiecesAreJoined()
{
    const QStringList rows = makeSources({"slow1.jpg", "slow2.jpg", "plain.jpg"});
    BatchOptions options;
    options.program = m_tool;
    // With one session all three files share a process, so the {ready} marker split across two
    // writes must be joined from separate reads.
    options.sessions = 1;
    const QString out = m_dir->filePath("out");
    QVERIFY(QDir().mkpath(out));
    const RunRecord run = runBatch({rows, "Title", "T", out}, options);
    QVERIFY(run.finished);
    QCOMPARE(run.summary.written, 3);
    // A single start shows the split answers were not taken as a failure that would replace the
    // session.
    QCOMPARE(startedPids().size(), 1);
}

QTEST_GUILESS_MAIN(TestFakeTool)
#include "tst_faketool.moc"
