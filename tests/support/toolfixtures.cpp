#include "tests/support/toolfixtures.h"

#include "tagwrite/copycheck.h"
#include "tagwrite/stagingfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace bw::test {

namespace {

// The Perl tool gathers stdin lines as arguments until -execute<N>. A batch holding -ver answers
// with a version line. Any other batch writes each absolute source path into the -o folder as that
// folder plus the base name, so the -o value needs its trailing slash. It prints a ======== header
// per file, then {post<N> 0} on standard error and the count and {ready<N>} on standard output. A
// False line after -stay_open ends it.
const char kFakeTool[] = R"PERL(#!/usr/bin/perl
# Speaks ExifTool's stay_open protocol and writes with ExifTool's own library.
use strict;
use warnings;
use File::Basename;
use File::Copy;
use IO::Handle;
use Image::ExifTool;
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
        if (grep { $_ eq '-ver' } @args) {
            print "12.57\n{ready$n}\n";
            @args = ();
            next;
        }
        my ($dir) = map { $args[$_ + 1] } grep { $args[$_] eq '-o' } 0 .. $#args;
        my ($tag, $value) = map { /^-(\w+)=(.*)$/s ? ($1, $2) : () } @args;
        my @sources = grep { m{^/} } @args;
        my $k = 0;
        my $created = 0;
        for my $src (@sources) {
            ++$k;
            my $name = basename($src);
            my $out = "$dir$name";
            print "======== $src [$k/" . scalar(@sources) . "]\n";
            if ($name =~ /half/) {
                open(my $in, '<:raw', $src) or die;
                my $bytes = do { local $/; <$in> };
                open(my $part, '>:raw', $out) or die;
                print $part substr($bytes, 0, length($bytes) / 2);
                close $part;
            }
            kill 'KILL', $$ if $name =~ /crash/;
            select(undef, undef, undef, 0.4) if $name =~ /pause/;
            sleep 1000 if $name =~ /hang/;
            select(undef, undef, undef, 0.05) while $name =~ /wait/ && !-e "$src.go";
            if ($name =~ /flood/) {
                print(('x' x 1000) . "\n") while 1;
            }
            if ($name =~ /clash/) {
                open(my $other, '>', $name) or die;
                print $other "another program's file";
                close $other;
            }
            unlink $out;
            my $et = Image::ExifTool->new;
            $et->Options(Escape => 'HTML');
            # As ExifTool's "-TAG=": an empty value removes the tag.
            $et->SetNewValue($tag, length $value ? $value : undef);
            if ($et->WriteInfo($src, $out) == 1) {
                ++$created;
            } else {
                print STDERR "Error: " . ($et->GetValue('Error') // 'failed') . " - $src\n";
            }
        }
        print STDERR "{post$n 0}\n";
        if (grep { /slow/ } @sources) {
            print "    $created image files created\n{rea";
            select(undef, undef, undef, 0.3);
            print "dy$n}\n";
        } else {
            print "    $created image files created\n{ready$n}\n";
        }
        @args = ();
    } elsif ($line eq 'False' && @args && $args[-1] eq '-stay_open') {
        exit 0;
    } else {
        push @args, $line;
    }
}
)PERL";

} // namespace

bool writeGif(const QString& path)
{
    return writeFile(path, QByteArray::fromHex("47494638396101000100800000000000ffffff2c0000000001"
                                               "0001000002024401003b"));
}

bool writeJpeg(const QString& path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // The format is given explicitly, so the path's suffix does not matter; the quality is 90.
    return image.save(path, "JPG", 90);
}

bool writePhoto(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run, and noise keeps the JPEG from compressing
    // small. The top byte is set so that every pixel is opaque, as Format_RGB32 expects.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    if (!image.save(path, "JPG", 90))
        return false;
    int status = -1;
    // ExifTool writes the camera tags in place, so the photo needs ExifTool on the PATH.
    runExifTool({"-overwrite_original", "-Make=Test Camera", "-Model=T1", path}, &status);
    return status == 0;
}

bool writeJpegThatMakesExifToolWarn(const QString& path)
{
    if (!writeJpeg(path))
        return false;
    const QByteArray plain = readBytes(path);
    // IFD0 with Model (0x0110) before Make (0x010f).
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                          "0002"
                                          "011000020000000400000000"
                                          "010f00020000000400000000"
                                          "00000000");
    tiff.replace(18, 4, QByteArray("M1\0\0", 4));
    tiff.replace(30, 4, QByteArray("Mk\0\0", 4));
    QByteArray app1 = QByteArray::fromHex("ffe1");
    // The segment length counts its own two bytes, the six-byte Exif header and the TIFF block; it
    // is stored high byte first.
    const int length = 2 + 6 + int(tiff.size());
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += QByteArray("Exif\0\0", 6) + tiff;
    // The APP1 segment goes right after the first two bytes, the JPEG start-of-image marker, ahead
    // of everything the encoder wrote.
    return writeFile(path, plain.left(2) + app1 + plain.mid(2));
}

QString exifTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

QByteArray runExifTool(const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(exifTool(), arguments);
    // Waits 30 seconds at most; only standard output is returned, not standard error.
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

QJsonObject readTags(const QString& file, const QStringList& tags)
{
    // With -b, a value that is not valid UTF-8 comes as "base64:...".
    QStringList arguments{QStringLiteral("-j"), QStringLiteral("-b")};
    for (const QString& tag : tags)
        arguments << QLatin1Char('-') + tag;
    arguments << file;
    // -j prints a JSON array with one object per file; an answer that is empty or not JSON gives
    // an empty object.
    const QJsonArray array = QJsonDocument::fromJson(runExifTool(arguments)).array();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

QString readTag(const QString& file, const QString& tag)
{
    const QJsonValue value = readTags(file, {tag}).value(tag);
    // Numbers arrive as JSON numbers and are turned into text, so 3.0 becomes "3".
    if (value.isDouble())
        return QString::number(value.toDouble());
    const QString text = value.toString();
    if (text.startsWith(QLatin1String("base64:")))
        return decodeLenientUtf8(QByteArray::fromBase64(text.mid(7).toLatin1()));
    return text;
}

RunRecord runBatch(const BatchRequest& request, BatchOptions options, int timeoutMs,
                   const std::function<void(BatchRun&, const FileResult&)>& onFile)
{
    if (options.program.isEmpty())
        options.program = exifTool();
    RunRecord record;
    BatchRun run(options);
    // The connections are made before start(), so results and progress emitted during start()
    // itself are recorded too.
    QObject::connect(&run, &BatchRun::fileFinished, [&](const FileResult& result) {
        record.results << result;
        if (onFile)
            onFile(run, result);
    });
    QObject::connect(&run, &BatchRun::progress,
                     [&record](int finished, int) { record.progress << finished; });
    bool ended = false;
    // ended covers a finished signal emitted inside start(); otherwise the spy would wait out the
    // whole timeout for a signal that had already come.
    QObject::connect(&run, &BatchRun::finished, [&](const BatchSummary& summary) {
        ended = true;
        record.check = summary.check;
        // A refused run made nothing: it never ran.
        if (!summary.check.ok())
            return;
        record.summary = summary;
        record.finished = true;
    });
    QSignalSpy spy(&run, &BatchRun::finished);
    // A start refused outright is recorded as the Busy problem, and finished stays false.
    if (!run.start(request))
        record.check.problem = Preflight::Problem::Busy;
    else if (!ended)
        spy.wait(timeoutMs);
    // When the timeout passes first, finished is still false.
    return record;
}

QStringList folderEntries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool writeFakeExifTool(const QString& path)
{
    // The owner's execute bit is added to the permissions the new file already has.
    return writeFile(path, kFakeTool) &&
           QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

QList<qint64> fakeToolPids(const QString& path)
{
    QList<qint64> pids;
    // The file holds one pid per line, as the fake tool appends them; blank pieces, such as the
    // one after the last newline, are skipped.
    for (const QByteArray& line : readBytes(path + ".pids").split('\n')) {
        if (!line.isEmpty())
            pids << line.toLongLong();
    }
    return pids;
}

QStringList stagedCopies(const QString& outputFolder)
{
    QStringList copies;
    for (const QString& name : folderEntries(outputFolder)) {
        const QString path = outputFolder + '/' + name;
        // Only folders whose names start with .brindlewick- count as staging folders, and the
        // run's marker inside them is not listed.
        if (name.startsWith(".brindlewick-") && QFileInfo(path).isDir()) {
            for (const QString& copy : folderEntries(path)) {
                if (copy != "%brindlewick-run") // the run's own marker
                    copies << path + '/' + copy;
            }
        }
    }
    return copies;
}

bool leaveStagingOfAKilledRun(const QString& outputFolder, const QStringList& copies)
{
#ifdef Q_OS_UNIX
    QDir().mkpath(outputFolder);
    // The child makes the staging folder and leaves by _exit, so neither the released
    // StagingFolder's destructor nor any other cleanup runs; the parent only waits for it.
    const pid_t child = ::fork();
    if (child == 0) {
        // Ends without a destructor, as a killed run would.
        QString why;
        const StagingFolder* staging = StagingFolder::create(outputFolder, &why).release();
        for (const QString& copy : copies) {
            // A null staging folder or any failed write ends the child with status 1.
            if (!staging || !writeFile(staging->path() + '/' + copy, "half a copy"))
                ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    // status is 0 only for a normal exit with code 0.
    return child > 0 && ::waitpid(child, &status, 0) == child && status == 0;
#else
    Q_UNUSED(outputFolder)
    Q_UNUSED(copies)
    return false;
#endif
}

bool processGone(qint64 pid)
{
    // The state follows the name in parentheses: "pid (name) S ...".
    const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    // The last ')' is used because the process name may itself contain parentheses; the state
    // letter sits two bytes later, past the space.
    const qsizetype close = stat.lastIndexOf(')');
    // An empty or unreadable stat counts as gone, and so does state Z.
    return stat.isEmpty() || (close > 0 && stat.mid(close + 2, 1) == "Z");
}

} // namespace bw::test
