// The memory a command-line run takes per listed file. The real program
// (bin/brindlewick) runs as a child, once with a list of one file (its
// start-up footprint: the yardstick) and once with N files via --files-from,
// for two kinds of list, side by side:
//   - listed: N paths that do not exist, in one folder. The run treats each
//     as any file: planned, queued, prechecked (a missing source passes),
//     handed to ExifTool in commands of 25, failed with ExifTool's "File not
//     found" and reported. No copy is written, so a run of 1,000,000 takes
//     minutes, not hours, and the disk holds nothing;
//   - real: N hard links to small JPEGs (a new picture every 50,000 links,
//     below the link limit of ext4), each written, checked and named.
// Each child's peak is the high-water mark of its own resident memory
// (VmHWM, read from /proc every few milliseconds until it exits), so that
// ExifTool's processes are not counted. (wait4()'s ru_maxrss would take the
// largest of them, and also this process's own size at the spawn.)
//
//   memory_bench [LISTED [REAL [WORKDIR]]]
//     LISTED: paths that do not exist (default 1000000; 0 skips the set)
//     REAL:   links to small JPEGs (default 20000; 0 skips the set)
//     WORKDIR default: <temp>/brindlewick-memory-bench
//
// Goal: at most 300 MB above start-up for 1,000,000 files, 300 bytes a file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoalBytesPerFile = 300.0;
constexpr int kLinksPerPicture = 50'000;

struct Peak {
    bool ok = false;
    long ownKb = 0; // VmHWM of the program itself
    int status = -1;
    QString lastLine; // of its standard error: the counts
};

long highWaterKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmHWM:");
    if (at < 0)
        return 0;
    return text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLong();
}

QString lastLineOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    file.seek(qMax<qint64>(0, size - 4096));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.last());
}

Peak runProgram(const QStringList& arguments, const QString& errorFile)
{
    Peak peak;
    std::vector<std::string> texts;
    texts.push_back(BRINDLEWICK_PROGRAM_DIR "/brindlewick");
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    const std::string err = errorFile.toStdString();
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        std::fprintf(stderr, "Could not start %s: %s\n", argv[0], std::strerror(spawned));
        return peak;
    }
    int status = 0;
    for (;;) {
        const long kb = highWaterKb(pid);
        peak.ownKb = qMax(peak.ownKb, kb);
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0) {
            std::perror("waitpid");
            return peak;
        }
        usleep(5000);
    }
    peak.ok = true;
    peak.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    peak.lastLine = lastLineOf(errorFile);
    return peak;
}

bool writeList(const QString& path, const QStringList& files)
{
    QFile list(path);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&list);
    for (const QString& file : files)
        out << file << '\n';
    out.flush();
    return list.error() == QFileDevice::NoError;
}

QString numberedName(const QString& folder, int i)
{
    return QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i, 7, 10, QLatin1Char('0'));
}

// A small picture of its own, so that every picture file is a different one.
bool makePicture(const QString& path, int seed)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    return image.save(path, "JPG", 85);
}

bool makeRealFiles(const QString& folder, int count, QStringList* files)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString path = numberedName(folder, i);
        files->append(path);
        if (QFile::exists(path))
            continue; // made by a run before
        const QString picture =
            folder + QStringLiteral("/picture-%1.jpeg").arg(i / kLinksPerPicture);
        if (!QFile::exists(picture) && !makePicture(picture, i / kLinksPerPicture))
            return false;
        if (::link(QFile::encodeName(picture).constData(), QFile::encodeName(path).constData()) !=
            0) {
            std::perror("link");
            return false;
        }
    }
    return true;
}

void printPeak(const char* what, int files, const Peak& peak)
{
    std::printf("  %-10s %8d files  peak %8.1f MB  exit %d  \"%s\"\n", what, files,
                peak.ownKb / 1024.0, peak.status, qPrintable(peak.lastLine));
}

// The yardstick and the run, side by side: each with a fresh output folder.
bool measure(const char* name, const QString& work, const QStringList& files)
{
    const QString set = work + QLatin1Char('/') + QLatin1String(name);
    Peak peaks[2];
    const QStringList lists[2] = {files.mid(0, 1), files};
    const char* labels[2] = {"start-up", "run"};
    for (int k = 0; k < 2; ++k) {
        const QString list = set + QStringLiteral("-%1.list").arg(lists[k].size());
        const QString output = set + QStringLiteral("-out");
        QDir(output).removeRecursively(); // ours, from the run before
        if (!writeList(list, lists[k])) {
            std::fprintf(stderr, "Could not write %s\n", qPrintable(list));
            return false;
        }
        peaks[k] =
            runProgram({QStringLiteral("--tag"), QStringLiteral("Title"), QStringLiteral("--value"),
                        QStringLiteral("Memory bench"), QStringLiteral("--output"), output,
                        QStringLiteral("--files-from"), list},
                       set + QStringLiteral("-%1.err").arg(lists[k].size()));
        QDir(output).removeRecursively();
        if (!peaks[k].ok)
            return false;
    }
    const int n = int(files.size());
    const double above = double(peaks[1].ownKb - peaks[0].ownKb) * 1024.0;
    const double perFile = above / n;
    std::printf("%s: %d files\n", name, n);
    printPeak(labels[0], 1, peaks[0]);
    printPeak(labels[1], n, peaks[1]);
    std::printf("  above start-up %.1f MB, %.0f bytes a file; goal %.0f bytes a file "
                "(%.0f MB for %d): %s\n",
                above / (1024.0 * 1024.0), perFile, kGoalBytesPerFile,
                kGoalBytesPerFile * n / (1024.0 * 1024.0), n,
                perFile <= kGoalBytesPerFile ? "met" : "NOT met");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int listed = args.size() > 1 ? args[1].toInt() : 1'000'000;
    const int real = args.size() > 2 ? args[2].toInt() : 20'000;
    const QString work =
        args.size() > 3 ? args[3] : QDir::tempPath() + QStringLiteral("/brindlewick-memory-bench");
    if (!QDir().mkpath(work))
        return 1;
    std::printf("Peak resident memory of %s, by files listed\n",
                BRINDLEWICK_PROGRAM_DIR "/brindlewick");
    if (listed > 0) {
        QStringList files;
        files.reserve(listed);
        const QString missing = work + QStringLiteral("/missing/holiday-pictures");
        for (int i = 0; i < listed; ++i)
            files << numberedName(missing, i);
        if (!measure("listed", work, files))
            return 1;
    }
    if (real > 0) {
        QStringList files;
        if (!makeRealFiles(work + QStringLiteral("/real"), real, &files)) {
            std::fprintf(stderr, "Could not make the real files\n");
            return 1;
        }
        if (!measure("real", work, files))
            return 1;
    }
    return 0;
}
