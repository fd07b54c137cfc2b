#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What each listed file becomes: its source and output paths, the staging
// name ExifTool writes it under, and how the file must travel.
namespace bw {

struct TagOption;

struct WriteJob {
    int index = 0;  // position in the list, from 0
    QString source; // absolute, as listed otherwise
    QString output; // absolute: output folder + separator + the source's file name
    // Equal for outputs that a file system may take for one file: the same
    // path in any letter case.
    QString groupKey;
    // A path with a line break cannot travel as a line of a session's stream.
    bool ownProcess = false;
};

struct WritePlan {
    QList<WriteJob> jobs;
    QString outputDirectory; // absolute, the folder part of every output path
    // Set when the output folder itself holds "%": ExifTool then runs in it
    // and gets relative output names.
    QString workingDirectory;
};

// The plan for the rows in list order, with outputs joined as the path module does.
WritePlan planWrite(const QStringList& rows, const QString& outputFolder);

// A fresh name beside the output, which ExifTool writes and the run renames
// to the output once the file is written, so that an unfinished copy never
// stands under the output's name. It holds no "%", which ExifTool would
// expand ("%d", "%f" ...) with no way to escape it.
QString stagingPath(const WritePlan& plan, const WriteJob& job);

// What follows "-o": the staging path, relative to the working directory
// when the plan has one.
QString outputArgument(const WritePlan& plan, const QString& stagingPath);

// The arguments of one file: -o OUTPUT -TAG=VALUE SOURCE, the value encoded
// for -E (which exiftoolargs::commonArguments() supplies).
QStringList writeArguments(const QString& outputArgument, const TagOption& tag,
                           const QString& value, const QString& source);

// The default time limit for a source of this size: far beyond honest work.
int defaultTimeLimitMs(qint64 sourceBytes);

} // namespace bw
