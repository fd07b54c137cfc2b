#include "window/cursorfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace bw {

namespace {

// Far more than any cursor needs; a larger file is no cursor of ours.
constexpr qint64 kLargestCursorFile = 1 << 20;
constexpr int kHeaderSize = 6;
constexpr int kEntrySize = 16;
constexpr quint16 kCursorType = 2;

quint16 word(const QByteArray& data, int at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

} // namespace

std::optional<CursorPicture> readCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestCursorFile)
        return std::nullopt;
    QByteArray data = file.readAll();
    if (data.size() < kHeaderSize + kEntrySize || word(data, 0) != 0 ||
        word(data, 2) != kCursorType || word(data, 4) == 0)
        return std::nullopt;

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    // The first entry's hot spot, kept inside the picture.
    const QPoint hotSpot(qBound(0, int(word(data, kHeaderSize + 4)), image.width() - 1),
                         qBound(0, int(word(data, kHeaderSize + 6)), image.height() - 1));
    return CursorPicture{std::move(image), hotSpot};
}

} // namespace bw
