#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

// The EXIF reader's part for the PNG chunks ExifTool writes some tags to
// instead of the EXIF: text chunks (tEXt, iTXt) and the time chunk (tIME).
// Bounded in steps as in bytes, as the rest of the reader.
namespace bw::exifread::png {

struct Found {
    bool readable = true; // false: the chunks could not be followed
    // A compressed text, or the keyword twice: which one counts is ExifTool's to say.
    bool askTool = false;
    std::optional<QString> text; // none when the file holds no such chunk
};

// The text of the chunk with this keyword, decoded as its kind says: tEXt
// Latin-1, iTXt UTF-8.
Found findText(QIODevice& file, QByteArrayView keyword);

// The tIME chunk as "YYYY:MM:DD HH:MM:SS".
Found findTime(QIODevice& file);

} // namespace bw::exifread::png
