#pragma once

#include <QByteArray>
#include <QString>

// What ExifTool said about one file, and whether that means the file was written.
namespace bw {

struct ToolReply {
    QByteArray out;  // standard output of the command, without our marker
    QByteArray err;  // standard error of the command, without our marker
    int status = -1; // ExifTool's status, or the exit code of a process of its own
    QString failure; // set when no answer came: a crash, a time-out, a failed start
};

struct FileOutcome {
    bool written = false;
    QString reason; // ExifTool's own words when not written
    // ExifTool made an unchanged copy ("1 image files copied"): the value
    // was not written, and the copy should not stand for a written file.
    bool copiedUnchanged = false;
};

// Written only when ExifTool reports "1 image files created" with no error.
// "copied" means the tag was not written: that is what was asked only when
// the value is empty (removing a tag the file did not have) and nothing was
// said against it. A copy with a warning (a value it could not write), one
// without (a kind of file that cannot hold the tag), "already exists",
// unreadable sources and every missing answer are failures.
FileOutcome judgeReply(const ToolReply& reply, bool valueIsEmpty);

} // namespace bw
