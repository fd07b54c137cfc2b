/*
 * Tells a file's kind from its first bytes, gathers its EXIF as one TIFF block from the container,
 * and finds one tag's raw bytes in IFD0 or the EXIF sub-IFD. readExif walks JPEG segments, PNG
 * chunks or WebP chunks, keeping the TIFF bytes, counting the blocks that held EXIF and, for JPEG,
 * measuring the image data; a TIFF file is its own block, and the ISO-box kinds go to boxes.
 * findTag wraps either the gathered bytes or the file in a Block and follows offsets with a Reader
 * in the block's byte order. Fixed limits on counts and sizes turn a malformed file into
 * unreadable or askTool rather than a huge read.
 */
#include "tagwrite/exifread.h"

#include "tagwrite/isoboxes.h"

#include <QIODevice>
#include <QtEndian>

namespace bw::exifread {

namespace {

constexpr qint64 kMaxSegment = 65535;
constexpr int kMaxEntries = 4096;      // a directory holding more is not a real one
constexpr qint64 kMaxValue = 16 << 20; // no value of the thirteen tags is larger
constexpr qint64 kMaxChunk = 64 << 20; // an EXIF chunk larger than this is not read
constexpr int kMaxChunks = 65536;      // PNG and WebP chunks walked before giving up
constexpr int kMaxSegments = 10000;    // JPEG segments before the image data

using boxes::readAt;

// Too short a buffer gives false rather than a read past its end: a 10-byte head tested for "WEBP"
// at 8 needs 12 bytes, so it fails.
bool startsWith(const QByteArray& bytes, QByteArrayView prefix, qsizetype at = 0)
{
    return bytes.size() >= at + prefix.size() &&
           QByteArrayView(bytes).sliced(at, prefix.size()) == prefix;
}

// Random access to a TIFF block: in memory, or the file itself.
class Block {
public:
    // Only a pointer is kept: the bytes or the device must outlive the Block.
    Block(const QByteArray& bytes) : m_bytes(&bytes) {}
    Block(QIODevice& file) : m_file(&file) {}

    // In memory, a range past the end fails instead of giving fewer bytes, so every caller may
    // index what it asked for.
    bool read(qint64 offset, qint64 length, QByteArray* out) const
    {
        if (m_file)
            return readAt(*m_file, offset, length, out);
        if (offset < 0 || length < 0 || offset + length > m_bytes->size())
            return false;
        *out = m_bytes->mid(offset, length);
        return true;
    }

private:
    const QByteArray* m_bytes = nullptr;
    QIODevice* m_file = nullptr;
};

// Bytes in one element of each TIFF field type; any other type gives 0, which lookup takes as an
// unreadable directory.
int typeSize(quint16 type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

// u16 and u32 do no bounds checks: callers read at least the bytes they index first, through
// Block::read.
struct Reader {
    const Block& block;
    bool little = true;

    quint16 u16(const QByteArray& b, qsizetype at) const
    {
        const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(const QByteArray& b, qsizetype at) const
    {
        const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    // One directory's entry for the tag: false when the directory cannot be read.
    bool lookup(quint32 ifd, quint16 wanted, std::optional<QByteArray>* value) const
    {
        QByteArray count;
        if (!block.read(ifd, 2, &count))
            return false;
        const int entries = u16(count, 0);
        if (entries > kMaxEntries)
            return false;
        QByteArray table;
        // Each entry is 12 bytes: tag, type, count and a value or offset; 5 entries read 60 bytes
        // from ifd + 2.
        if (!block.read(qint64(ifd) + 2, qint64(entries) * 12, &table))
            return false;
        for (int i = 0; i < entries; ++i) {
            const qsizetype at = qsizetype(i) * 12;
            if (u16(table, at) != wanted)
                continue;
            const quint16 type = u16(table, at + 2);
            // For ASCII (type 2) with a count of 20 this is 20 bytes, more than the 4 the entry
            // holds, so it is read at the offset in the entry's last 4 bytes.
            const qint64 size = qint64(typeSize(type)) * u32(table, at + 4);
            if (typeSize(type) == 0 || size > kMaxValue)
                return false;
            if (size <= 4) {
                *value = table.mid(at + 8, size);
                return true;
            }
            QByteArray bytes;
            // Offsets count from the start of the TIFF block, where its header lies.
            if (!block.read(u32(table, at + 8), size, &bytes))
                return false;
            *value = bytes;
            return true;
        }
        // A readable directory without the tag: true, with no value.
        value->reset();
        return true;
    }
};

} // namespace

Kind kindOf(const QByteArray& head)
{
    if (head.isEmpty())
        return Kind::Empty;
    if (startsWith(head, "\xFF\xD8\xFF"))
        return Kind::Jpeg;
    // Several four-byte signatures count as TIFF; sameKind then asks the copy to begin with the
    // same four.
    if (startsWith(head, "II*\0") || startsWith(head, "MM\0*") || startsWith(head, "IIRO") ||
        startsWith(head, "IIRS") || startsWith(head, "MMOR") || startsWith(head, "IIU\0"))
        return Kind::Tiff;
    if (startsWith(head, "\x89PNG\r\n\x1a\n"))
        return Kind::Png;
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8))
        return Kind::WebP;
    // An ISO media file has "ftyp" at bytes 4 to 7 and its brand at 8 to 11.
    if (startsWith(head, "ftyp", 4) && boxes::isHeifBrand(QByteArrayView(head.mid(8, 4))))
        return Kind::Heif;
    if (startsWith(head, QByteArrayView("\0\0\0\x0CJXL \r\n\x87\n", 12)))
        return Kind::Jxl;
    if (startsWith(head, QByteArrayView("\0\0\0\x0CjP  \r\n\x87\n", 12)))
        return Kind::Jp2;
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return Kind::Gif;
    return Kind::Other;
}

bool sameKind(const QByteArray& sourceHead, const QByteArray& copyHead)
{
    const Kind kind = kindOf(sourceHead);
    // An empty or unread source is never the same kind, so the copy is refused.
    if (kind == Kind::Empty || kind != kindOf(copyHead))
        return false;
    switch (kind) {
    case Kind::Jpeg:
    case Kind::Png:
        return true;
    case Kind::Tiff:
        return sourceHead.left(4) == copyHead.left(4);
    case Kind::WebP:
    case Kind::Jxl:
    case Kind::Jp2:
    case Kind::Gif:
        return true;
    default:
        // ISO media files (HEIC, CR3 ...) begin with a box size that may
        // change; their brand follows it.
        if (startsWith(sourceHead, "ftyp", 4))
            return sourceHead.mid(4, 8) == copyHead.mid(4, 8);
        return sourceHead.left(4) == copyHead.left(4);
    }
}

Exif readExif(QIODevice& file, Kind kind)
{
    Exif exif;
    QByteArray bytes;
    switch (kind) {
    case Kind::Jpeg: {
        // Segments start after the 2-byte start-of-image marker.
        qint64 at = 2;
        for (int step = 0; step < kMaxSegments; ++step) {
            QByteArray marker;
            if (!readAt(file, at, 2, &marker) || uchar(marker[0]) != 0xFF) {
                exif.readable = false;
                return exif;
            }
            const uchar type = uchar(marker[1]);
            if (type == 0xFF) { // fill byte
                ++at;
                continue;
            }
            if (type == 0xDA || type == 0xD9) { // image data, or its end
                // From the image data's marker to the end of the file: a 50,000-byte file whose
                // image data starts at 12,000 gives 38,000.
                exif.imageBytes = file.size() - at;
                return exif;
            }
            if (type == 0x01 || (type >= 0xD0 && type <= 0xD7)) { // no length
                at += 2;
                continue;
            }
            QByteArray length;
            if (!readAt(file, at + 2, 2, &length)) {
                exif.readable = false;
                return exif;
            }
            // The length counts its own 2 bytes but not the marker, hence 2 + size to the next
            // marker.
            const qint64 size = qFromBigEndian<quint16>(length.constData());
            if (size < 2 || at + 2 + size > file.size()) {
                exif.readable = false;
                return exif;
            }
            // Every APP1 that starts with the EXIF header adds its bytes after the 6-byte header,
            // so a block split over several segments is joined and segments counts them.
            if (type == 0xE1 && readAt(file, at + 4, qMin<qint64>(size - 2, kMaxSegment), &bytes) &&
                startsWith(bytes, "Exif\0")) {
                ++exif.segments;
                exif.tiff += bytes.mid(6);
            }
            at += 2 + size;
        }
        // No image data within kMaxSegments segments.
        exif.readable = false;
        return exif;
    }
    case Kind::Tiff:
        // The EXIF is the file itself; findTag reads it in place.
        exif.isFile = true;
        return exif;
    case Kind::Png: {
        qint64 at = 8;
        QByteArray header;
        for (int step = 0; readAt(file, at, 8, &header); ++step) {
            if (step == kMaxChunks) {
                exif.askTool = true;
                return exif;
            }
            // Each chunk is a 4-byte length, 4-byte type, its data and a 4-byte CRC, hence 12 +
            // size.
            const qint64 size = qFromBigEndian<quint32>(header.constData());
            const QByteArray type = header.mid(4, 4);
            if (type == "eXIf") {
                if (size > kMaxChunk || !readAt(file, at + 8, size, &bytes)) {
                    exif.readable = false;
                    return exif;
                }
                ++exif.segments;
                // A later eXIf chunk replaces an earlier one, while segments counts both.
                exif.tiff = bytes;
            }
            if (type == "IEND")
                return exif;
            at += 12 + size;
        }
        // The walk stopped without IEND: readable only with EXIF found or when it ended exactly at
        // the end of the file.
        exif.readable = exif.segments > 0 || at == file.size();
        return exif;
    }
    case Kind::WebP: {
        qint64 at = 12;
        QByteArray header;
        for (int step = 0; readAt(file, at, 8, &header); ++step) {
            if (step == kMaxChunks) {
                exif.askTool = true;
                return exif;
            }
            // WebP chunks start after the 12-byte RIFF header, with a little-endian size after the
            // 4-byte type.
            const qint64 size = qFromLittleEndian<quint32>(header.constData() + 4);
            if (header.startsWith("EXIF")) {
                if (size > kMaxChunk || !readAt(file, at + 8, size, &bytes)) {
                    exif.readable = false;
                    return exif;
                }
                ++exif.segments;
                // An optional EXIF header before the TIFF bytes is dropped.
                exif.tiff = startsWith(bytes, "Exif\0") ? bytes.mid(6) : bytes;
            }
            // Odd chunks are padded to even: size 5 moves 8 + 5 + 1 = 14 bytes.
            at += 8 + size + (size & 1);
        }
        return exif;
    }
    case Kind::Heif:
        return boxes::readHeif(file);
    case Kind::Jxl:
        return boxes::readJxl(file);
    case Kind::Jp2:
        return boxes::readJp2(file);
    default:
        exif.readable = false;
        return exif;
    }
}

TagValue findTag(const Exif& exif, QIODevice* file, quint16 tag, Where where)
{
    TagValue result;
    if (!exif.isFile && exif.tiff.isEmpty())
        return result; // no EXIF: no tag
    // The file is read only for a TIFF file and only when a device is given; otherwise the
    // gathered bytes are.
    const Block block = exif.isFile && file ? Block(*file) : Block(exif.tiff);
    QByteArray header;
    // 8 bytes: byte order, magic and the offset of IFD0 at 4; only the byte order is checked.
    if (!block.read(0, 8, &header) || !(startsWith(header, "II") || startsWith(header, "MM"))) {
        result.readable = false;
        return result;
    }
    Reader reader{block, header.startsWith("II")};
    quint32 ifd = reader.u32(header, 4);
    if (where == Where::ExifIfd) {
        std::optional<QByteArray> pointer;
        // 0x8769 in IFD0 points to the EXIF sub-IFD; its value must be one 4-byte offset.
        if (!reader.lookup(ifd, 0x8769, &pointer)) {
            result.readable = false;
            return result;
        }
        if (!pointer)
            return result; // no EXIF sub-IFD: no tag
        if (pointer->size() != 4) {
            result.readable = false;
            return result;
        }
        ifd = reader.u32(*pointer, 0);
    }
    // Unreadable only when the directory cannot be read; a tag not there leaves bytes empty.
    result.readable = reader.lookup(ifd, tag, &result.bytes);
    return result;
}

} // namespace bw::exifread
