#pragma once

#include "tagwrite/tagset.h"

#include <QString>

// Whether ExifTool's copy may take its real name: the same kind of file as
// its source, its EXIF in one standard segment, and each tag holding exactly
// the value asked for (or gone, for an empty value) where ExifTool writes it
// in that kind of file (tagplace.h).
namespace bw {

struct TagOption;
enum class TagPlace;

struct CopyVerdict {
    enum class Result {
        Good,
        Bad,
        // Nothing bad found, but ExifTool must read back the tags of askTags.
        AskExifTool,
    };
    Result result = Result::Bad;
    QString reason;          // why not, when bad
    bool tagMissing = false; // bad because the tag is simply not there
    int tag = -1;            // which tag did not hold, when bad because of one
    TagMask askTags = 0;
};

CopyVerdict checkCopy(const QString& source, const QString& copy, const TagSet& tags);
// The same for one tag of the table.
CopyVerdict checkCopy(const QString& source, const QString& copy, const TagOption& tag,
                      const QString& value);

// ExifTool prints a character beyond U+FFFF of a UTF-16 field as two
// surrogates, each UTF-8 encoded on its own; this decodes such text.
QString decodeLenientUtf8(const QByteArray& bytes);

// Compares ExifTool's own reading of the tag where it was written with the
// value, allowing for what its reader changes: an EXIF text's trailing white
// space dropped, characters beyond U+FFFF split. `readBack` is what
// `exiftool -b` printed; null when it found no tag.
CopyVerdict judgeReadBack(const TagOption& tag, TagPlace place, const QString& value,
                          const QByteArray* readBack);
// The same for a tag known by ExifTool's name only, found in that place:
// compared as printed, but for an EXIF text's trailing white space.
CopyVerdict judgeReadBack(TagPlace place, const QString& value, const QByteArray* readBack);

} // namespace bw
