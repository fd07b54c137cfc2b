#pragma once

#include "tagwrite/batchrun.h"

#include <QString>

// The words with which a run reports its end, in the window and on the command line.
namespace bw {

// "Done." when every file was written; otherwise the counts ("3 written, 2 failed."), or
// "Stopped." with the counts and the files not started, or why the run
// stopped itself. Copies written with ExifTool's warnings and unfinished
// copies of earlier runs removed are mentioned.
QString summaryMessage(const BatchSummary& summary);

// Every failed file with its reason, then every file written with ExifTool's
// warnings, for the message's details.
QString runDetails(const BatchSummary& summary);

// One line for a file: "<source>: <text>", line breaks shown as " | ".
QString fileLine(const QString& source, const QString& text);

// "N written, M failed" (and ", S skipped" when any were skipped, and
// ", K not started" when any were not started).
QString countsLine(const BatchSummary& summary);

} // namespace bw
