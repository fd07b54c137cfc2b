#include "tagwrite/isoboxes.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <functional>
#include <optional>
#include <vector>

namespace bw::exifread::boxes {

namespace {

constexpr int kMaxBoxes = 10000;         // boxes on one level
constexpr qint64 kMaxSteps = 1 << 20;    // items and extents of one iloc, all told
constexpr qint64 kMaxMeta = 16 << 20;    // a meta box larger than this is not read
constexpr qint64 kMaxExif = 64 << 20;    // nor an EXIF item or box larger than this

struct Box {
    QByteArray type;
    qint64 body = 0; // where its contents begin
    qint64 end = 0;
};

enum class Walk { Done, Stopped, Broken, TooLong };

// Visits the boxes in [from, to) until `visit` answers false.
Walk walk(QIODevice& device, qint64 from, qint64 to, const std::function<bool(const Box&)>& visit)
{
    qint64 at = from;
    for (int step = 0; step < kMaxBoxes; ++step) {
        if (at == to)
            return Walk::Done;
        QByteArray header;
        if (to - at < 8 || !readAt(device, at, 8, &header))
            return Walk::Broken;
        qint64 size = qFromBigEndian<quint32>(header.constData());
        Box box{header.mid(4, 4), at + 8, 0};
        if (size == 1) { // a 64-bit size follows
            QByteArray large;
            if (!readAt(device, at + 8, 8, &large))
                return Walk::Broken;
            const quint64 wide = qFromBigEndian<quint64>(large.constData());
            if (wide > quint64(to - at))
                return Walk::Broken;
            size = qint64(wide);
            box.body += 8;
        } else if (size == 0) { // to the end
            size = to - at;
        }
        box.end = at + size;
        if (box.end < box.body || size > to - at)
            return Walk::Broken;
        if (!visit(box))
            return Walk::Stopped;
        at = box.end;
    }
    return Walk::TooLong;
}

Exif giveUp()
{
    Exif exif;
    exif.askTool = true;
    return exif;
}

Exif broken()
{
    Exif exif;
    exif.readable = false;
    return exif;
}

// The EXIF item's or box's payload: a big-endian offset to the TIFF header
// (past "Exif\0\0", as a rule), then the block.
Exif fromPayload(const QByteArray& payload)
{
    Exif exif;
    if (payload.size() < 4)
        return broken();
    const quint32 skip = qFromBigEndian<quint32>(payload.constData());
    if (skip > quint32(payload.size() - 4))
        return broken();
    exif.segments = 1;
    exif.tiff = payload.mid(4 + qsizetype(skip));
    return exif;
}

// Big-endian fields of a box's contents, read in turn; a read past the end fails for good.
class Fields {
public:
    explicit Fields(const QByteArray& bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    quint64 take(int size)
    {
        if (size == 0)
            return 0;
        if (!m_ok || (size != 1 && size != 2 && size != 4 && size != 8) ||
            m_at + size > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | uchar(m_bytes.at(m_at + i));
        m_at += size;
        return value;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

struct Located {
    int method = 0;
    quint64 reference = 0;
    std::vector<std::pair<quint64, quint64>> extents; // offset, length
};

enum class Found { Yes, No, Broken, TooLong };

// Where iloc places the item.
Found locate(const QByteArray& iloc, quint32 wanted, Located* out)
{
    Fields f(iloc);
    const int version = int(f.take(1));
    f.take(2), f.take(1); // flags
    const int sizes = int(f.take(1));
    const int more = int(f.take(1));
    const int offsetSize = sizes >> 4, lengthSize = sizes & 0xF, baseSize = more >> 4;
    const int indexSize = version == 1 || version == 2 ? more & 0xF : 0;
    if (version > 2 || !f.ok())
        return Found::Broken;
    const quint64 items = f.take(version < 2 ? 2 : 4);
    qint64 steps = 0;
    for (quint64 i = 0; i < items && f.ok(); ++i) {
        Located item;
        const quint64 id = f.take(version < 2 ? 2 : 4);
        if (version == 1 || version == 2)
            item.method = int(f.take(2) & 0xF);
        item.reference = f.take(2);
        const quint64 base = f.take(baseSize);
        const quint64 extents = f.take(2);
        for (quint64 e = 0; e < extents && f.ok(); ++e) {
            if (++steps > kMaxSteps)
                return Found::TooLong;
            f.take(indexSize);
            const quint64 offset = f.take(offsetSize);
            item.extents.emplace_back(base + offset, f.take(lengthSize));
        }
        if (++steps > kMaxSteps)
            return Found::TooLong;
        if (f.ok() && id == wanted) {
            *out = std::move(item);
            return Found::Yes;
        }
    }
    return f.ok() ? Found::No : Found::Broken;
}

// The ids of the items of type `Exif` in iinf; nullopt when it cannot be followed.
std::optional<std::vector<quint32>> exifItems(QBuffer& meta, const Box& iinf, bool* protectedItem)
{
    QByteArray head;
    if (!readAt(meta, iinf.body, 4, &head))
        return std::nullopt;
    const int countSize = head.at(0) == 0 ? 2 : 4;
    std::vector<quint32> ids;
    bool sound = true;
    const Walk result = walk(meta, iinf.body + 4 + countSize, iinf.end, [&](const Box& infe) {
        QByteArray entry;
        if (infe.type != "infe")
            return true;
        if (!readAt(meta, infe.body, qMin<qint64>(infe.end - infe.body, 14), &entry) ||
            entry.size() < 4) {
            sound = false;
            return false;
        }
        const int version = entry.at(0);
        if (version < 2)
            return true; // no item type: no EXIF item
        Fields f(entry);
        f.take(4);
        const quint64 id = f.take(version == 2 ? 2 : 4);
        const quint64 protection = f.take(2);
        const quint64 type = f.take(4);
        if (!f.ok()) {
            sound = false;
            return false;
        }
        if (type == 0x45786966) { // "Exif"
            ids.push_back(quint32(id));
            *protectedItem = *protectedItem || protection != 0;
        }
        return true;
    });
    if (!sound || result == Walk::Broken || result == Walk::TooLong)
        return std::nullopt;
    return ids;
}

} // namespace

bool readAt(QIODevice& device, qint64 offset, qint64 length, QByteArray* out)
{
    if (offset < 0 || length < 0 || offset > device.size() || length > device.size() - offset)
        return false;
    // A file's seek always asks the system, also for where it already is.
    if (device.pos() != offset && !device.seek(offset))
        return false;
    *out = device.read(length);
    return out->size() == length;
}

bool isHeifBrand(QByteArrayView brand)
{
    for (const char* known : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs",
                              "mif1", "mif2", "msf1", "avif", "avis", "avio"}) {
        if (brand == QByteArrayView(known))
            return true;
    }
    return false;
}

Exif readHeif(QIODevice& file)
{
    std::optional<Box> metaBox;
    const Walk top = walk(file, 0, file.size(), [&](const Box& box) {
        if (box.type != "meta")
            return true;
        metaBox = box;
        return false;
    });
    if (!metaBox)
        return top == Walk::Broken ? broken() : giveUp(); // no item list: not a picture we know
    QByteArray metaBytes;
    if (metaBox->end - metaBox->body > kMaxMeta)
        return giveUp();
    if (!readAt(file, metaBox->body, metaBox->end - metaBox->body, &metaBytes))
        return broken();
    QBuffer meta(&metaBytes);
    meta.open(QIODevice::ReadOnly);
    std::optional<Box> iinf, iloc, idat;
    const Walk inner = walk(meta, 4, meta.size(), [&](const Box& box) {
        std::optional<Box>* slot = box.type == "iinf"   ? &iinf
                                   : box.type == "iloc" ? &iloc
                                   : box.type == "idat" ? &idat
                                                        : nullptr;
        if (slot && !*slot)
            *slot = box;
        return true;
    });
    if (inner == Walk::Broken)
        return broken();
    if (inner == Walk::TooLong || !iinf || !iloc)
        return giveUp();

    bool protectedItem = false;
    const std::optional<std::vector<quint32>> ids = exifItems(meta, *iinf, &protectedItem);
    if (!ids)
        return broken();
    if (ids->empty())
        return {}; // no EXIF: no tag
    if (ids->size() > 1 || protectedItem)
        return giveUp(); // which one counts is ExifTool's to say

    QByteArray ilocBytes;
    Located item;
    if (!readAt(meta, iloc->body, iloc->end - iloc->body, &ilocBytes))
        return broken();
    switch (locate(ilocBytes, ids->front(), &item)) {
    case Found::Yes:
        break;
    case Found::TooLong:
        return giveUp();
    default:
        return broken();
    }
    // Data in another file, or made of other items: ExifTool follows those.
    if (item.reference != 0 || item.method > 1 || (item.method == 1 && !idat))
        return giveUp();
    QIODevice& source = item.method == 0 ? static_cast<QIODevice&>(file) : meta;
    const qint64 origin = item.method == 0 ? 0 : idat->body;
    QByteArray payload;
    for (const auto& [offset, length] : item.extents) {
        QByteArray part;
        if (length == 0)
            return giveUp(); // "to the end of the data": rare, left to ExifTool
        if (offset > quint64(source.size()) || length > quint64(kMaxExif - payload.size()))
            return broken();
        if (!readAt(source, origin + qint64(offset), qint64(length), &part))
            return broken();
        payload += part;
    }
    return fromPayload(payload);
}

Exif readJxl(QIODevice& file)
{
    int found = 0;
    bool compressed = false;
    QByteArray payload;
    bool sound = true;
    const Walk top = walk(file, 0, file.size(), [&](const Box& box) {
        QByteArray type;
        if (box.type == "brob" && readAt(file, box.body, 4, &type) && type == "Exif")
            compressed = true;
        if (box.type != "Exif")
            return true;
        ++found;
        const qint64 size = box.end - box.body;
        sound = size <= kMaxExif && readAt(file, box.body, size, &payload);
        return sound;
    });
    // A Brotli-compressed EXIF box is ExifTool's to read back; so is a second one.
    if (compressed || found > 1 || top == Walk::TooLong)
        return giveUp();
    if (!sound || top == Walk::Broken)
        return broken();
    return found == 0 ? Exif{} : fromPayload(payload);
}

Exif readJp2(QIODevice& file)
{
    // ExifTool's EXIF box: a `uuid` box of this UUID, the TIFF block after it.
    static const QByteArray exifUuid = "JpgTiffExif->JP2";
    int found = 0;
    QByteArray payload;
    bool sound = true;
    const Walk top = walk(file, 0, file.size(), [&](const Box& box) {
        QByteArray uuid;
        if (box.type != "uuid" || !readAt(file, box.body, 16, &uuid) || uuid != exifUuid)
            return true;
        ++found;
        const qint64 size = box.end - box.body - 16;
        sound = size <= kMaxExif && readAt(file, box.body + 16, size, &payload);
        return sound;
    });
    if (found > 1 || top == Walk::TooLong)
        return giveUp();
    if (!sound || top == Walk::Broken)
        return broken();
    Exif exif;
    if (found == 1) {
        exif.segments = 1;
        exif.tiff = payload.startsWith(QByteArrayView("Exif\0\0", 6)) ? payload.mid(6) : payload;
    }
    return exif;
}

} // namespace bw::exifread::boxes
