#pragma once

#include "tagwrite/exifread.h"

#include <QByteArray>

class QIODevice;

// The EXIF reader's part for files made of ISO base media boxes: the HEIF
// family (HEIC, AVIF) with its `Exif` item, and the JPEG XL container with
// its `Exif` box, and JPEG 2000 with its EXIF `uuid` box. Every walk is bounded in steps as well as in bytes.
namespace bw::exifread::boxes {

// Reads `length` bytes at `offset`, never asking for more than the device holds.
bool readAt(QIODevice& device, qint64 offset, qint64 length, QByteArray* out);

// The major brands of the HEIF still-picture family, whose EXIF this reader follows.
bool isHeifBrand(QByteArrayView brand);

Exif readHeif(QIODevice& file);
Exif readJxl(QIODevice& file);
Exif readJp2(QIODevice& file);

} // namespace bw::exifread::boxes
