#pragma once

#include "tagwrite/tagset.h"

#include <QString>

#include <memory>

// What a run needs before it starts: a value the tag can hold, ExifTool
// found, and the output folder made and able to take files. BatchRun::start
// checks them, so the window and the command line check them the same way.
// The messages say what is wrong; each front end adds what to do there.
namespace bw {

class StagingFolder;
struct BatchRequest;
struct TagOption;
struct WriteJob;

struct Preflight {
    enum class Problem { None, Busy, UnknownTag, BadValue, ToolMissing, FolderUnusable };
    Problem problem = Problem::None;
    QString message;
    QString program; // ExifTool, when found
    TagSet tags = {}; // what the run writes, once the tags are known

    bool ok() const { return problem == Problem::None; }
};

// The checks that make nothing, in order, stopping at the first problem: a
// tag of that label, a value it can hold, and ExifTool: `program` as given,
// or when empty, found beside `programFolder` or on the PATH.
Preflight checkRequest(const BatchRequest& request, const QString& program,
                       const QString& programFolder);

// Makes the output folder, removes what ended runs left in it, and makes the
// run's staging folder, tried with a file. Nothing, and *problem says why,
// when the folder cannot take the copies.
std::unique_ptr<StagingFolder> prepareOutputFolder(const QString& folder, int* leftoversRemoved,
                                                   QString* problem);

// Why the run could not make or write into this folder; empty when it could.
QString folderProblem(const QString& folder);

// Why no tag can take the value (not UTF-8, a NUL); empty when it is text.
QString textProblem(const QString& value);

// Why the tag cannot take the value; empty when it can. An empty value is
// always fine: it removes the tag.
QString valueProblem(const TagOption& tag, const QString& value);

// "YYYY:MM:DD HH:MM:SS" of a real date and time, optionally with fractions of
// a second and a time zone, as ExifTool takes them.
bool isExifDate(const QString& value);

} // namespace bw
