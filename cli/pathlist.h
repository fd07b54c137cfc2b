#pragma once

#include "filelist/folderwalk.h"

#include <QString>
#include <QStringList>

#include <functional>

// Where the command line's rows come from: paths named as arguments or in a
// list, each file as it is, each folder walked.
namespace bw {

// The paths of a list, one a line, or each ending with NUL (as find -print0
// writes them); "-" reads standard input, as a stream. Empty lines are
// skipped, a carriage return before a line break is dropped (a list written on
// Windows); paths keep their exact bytes. False with the reason: the system's,
// or the line that is longer than 64 KiB, holds a NUL, is an empty entry of a
// NUL-separated list, or lies beyond the millionth.
bool readPathList(const QString& file, bool nullSeparated, QStringList* paths, QString* why);

// The rows of the run, in the order named: each folder's files as the folder
// walk lists them, each file as it is. Folders that could not be read go to
// `unreadable`.
QStringList collectRows(const QStringList& paths, const WalkOptions& walk, QStringList* unreadable);
// The same, handed over a folder at a time, for lists too long to keep.
void forEachRow(const QStringList& paths, const WalkOptions& walk, QStringList* unreadable,
                const std::function<void(const QStringList& rows)>& sink,
                const bool* stop = nullptr); // set by the sink: no more folders

} // namespace bw
