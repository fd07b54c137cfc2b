#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What each listed file becomes: its source and output paths, the name its
// copy has in the staging folder, and how the file must travel.
namespace bw {

struct TagOption;

struct WriteJob {
    int index = 0;  // position in the list, from 0
    QString source; // absolute, as listed otherwise
    // absolute: output folder + separator + the source's file name, or with
    // kept folders, its path under their base
    QString output;
    QString name;   // the source's file name
    // What the copy is called in the staging folder: its name, or, for a
    // name with "%" (which ExifTool would expand as a format code), one of
    // our own, which then travels alone with its own -o.
    QString stagedName;
    bool alone = false;
    // Equal for outputs that a file system may take for one file: the same
    // path in any letter case.
    QString groupKey;
    // A path with a line break cannot travel as a line of a session's stream.
    bool ownProcess = false;
    // Why the file cannot be written at all (a source outside the kept
    // folders' base); empty when it can.
    QString refusal;
};

struct WritePlan {
    QList<WriteJob> jobs;
    QString outputDirectory; // absolute, the folder part of every output path
};

// The plan for the rows in list order, with outputs joined as the path module
// does. With a base folder, each output keeps the source's path under it
// (folders made as the copy takes its name); a source outside it is refused.
WritePlan planWrite(const QStringList& rows, const QString& outputFolder,
                    const QString& keepFoldersBase = {});

// What planWrite() makes of paths, one at a time, for lists too long to
// plan: a path made absolute against `currentFolder`, and the folder part of
// every output path (with its separator). An output path is that folder
// followed by the row's file name.
QString absolutePath(const QString& path, const QString& currentFolder);
QString outputDirectoryOf(const QString& outputFolder, const QString& currentFolder);

// What follows -o: the staging folder relative to the output folder, where
// ExifTool runs, so that a "%" in the output folder's path is never expanded;
// for a job that travels alone, its staged name too.
QString outputArgument(const QString& stagingName, const WriteJob* alone = nullptr);

// The arguments of one command: the common ones, -o, -TAG=VALUE with the
// value encoded for -E, -P when the copies keep their sources' dates, and
// the sources.
QStringList writeArguments(const QString& outputArgument, const TagOption& tag,
                           const QString& value, bool keepDates, const QStringList& sources);

// The default time limit for a source of this size: far beyond honest work.
int defaultTimeLimitMs(qint64 sourceBytes);

} // namespace bw
