#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

class QIODevice;

// A small reader for just where the thirteen tags live: IFD0 and the EXIF
// sub-IFD, in a JPEG's APP1 segment, a TIFF (and the camera formats built on
// it), a PNG's eXIf chunk, a WebP's EXIF chunk, the `Exif` item of a HEIF
// file (HEIC, AVIF), the `Exif` box of a JPEG XL container and the EXIF
// `uuid` box of a JPEG 2000 file. It only
// reads, and only what it needs: the leading segments of a JPEG, the
// directories of a TIFF. It compares exact bytes, where ExifTool's own reader
// drops trailing spaces and splits characters beyond U+FFFF. Files are
// untrusted: every walk is bounded in steps as well as in bytes.
namespace bw::exifread {

enum class Kind { Empty, Jpeg, Tiff, Png, WebP, Heif, Jxl, Jp2, Gif, Other };

// What the leading bytes say the file is.
Kind kindOf(const QByteArray& head);
// Enough leading bytes for kindOf() and sameKind().
inline constexpr int kHeadBytes = 16;
// True when both heads carry the same signature: the same kind of file.
bool sameKind(const QByteArray& sourceHead, const QByteArray& copyHead);

struct Exif {
    bool readable = true;  // false: the structure could not be followed
    int segments = 0;      // JPEG: how many APP1 segments hold EXIF
    QByteArray tiff;       // the EXIF (TIFF) block, all its segments joined
    qint64 imageBytes = 0; // JPEG: the bytes from the image data on
    bool isFile = false;   // a TIFF file is its own block (not loaded)
    // The reader gave up without a verdict (a layout it does not follow, or
    // more steps than a real file takes): ExifTool must read it back.
    bool askTool = false;
};

// Reads a file's EXIF block, the way its kind holds it.
Exif readExif(QIODevice& file, Kind kind);

enum class Where { Ifd0, ExifIfd };

struct TagValue {
    bool readable = true;            // false: the directories could not be followed
    std::optional<QByteArray> bytes; // the value's stored bytes; none when absent
};

// The stored bytes of one tag. For a TIFF file the block is the file itself,
// read through `file`; otherwise `exif.tiff`.
TagValue findTag(const Exif& exif, QIODevice* file, quint16 tag, Where where);

} // namespace bw::exifread
