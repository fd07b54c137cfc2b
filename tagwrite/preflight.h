#pragma once

#include <QString>

// What a run needs before it starts, checked the same way for the window
// and the command line: a value the tag can hold, ExifTool found, and the
// output folder made and able to take files. The messages say what is wrong;
// each front end adds what to do there.
namespace bw {

struct BatchRequest;
struct TagOption;
struct WriteJob;

struct Preflight {
    enum class Problem { None, UnknownTag, BadValue, ToolMissing, FolderUnusable };
    Problem problem = Problem::None;
    QString message;
    QString program; // ExifTool, when found

    bool ok() const { return problem == Problem::None; }
};

// Checks in that order and stops at the first problem. Makes the output folder.
Preflight preflight(const BatchRequest& request, const QString& programFolder);

// What a dry run foresees of one file, without ExifTool: the reason the run
// would fail it before asking ExifTool (a source missing, unreadable or not a
// file, an output name taken, a path the system cannot take); empty otherwise.
QString predictedProblem(const WriteJob& job);
// Why the run could not make or write into this folder; empty when it could.
QString folderProblem(const QString& folder);

// Why the tag cannot take the value; empty when it can. An empty value is
// always fine: it removes the tag.
QString valueProblem(const TagOption& tag, const QString& value);

// "YYYY:MM:DD HH:MM:SS" of a real date and time, optionally with fractions of
// a second and a time zone, as ExifTool takes them.
bool isExifDate(const QString& value);

} // namespace bw
