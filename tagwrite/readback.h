#pragma once

#include "tagwrite/exifread.h"
#include "tagwrite/tagset.h"

#include <QByteArray>
#include <QStringList>

#include <map>
#include <vector>

// Asking ExifTool what a copy holds, for the tags and kinds of file the own
// reader cannot read: many copies in one command, each one's answer told apart.
namespace bw {

struct TagOption;
enum class TagPlace;

// -X -b for the tags of `mask`, and each copy's file type. A tag known by
// ExifTool's name only is asked as printed and as stored ("-GPSLatitude#"):
// a value may be typed either way ("45.5", "Rotate 90 CW").
QStringList readBackArguments(const TagSet& tags, TagMask mask, const QStringList& copies);

struct ReadBack {
    exifread::Kind kind = exifread::Kind::Other; // as far as a tag's place depends on it
    // By ExifTool's "group:name"; a tag known by ExifTool's name only comes
    // twice, as ExifTool prints it and as stored (its "#" form).
    std::multimap<QString, QByteArray> values;
};

// What ExifTool printed of each copy, in the order given. Empty when the
// answer does not hold one entry for each of the `copies`.
std::vector<ReadBack> readBackValues(QByteArray printed, qsizetype copies);

// The tag's value in the copy where it counts: for a row of the table, in
// its place for the copy's kind (*place says which); for ExifTool's name,
// in any group the name allows ("XMP" holds "XMP-dc"), the first that holds
// the value asked for. Null when none holds the tag.
const QByteArray* readBackValue(const ReadBack& read, const WrittenTag& tag, TagPlace* place);

} // namespace bw
