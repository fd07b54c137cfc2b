#pragma once

#include "frame/fileops.h"
#include "tagwrite/writeplan.h"

#include <QString>

// What a run asks of each listed file before ExifTool is given it, and the
// dry run of each file it lists: the same look and the same questions, so
// that the dry run foresees what the run does.
namespace bw {

// One look at each name: the source opened once, the output's entry itself.
struct FileLook {
    fileops::Examined source;
    fileops::Status output; // links not followed
};
FileLook lookAt(const WriteJob& job);

// Why the file is refused before ExifTool is asked (a source outside the
// kept folders, missing, unreadable, not a regular file, an output name
// taken); empty when it goes to ExifTool.
QString refusalBeforeWriting(const WriteJob& job, const FileLook& look);

// The output name holds a file (or a link to one) from before: a resumed
// run skips the file.
bool outputHoldsFile(const WriteJob& job, const FileLook& look);

// How many of the rows' output names in the (flat) output folder hold a
// file: what a rerun after a stop would skip.
qsizetype outputsHeld(const QStringList& rows, const QString& outputFolder);

} // namespace bw
