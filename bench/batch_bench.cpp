// Measures the batch run on 500 hard links to one real JPEG of about 3.4 MB
// (3000 x 2000, with EXIF) against ExifTool's own best (one plain call over
// the folder), one ExifTool process per file (a dozen timed, scaled to 500)
// and `cp -r` (the bytes must be written anyway); then the longest gap of a
// 10 ms timer on the window's thread while "Start Changing" runs over 1,000
// files.
//
//   batch_bench [WORKDIR]    (default: <temp>/brindlewick-batch-bench)

#include "app/dialogs.h"
#include "app/form1.h"
#include "filelist/filelistmodel.h"
#include "tagwrite/batchcontroller.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/exiftoollocator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 500;
constexpr int kStallFiles = 1000;
constexpr int kPerProcessSample = 12;
constexpr int kRounds = 3;
constexpr qint64 kTargetBytes = 3'400'000;

QString g_exiftool;

// Noise smoothed a little, so that the picture compresses like a photo.
QImage noisePicture()
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    QRandomGenerator random(2013);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        int r = 128, g = 128, b = 128;
        for (int x = 0; x < image.width(); ++x) {
            const quint32 n = random.generate();
            r = std::clamp(r + int(n % 11) - 5, 0, 255);
            g = std::clamp(g + int((n / 11) % 11) - 5, 0, 255);
            b = std::clamp(b + int((n / 121) % 11) - 5, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

int runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.exitCode();
}

// The picture at the quality whose size comes closest to the target, with EXIF.
bool makeOriginal(const QString& path)
{
    if (QFileInfo(path).size() > 0)
        return true;
    const QImage image = noisePicture();
    int best = 90;
    qint64 bestDistance = -1;
    for (int quality = 40; quality <= 98; ++quality) {
        image.save(path, "JPG", quality);
        const qint64 distance = qAbs(QFileInfo(path).size() - kTargetBytes);
        if (bestDistance < 0 || distance < bestDistance) {
            best = quality;
            bestDistance = distance;
        }
    }
    image.save(path, "JPG", best);
    return runTool(g_exiftool, {"-overwrite_original", "-Make=Bench", "-Model=B1",
                                "-DateTimeOriginal=2013:11:07 12:00:00", path}) == 0;
}

QStringList makeLinks(const QString& original, const QString& folder, int count)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        const QString link = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(link).constData()) !=
            0)
            return {};
        rows << link;
    }
    return rows;
}

double seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

double timeOurRun(const QStringList& rows, const QString& out)
{
    QDir(out).removeRecursively();
    bw::BatchOptions options;
    options.program = g_exiftool;
    bw::BatchRun run(options);
    QEventLoop loop;
    int written = 0;
    QObject::connect(&run, &bw::BatchRun::finished, &loop, [&](const bw::BatchSummary& s) {
        written = s.written;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    run.start({rows, QStringLiteral("Title"), QStringLiteral("V"), out});
    loop.exec();
    const double elapsed = seconds(clock);
    if (written != rows.size())
        std::printf("  warning: only %d of %lld written\n", written, qlonglong(rows.size()));
    QDir(out).removeRecursively();
    return elapsed;
}

double timePlainCall(const QString& folder, const QString& out)
{
    QDir(out).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    runTool(g_exiftool, {"-o", out + "/", "-XPTitle=V", folder});
    const double elapsed = seconds(clock);
    QDir(out).removeRecursively();
    return elapsed;
}

double timePerProcess(const QStringList& rows, const QString& out)
{
    QDir(out).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kPerProcessSample; ++i)
        runTool(g_exiftool,
                {"-o", out + "/" + QFileInfo(rows.at(i)).fileName(), "-XPTitle=V", rows.at(i)});
    const double perFile = seconds(clock) / kPerProcessSample;
    QDir(out).removeRecursively();
    return perFile * kFiles;
}

double timeCopy(const QString& folder, const QString& out)
{
    QDir(out).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    runTool(QStringLiteral("cp"), {"-r", folder, out});
    const double elapsed = seconds(clock);
    QDir(out).removeRecursively();
    return elapsed;
}

// The dialog seam answering at once, so that "Done." does not wait for a person.
class SilentDialogs : public bw::Dialogs {
public:
    void message(QWidget*, const QString&, const QString&, Icon, const QString&) override {}
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    QString getText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString pickFolder(QWidget*, const QString&) override { return {}; }
    QStringList getOpenFileNames(QWidget*, const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }
};

// The longest gap between ticks of a 10 ms timer while the window runs a batch.
double longestStallMs(const QStringList& rows, const QString& out, double* runSeconds)
{
    QDir(out).removeRecursively();
    SilentDialogs dialogs;
    bw::Form1 window({&dialogs, QDir::tempPath(), nullptr, {}});
    window.Form_Load();
    window.show();
    window.files()->append(rows);
    window.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(out);

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QEventLoop loop;
    QObject::connect(window.batch(), &bw::BatchController::runFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start(10);
    window.findChild<QPushButton*>(QStringLiteral("PushButton3"))->click();
    loop.exec();
    *runSeconds = seconds(clock);
    QDir(out).removeRecursively();
    return double(longest) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::tempPath() + QStringLiteral("/brindlewick-batch-bench");
    QDir().mkpath(work);
    g_exiftool = bw::locateExifTool(QStringLiteral(BRINDLEWICK_PROGRAM_DIR)).program;
    if (g_exiftool.isEmpty()) {
        std::printf("ExifTool not found\n");
        return 1;
    }

    const QString original = work + QStringLiteral("/original.jpg");
    if (!makeOriginal(original)) {
        std::printf("Could not make the picture\n");
        return 1;
    }
    const QImage check(original);
    std::printf("Picture: %dx%d, %.2f MB, with EXIF; ExifTool %s; %d sessions by default\n",
                check.width(), check.height(), double(QFileInfo(original).size()) / 1e6,
                qPrintable(g_exiftool), bw::defaultSessionCount());

    const QString folder = work + QStringLiteral("/links");
    const QStringList rows = makeLinks(original, folder, kFiles);
    if (rows.size() != kFiles) {
        std::printf("Could not make the hard links\n");
        return 1;
    }
    const QString out = work + QStringLiteral("/out");
    std::fflush(stdout);

    // The machine is shared: each figure is the best of a few rounds, taken in turn.
    double ours = 1e9, plain = 1e9, copy = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ours = std::min(ours, timeOurRun(rows, out));
        plain = std::min(plain, timePlainCall(folder, out));
        copy = std::min(copy, timeCopy(folder, out));
    }
    const double perProcess = timePerProcess(rows, out);

    std::printf("\n%d files of %.1f MB (best of %d rounds; per process: one round):\n", kFiles,
                double(QFileInfo(original).size()) / 1e6, kRounds);
    std::printf("  our run (engine, default sessions)   %7.2f s\n", ours);
    std::printf("  plain exiftool -o OUT/ DIR           %7.2f s\n", plain);
    std::printf("  one exiftool per file (12, scaled)   %7.2f s\n", perProcess);
    std::printf("  cp -r DIR OUT                        %7.2f s\n", copy);
    std::printf("\n  ours / plain      %5.2fx   (goal <= 0.80)\n", ours / plain);
    std::printf("  ours / cp -r      %5.2fx   (goal <= 1.25)\n", ours / copy);
    std::printf("  per-process/ours  %5.1fx   (goal >= 15)\n", perProcess / ours);
    std::fflush(stdout);

    const QStringList many = makeLinks(original, work + QStringLiteral("/links1000"), kStallFiles);
    double runSeconds = 0;
    const double stall = longestStallMs(many, out, &runSeconds);
    std::printf("\nStart Changing over %d files: %.2f s; longest gap of a 10 ms timer on the "
                "window's thread: %.1f ms (goal < 100)\n",
                kStallFiles, runSeconds, stall);

    QDir(folder).removeRecursively();
    QDir(work + QStringLiteral("/links1000")).removeRecursively();
    return 0;
}
