#pragma once

#include "tagwrite/exifread.h"

#include <QBuffer>
#include <QByteArray>

// Runs the EXIF reader over one file's bytes the way the copy check does:
// its kind, its EXIF block, then each of the thirteen tags in its place.
// Shared by the fuzz target and the test that replays its corpus.
namespace bw::fuzz {

inline int probeExifReader(const QByteArray& bytes)
{
    using namespace bw::exifread;
    QByteArray data = bytes;
    QBuffer file(&data);
    file.open(QIODevice::ReadOnly);
    const Kind kind = kindOf(data.left(kHeadBytes));
    (void)sameKind(data.left(kHeadBytes), data.left(kHeadBytes));
    if (kind == Kind::Empty || kind == Kind::Other)
        return 0;
    const Exif exif = readExif(file, kind);
    if (!exif.readable || exif.askTool)
        return 0;
    int found = 0;
    for (const quint16 tag : {0x9C9B, 0x9C9C, 0x9C9D, 0x9C9E, 0x9C9F, 0x010E, 0x010F, 0x0110,
                              0x0131, 0x0132, 0x013B}) {
        found += findTag(exif, &file, tag, Where::Ifd0).bytes ? 1 : 0;
    }
    for (const quint16 tag : {0x9003, 0x9004})
        found += findTag(exif, &file, tag, Where::ExifIfd).bytes ? 1 : 0;
    return found;
}

} // namespace bw::fuzz
