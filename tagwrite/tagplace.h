#pragma once

#include "tagwrite/exifread.h"

#include <QString>

// Where ExifTool writes a tag in each kind of file: as EXIF where the kind
// holds it, else a PNG's text or time chunk or a GIF's XMP. The copy is
// checked there and nowhere else, so a namesake elsewhere never passes for it.
namespace bw {

struct TagOption;

enum class TagPlace {
    Exif,    // IFD0 or the EXIF sub-IFD, as the tag table says
    PngText, // a tEXt or iTXt chunk of the tag's keyword
    PngTime, // the tIME chunk
    Xmp,     // the XMP group the tag table names for a GIF
    Nowhere, // ExifTool copies such a file without the tag
};

TagPlace placeOf(const TagOption& tag, exifread::Kind kind);

// The text the place holds for the value, as ExifTool stores it there: a
// date loses its fractions and zone in EXIF and tIME, and takes the form
// "2013-11-07T14:30:00+01:00" in a PNG text chunk.
QString textAt(TagPlace place, const TagOption& tag, const QString& value);

// "IFD0:Make", "XMP-tiff:Make": the name ExifTool's -X output gives the tag
// in that place, for kinds read back by ExifTool.
QString readBackName(const TagOption& tag, TagPlace place);

// The kind a read-back reports as File:FileType ("GIF", "PDF" ...), as far
// as the place of a tag depends on it.
exifread::Kind kindOfFileType(const QString& fileType);

} // namespace bw
