#pragma once

#include "tagwrite/batchrun.h"

#include <QList>
#include <QString>
#include <QStringList>

// The command line's options, read and checked; nothing here runs.
namespace bw {

struct TagOption;

enum CommandLineExit { kAllWritten = 0, kSomeFailed = 1, kUsageError = 2 };

struct CommandLineOptions {
    const TagOption* tag = nullptr; // the first --tag; null when only --set names tags
    QString value;
    // The other --tag pairs by their keys, and every --set by ExifTool's
    // name, in the order given.
    QList<TagAssignment> moreTags;
    QString output;
    QString extension; // from folders only files with it, when hasExtension
    bool hasExtension = false;
    int sessions = 0; // 0: the default
    bool dryRun = false;
    bool keepDates = false;
    QString report;    // a JSON Lines file; "-" for standard output; empty for none
    QStringList filesFrom; // lists of paths, read in order; "-" for standard input
    bool nullSeparated = false;
    QStringList paths; // the arguments, first
    QString keepFoldersBase; // copies keep their paths under it; empty: flat
    bool quiet = false;      // only failures and the last line
    bool skipExisting = false; // an output name that holds a file: skipped, not failed
};

// True when there is a run to do. Otherwise *exitCode says how it ended:
// --help, --version or --list-tags printed, or a usage error said.
bool parseCommandLine(const QStringList& arguments, CommandLineOptions* options, int* exitCode);

// The tags the run writes, as given: the first --tag's label, then the others.
QStringList tagNames(const CommandLineOptions& options);

// Says what is wrong and how to get help; answers kUsageError.
int usageError(const QString& what);

} // namespace bw
