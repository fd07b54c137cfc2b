// Measures "Add All JPG(s) In Folder" on a tree of 100,000 files in 1,000
// folders: the time from the click to the last row appended, against
// `find TREE -type f` on the same tree; the longest gap of a 10 ms timer on
// the window's thread meanwhile; and the memory the rows add. Then the
// command line's dry run over the tree against `find TREE -type f -printf
// '%p\t%s\n'` (one look at each file), whole processes side by side, both
// printing their lists.
//
//   walk_bench [TREE]    (default: <temp>/brindlewick-walk-bench)

#include "window/dialogs.h"
#include "window/form1.h"
#include "filelist/filelistmodel.h"
#include "filelist/folderwalk.h"
#include "filelist/listfiller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kTopFolders = 10;
constexpr int kSubFolders = 99; // per top folder: 10 + 990 = 1,000 folders
constexpr int kFilesPerFolder = 100;
// 1,000 folders of 100 files gives 100,000 rows; the walk without the window and every click must
// each produce exactly this many, or the benchmark reports a failure.
constexpr int kFiles = (kTopFolders + kTopFolders * kSubFolders) * kFilesPerFolder;

// Creates the folder and its parents, then opens and closes 100 files in it, so they exist but
// stay empty; it stops at the first folder or file that cannot be made.
bool fillFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < kFilesPerFolder; ++i) {
        // The number is padded to four digits, so i = 7 names IMG_0007.jpg.
        QFile file(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Builds the tree once; a marker beside it says it is complete.
bool makeTree(const QString& tree)
{
    // The marker sits beside the tree, not in it, so neither the walks nor removeRecursively see
    // it; while it exists, later runs reuse the tree as it is.
    const QString marker = tree + QStringLiteral(".complete");
    if (QFile::exists(marker))
        return true;
    std::printf("Building %d files in 1,000 folders under %s ...\n", kFiles, qPrintable(tree));
    std::fflush(stdout);
    // A tree left part built has no marker, so it is removed and built again from nothing.
    QDir(tree).removeRecursively();
    for (int top = 0; top < kTopFolders; ++top) {
        const QString topFolder = tree + QStringLiteral("/t%1").arg(top);
        if (!fillFolder(topFolder))
            return false;
        for (int sub = 0; sub < kSubFolders; ++sub) {
            if (!fillFolder(topFolder + QStringLiteral("/s%1").arg(sub, 2, 10, QLatin1Char('0'))))
                return false;
        }
    }
    // The marker is written only after every folder is filled, so a build that fails midway is
    // redone next time.
    QFile done(marker);
    return done.open(QIODevice::WriteOnly);
}

// Reads the resident page count, the second field of /proc/self/statm, times the page size: 25,600
// pages of 4,096 bytes is 100 MiB. It gives 0 when the file cannot be opened or has fewer than two
// fields.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                             : 0;
}

// The output of find is discarded, and waitForFinished(-1) waits with no time limit. The first of
// four runs only warms the cache, so the result is the best of the last three.
double findMilliseconds(const QString& tree)
{
    double best = 1e12;
    for (int run = 0; run < 4; ++run) { // the first run warms the cache
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        find.start(QStringLiteral("find"), {tree, QStringLiteral("-type"), QStringLiteral("f")});
        find.waitForFinished(-1);
        if (run > 0)
            best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

// Times a whole process from start to exit, with both output streams sent to the null device. The
// exit code is not checked.
double processMilliseconds(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e6;
}

// Best of five rounds each, taken in turn after a warming round.
void measureDryRun(const QString& tree)
{
    const QString ours = QStringLiteral(BRINDLEWICK_PROGRAM_DIR "/brindlewick");
    const QStringList dryRun{QStringLiteral("--tag"),    QStringLiteral("Title"),
                             QStringLiteral("--value"),  QStringLiteral("x"),
                             QStringLiteral("--output"), QDir::tempPath() + QStringLiteral("/o"),
                             QStringLiteral("--ext"),    QStringLiteral("jpg"),
                             QStringLiteral("--dry-run"), tree};
    const QStringList find{tree, QStringLiteral("-type"), QStringLiteral("f"),
                           QStringLiteral("-printf"), QStringLiteral("%p\t%s\n")};
    // One untimed run of each tool warms the cache before the timed rounds.
    processMilliseconds(ours, dryRun);
    processMilliseconds(QStringLiteral("find"), find);
    double bestOurs = 1e12, bestFind = 1e12;
    // The two tools take turns in each round, so both meet the same cache and machine load.
    for (int round = 0; round < 5; ++round) {
        bestOurs = std::min(bestOurs, processMilliseconds(ours, dryRun));
        bestFind = std::min(bestFind, processMilliseconds(QStringLiteral("find"), find));
    }
    std::printf("\nDry run of the command line (best of 5): %.0f ms\n", bestOurs);
    std::printf("find TREE -type f -printf '%%p\\t%%s\\n': %.0f ms\n", bestFind);
    std::printf("Ratio to find:                          %.2fx (goal <= 2x)%s\n",
                bestOurs / bestFind, bestOurs / bestFind <= 2.0 ? "" : "  MISSED");
}

// The walk alone, on this thread, without the window: where the time goes.
double coreMilliseconds(const QString& tree)
{
    double best = 1e12;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        bw::FolderWalker walker({QStringLiteral("*.jpg"), true});
        qsizetype rows = 0;
        walker.walk(tree, [&](const QStringList& batch) { rows += batch.size(); });
        best = std::min(best, clock.nsecsElapsed() / 1e6);
        if (rows != kFiles)
            return -1;
    }
    return best;
}

// Answers the input box and the folder picker as a user would.
class BenchDialogs : public bw::Dialogs {
public:
    explicit BenchDialogs(QString folder) : m_folder(std::move(folder)) {}
    void message(QWidget*, const QString&, const QString& text, Icon, const QString&) override
    {
        std::printf("message: %s\n", qPrintable(text));
    }
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    QString getText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("jpg");
    }
    // Only getText, which answers "jpg", and pickFolder, which answers the tree, steer the click.
    // Every other prompt declines or returns nothing.
    QString pickFolder(QWidget*, const QString&, const QString&) override { return m_folder; }
    QStringList getOpenFileNames(QWidget*, const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }
    void runResult(QWidget*, const RunResult&) override {}
    QString getSaveFileName(QWidget*, const QString&, const QString&) override { return {}; }

private:
    QString m_folder;
};

// The time until the last row was appended, the longest gap between ticks of the 10 ms timer, the
// growth in resident memory, and the number of rows at the end.
struct Run {
    double milliseconds = 0;
    double longestStall = 0;
    double addedMiB = 0;
    int rows = 0;
};

Run measure(bw::Form1& window)
{
    Run run;
    QElapsedTimer clock, sinceTick;
    qint64 lastRow = 0;
    // Each insert records the time since the click, so the last insert before idle gives the
    // result; any work after the last row is not counted.
    QObject::connect(window.files(), &QAbstractItemModel::rowsInserted, &window,
                     [&] { lastRow = clock.nsecsElapsed(); });

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    // A tick held back by a busy window thread shows as a long gap: a timeout 130 ms after the
    // previous one counts as a 130 ms stall, even though the interval is 10 ms.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestStall = std::max(run.longestStall, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });

    QEventLoop loop;
    // The loop runs until the filler reports idle, which ends the add.
    QObject::connect(window.filler(), &bw::ListFiller::idle, &loop, &QEventLoop::quit);

    const double before = residentMiB();
    ticker.start();
    // Both clocks start just before the click, so the first gap and the run time are measured from
    // the same moment.
    sinceTick.start();
    clock.start();
    window.findChild<QPushButton*>(QStringLiteral("PushButton4"))->click();
    loop.exec();
    run.milliseconds = lastRow / 1e6;
    // Let the view catch up before the memory is read.
    QCoreApplication::processEvents();
    run.addedMiB = residentMiB() - before;
    run.rows = window.files()->count();
    ticker.stop();
    // The window outlives this call, but the lambda holds clock and lastRow by reference. Without
    // this disconnect, later rounds would write into a finished stack frame.
    QObject::disconnect(window.files(), &QAbstractItemModel::rowsInserted, &window, nullptr);
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // With no argument, the tree lives in the temporary folder and survives between runs through
    // its marker.
    const QString tree = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::tempPath() + QStringLiteral("/brindlewick-walk-bench");
    if (!makeTree(tree)) {
        std::fprintf(stderr, "Could not build the tree under %s\n", qPrintable(tree));
        return 1;
    }

    // find and the bare walk are measured before any window exists, so they do not compete with
    // it.
    const double find = findMilliseconds(tree);
    const double core = coreMilliseconds(tree);

    BenchDialogs dialogs(tree);
    bw::Form1 window({&dialogs, QCoreApplication::applicationDirPath()});
    window.Form_Load();
    window.show();
    QCoreApplication::processEvents();

    Run best, first;
    double worstStall = 0;
    for (int round = 0; round < 3; ++round) {
        // Clearing first means every round adds all 100,000 rows to an empty list, which the row
        // check below relies on.
        window.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click(); // "Clear List"
        QCoreApplication::processEvents();
        const Run run = measure(window);
        if (run.rows != kFiles) {
            std::fprintf(stderr, "Expected %d rows, got %d\n", kFiles, run.rows);
            return 1;
        }
        // Memory is taken from the first round only; later rounds refill memory that Clear List
        // freed, so their growth could read lower.
        if (round == 0)
            first = run;
        // The best time comes from one round, but the stall reported is the worst seen in any
        // round.
        if (round == 0 || run.milliseconds < best.milliseconds)
            best = run;
        worstStall = std::max(worstStall, run.longestStall);
        std::printf("run %d: %.0f ms, longest stall %.1f ms\n", round + 1, run.milliseconds,
                    run.longestStall);
    }

    // For example, 900 ms against 450 ms for find gives 2.00x, which still meets the goal.
    const double ratio = best.milliseconds / find;
    std::printf("\nTree: %d files in 1,000 folders (%s)\n", kFiles, qPrintable(tree));
    std::printf("find TREE -type f (warm, best of 3): %.0f ms\n", find);
    std::printf("Click to last row (best of 3):       %.0f ms = %.0f rows/s\n",
                best.milliseconds, kFiles / (best.milliseconds / 1000.0));
    std::printf("  of which the walk alone (no window): %.0f ms\n", core);
    std::printf("Ratio to find:                       %.2fx (goal <= 2x)%s\n", ratio,
                ratio <= 2.0 ? "" : "  MISSED");
    std::printf("Longest stall of a 10 ms timer:      %.1f ms (goal < 100 ms)%s\n", worstStall,
                worstStall < 100.0 ? "" : "  MISSED");
    std::printf("Memory the list adds:                %.1f MiB (%.0f bytes a row)\n",
                first.addedMiB, first.addedMiB * 1048576.0 / kFiles);
    measureDryRun(tree);
    return 0;
}
