#pragma once

#include "tagwrite/batchrun.h"
#include "tests/support/files.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

// Real files and the real ExifTool for the tests of the tag writing.
namespace bw::test {

// Saves a real JPEG picture; false when it could not be written.
bool writeJpeg(const QString& path, QSize size = {32, 24}, QColor color = Qt::darkCyan);
// A one-pixel GIF: no EXIF, its tags go to XMP.
bool writeGif(const QString& path);
// A JPEG that compresses like a photo (about 100 KB at 400 x 300), with a
// camera's make in its EXIF.
bool writePhoto(const QString& path, QSize size = {400, 300});
// A JPEG whose EXIF lists its entries out of order: ExifTool writes it, and warns.
bool writeJpegThatMakesExifToolWarn(const QString& path);

// ExifTool on the PATH; empty when missing.
QString exifTool();
// Runs ExifTool to its end (tests only); its standard output.
QByteArray runExifTool(const QStringList& arguments, int* exitCode = nullptr);
// The tags of one file as `exiftool -j -b` reports them.
QJsonObject readTags(const QString& file, const QStringList& tags);
// One tag's value as text, decoded as above when ExifTool gave it as base64.
QString readTag(const QString& file, const QString& tag);

// Runs the batch to its end and answers its summary, with every file result.
struct RunRecord {
    BatchSummary summary;
    QList<FileResult> results; // in the order they finished
    QList<int> progress;       // files finished, as reported
    bool finished = false;
    Preflight check; // what the checks found; the run went only when it is ok
};
// `onFile`, when given, is called for each file result as it comes.
RunRecord runBatch(const BatchRequest& request, BatchOptions options = {}, int timeoutMs = 30000,
                   const std::function<void(BatchRun&, const FileResult&)>& onFile = {});

// The names in a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);

// A stand-in for ExifTool that speaks its stay_open protocol and writes the
// tag with ExifTool's own library, to inject faults the real one cannot
// produce on demand. By the source's file name: "half" first writes half of
// the copy, "crash" then kills the tool, "hang" stops it answering, "pause"
// takes 0.4 seconds over it, "wait" waits for a file <source>.go, "flood"
// prints without end; "clash" puts another file under the output's real name
// before writing; "slow" splits the answer into pieces. Each start appends
// its process id to <path>.pids.
bool writeFakeExifTool(const QString& path);
QList<qint64> fakeToolPids(const QString& path);
// The copies in the staging folders of an output folder: being written.
QStringList stagedCopies(const QString& outputFolder);
// Leaves in the output folder what a run killed while writing `copies`
// leaves: its staging folder and lock file. False when they could not be made.
bool leaveStagingOfAKilledRun(const QString& outputFolder, const QStringList& copies);
// True once the process has ended (a zombie not yet reaped counts as ended).
bool processGone(qint64 pid);

} // namespace bw::test
