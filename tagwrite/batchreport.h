#pragma once

#include "tagwrite/batchrun.h"

#include <QString>

// The words with which a run reports its end, in the window and on the command line.
namespace bw {

// "Done." when every file was written; otherwise "Done." with the counts, or
// "Stopped." with the counts and the files not started.
QString summaryMessage(const BatchSummary& summary);

// Every failed file with ExifTool's reason, for the message's details.
QString failureDetails(const BatchSummary& summary);

// One line for a failed file: "<source>: <reason>", line breaks shown as " | ".
QString failureLine(const FileResult& result);

// "N written, M failed" (and ", K not started" after a stop).
QString countsLine(const BatchSummary& summary);

} // namespace bw
