// Measures the batch run, with every check of a copy switched on, on three
// sets of files: 300 hard links to a camera-like JPEG of about 3.4 MB,
// 2,000 links to one of about 80 KB and 300 links to a 3000 x 2000 HEIC made
// with heif-enc, and 300 links to a 640 x 480 JPEG 2000 made with
// ImageMagick (all with EXIF, all checked by the own reader); and the 2,000
// small JPEGs again with three tags in one pass (Title, Artist, and
// Copyright by ExifTool's name), against the floor writing the same three. Side by side, in turn,
// best of three rounds, at 1 and 2 sessions and at the default count (one a
// core):
//   - ours: the engine as the window and the command line use it;
//   - the floor: as many ExifTool -stay_open sessions, each fed its share in
//     commands of 25 files, all written at once, writing only;
//   - the plain call: one `exiftool -o OUT/ -XPTitle=x DIR`, the yardstick.
// Then the longest gap of a 10 ms timer on the window's thread while "Start
// Changing" runs over 1,000 small files.
//
//   batch_bench [WORKDIR [SET...]]   (default: <temp>/brindlewick-batch-bench,
//                                     every set: camera small heic jp2 three stall)

#include "window/dialogs.h"
#include "window/form1.h"
#include "filelist/filelistmodel.h"
#include "tagwrite/batchcontroller.h"
#include "tagwrite/batchrun.h"
#include "exiftool/exiftoollocator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kFloorCommandFiles = 25;
constexpr int kStallFiles = 1000;

QString g_exiftool;

struct PictureSet {
    const char* name;
    const char* suffix;
    QSize size;
    qint64 targetBytes;
    int files;
    // Title, Artist and Copyright (by ExifTool's name) in one pass, not the title alone.
    bool threeTags = false;
};

QStringList toolTags(const PictureSet& set)
{
    if (set.threeTags)
        return {"-XPTitle=x", "-Artist=x", "-Copyright=x"};
    return {"-XPTitle=x"};
}

// Noise smoothed a little, so that the picture compresses like a photo.
QImage noisePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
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

// The picture at the quality whose size comes closest to the target, with
// a camera's EXIF.
bool makeOriginal(const QString& path, const PictureSet& set)
{
    if (QFileInfo(path).size() > 0)
        return true;
    const QImage image = noisePicture(set.size);
    const QStringList exif{"-overwrite_original", "-Make=Bench", "-Model=B1",
                           "-DateTimeOriginal=2013:11:07 12:00:00", "-GPSLatitude=51.5",
                           "-GPSLatitudeRef=N", path};
    if (QByteArrayView(set.suffix) == "heic" || QByteArrayView(set.suffix) == "jp2") {
        const QString png = path + QStringLiteral(".png");
        image.save(png, "PNG");
        const bool made =
            QByteArrayView(set.suffix) == "heic"
                ? runTool(QStringLiteral("heif-enc"), {"-q", "60", png, "-o", path}) == 0
                : runTool(QStringLiteral("convert"), {png, path}) == 0;
        QFile::remove(png);
        return made && runTool(g_exiftool, exif) == 0;
    }
    int best = 90;
    qint64 bestDistance = -1;
    for (int quality = 40; quality <= 100; ++quality) {
        image.save(path, "JPG", quality);
        const qint64 distance = qAbs(QFileInfo(path).size() - set.targetBytes);
        if (bestDistance < 0 || distance < bestDistance) {
            best = quality;
            bestDistance = distance;
        }
    }
    image.save(path, "JPG", best);
    return runTool(g_exiftool, exif) == 0;
}

QStringList makeLinks(const QString& original, const QString& folder, int count,
                      const char* suffix = "jpg")
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        const QString link = folder + QStringLiteral("/IMG_%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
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

double timeOurRun(const QStringList& rows, const QString& out, int sessions, bool threeTags)
{
    QDir(out).removeRecursively();
    bw::BatchOptions options;
    options.program = g_exiftool;
    options.sessions = sessions;
    bw::BatchRun run(options);
    QEventLoop loop;
    int written = 0;
    QObject::connect(&run, &bw::BatchRun::finished, &loop, [&](const bw::BatchSummary& s) {
        written = s.written;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    bw::BatchRequest request{rows, QStringLiteral("Title"), QStringLiteral("x"), out};
    if (threeTags)
        request.moreTags = {{"Artist", "x", false}, {"Copyright", "x", true}};
    bw::Preflight check;
    QObject::connect(&run, &bw::BatchRun::finished, &loop,
                     [&](const bw::BatchSummary& s) { check = s.check; });
    run.start(request);
    loop.exec();
    if (!check.ok()) {
        std::printf("  not started: %s\n", qPrintable(check.message));
        return -1;
    }
    const double elapsed = seconds(clock);
    if (written != rows.size())
        std::printf("  warning: only %d of %lld written\n", written, qlonglong(rows.size()));
    QDir(out).removeRecursively();
    return elapsed;
}

// Every session gets its whole share at once, so none ever waits for us.
double timeFloor(const QStringList& rows, const QString& out, int sessions,
                 const QStringList& tags)
{
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int s = 0; s < sessions; ++s) {
        QByteArray input;
        int inCommand = 0;
        for (int i = s; i < rows.size(); i += sessions) {
            if (inCommand == 0)
                input += "-o\n" + QFile::encodeName(out) + "/\n" + tags.join('\n').toUtf8() + '\n';
            input += QFile::encodeName(rows.at(i)) + '\n';
            if (++inCommand == kFloorCommandFiles) {
                input += "-execute\n";
                inCommand = 0;
            }
        }
        if (inCommand > 0)
            input += "-execute\n";
        input += "-stay_open\nFalse\n";
        // From a file, so that no session waits for another's input to be written.
        const QString commands = out + QStringLiteral("-commands-%1").arg(s);
        QFile file(commands);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return 0;
        file.close();
        auto process = std::make_unique<QProcess>();
        process->setStandardInputFile(commands);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        processes.push_back(std::move(process));
    }
    QElapsedTimer clock;
    clock.start();
    for (auto& process : processes)
        process->start(g_exiftool, {"-stay_open", "True", "-@", "-"});
    for (auto& process : processes)
        process->waitForFinished(-1);
    const double elapsed = seconds(clock);
    QDir(out).removeRecursively();
    for (int s = 0; s < sessions; ++s)
        QFile::remove(out + QStringLiteral("-commands-%1").arg(s));
    return elapsed;
}

double timePlainCall(const QString& folder, const QString& out, const QStringList& tags)
{
    QDir(out).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    runTool(g_exiftool, QStringList{"-o", out + "/"} + tags + QStringList{folder});
    const double elapsed = seconds(clock);
    QDir(out).removeRecursively();
    return elapsed;
}

void measureSet(const QString& work, const PictureSet& set)
{
    const QString original =
        work + QStringLiteral("/original-%1.%2").arg(set.name, QLatin1String(set.suffix));
    if (!makeOriginal(original, set)) {
        std::printf("Could not make the %s picture\n", set.name);
        return;
    }
    const QString folder = work + QStringLiteral("/links-%1").arg(set.name);
    const QStringList rows = makeLinks(original, folder, set.files, set.suffix);
    if (rows.size() != set.files) {
        std::printf("Could not make the hard links\n");
        return;
    }
    const QString out = work + QStringLiteral("/out");
    std::printf("\n%d links to a %dx%d %s of %.2f MB with EXIF, writing %s (best of %d rounds):\n",
                set.files, set.size.width(), set.size.height(),
                qPrintable(QString(set.suffix).toUpper()),
                double(QFileInfo(original).size()) / 1e6,
                set.threeTags ? "Title, Artist and Copyright" : "Title", kRounds);
    std::fflush(stdout);

    // 1 and 2 sessions, and the default, once each when they coincide.
    std::vector<int> counts{1, 2, bw::defaultSessionCount()};
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());

    // The machine may be shared: each figure is the best of a few rounds, taken in turn.
    std::vector<double> ours(counts.size(), 1e9), floor(counts.size(), 1e9);
    double plain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < counts.size(); ++i) {
            ours[i] = std::min(ours[i], timeOurRun(rows, out, counts[i], set.threeTags));
            floor[i] = std::min(floor[i], timeFloor(rows, out, counts[i], toolTags(set)));
        }
        plain = std::min(plain, timePlainCall(folder, out, toolTags(set)));
    }
    std::printf("  plain exiftool -o OUT/ DIR     %7.2f s\n", plain);
    std::printf("  sessions      ours (every check on)  floor (25 a command)  ours / floor  "
                "ours / plain  floor / plain\n");
    for (size_t i = 0; i < counts.size(); ++i)
        std::printf("  %2d%-10s  %7.2f s              %7.2f s             %5.2fx        "
                    "%5.2fx        %5.2fx\n",
                    counts[i], counts[i] == bw::defaultSessionCount() ? " default" : "", ours[i],
                    floor[i], ours[i] / floor[i], ours[i] / plain, floor[i] / plain);
    std::printf("  goals: ours / floor <= 1.15 at each count, ours / plain <= 0.50 by default\n");
    std::fflush(stdout);
    QDir(folder).removeRecursively();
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
    QString pickFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList getOpenFileNames(QWidget*, const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }
    void runResult(QWidget*, const RunResult&) override {}
    QString getSaveFileName(QWidget*, const QString&, const QString&) override { return {}; }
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
    std::printf("ExifTool %s; %d cores\n", qPrintable(g_exiftool), QThread::idealThreadCount());

    QStringList chosen;
    for (int i = 2; i < argc; ++i)
        chosen << QString::fromLocal8Bit(argv[i]);
    auto wanted = [&chosen](const char* name) {
        return chosen.isEmpty() || chosen.contains(QLatin1String(name));
    };
    const PictureSet sets[] = {{"camera", "jpg", {3000, 2000}, 3'400'000, 300},
                               {"small", "jpg", {640, 480}, 80'000, 2000},
                               {"heic", "heic", {3000, 2000}, 0, 300},
                               {"jp2", "jp2", {640, 480}, 0, 300},
                               {"three", "jpg", {640, 480}, 80'000, 2000, true}};
    for (const PictureSet& set : sets) {
        if (wanted(set.name))
            measureSet(work, set);
    }
    if (!wanted("stall"))
        return 0;
    if (!makeOriginal(work + QStringLiteral("/original-small.jpg"), sets[1]))
        return 1;

    const QString original = work + QStringLiteral("/original-small.jpg");
    const QStringList many = makeLinks(original, work + QStringLiteral("/links-stall"), kStallFiles);
    double runSeconds = 0;
    const double stall = longestStallMs(many, work + QStringLiteral("/out"), &runSeconds);
    std::printf("\nStart Changing over %d files: %.2f s; longest gap of a 10 ms timer on the "
                "window's thread: %.1f ms (goal < 100)\n",
                kStallFiles, runSeconds, stall);
    QDir(work + QStringLiteral("/links-stall")).removeRecursively();
    return 0;
}
