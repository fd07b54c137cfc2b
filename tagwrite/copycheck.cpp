#include "tagwrite/copycheck.h"

#include "frame/fileops.h"
#include "tagwrite/exifread.h"
#include "tagwrite/failurereasons.h"
#include "tagtable/tagtable.h"

#include <QCoreApplication>
#include <QFile>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CopyCheck)
};

// The space EXIF has in one JPEG segment: 65535 less the length field and "Exif\0\0".
constexpr qint64 kSegmentRoom = 65535 - 2 - 6;

exifread::Where whereOf(const TagOption& tag)
{
    return tag.ifd == TagIfd::ExifIfd ? exifread::Where::ExifIfd : exifread::Where::Ifd0;
}

// The bytes ExifTool stores, as the tag table says, with the terminator.
QByteArray expectedBytes(const TagOption& tag, const QString& value)
{
    const QString stored = storedValue(tag, value);
    if (tag.storage == TagStorage::Utf16Le) {
        QByteArray bytes;
        bytes.reserve((stored.size() + 1) * 2);
        for (const QChar c : stored) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes + QByteArray(2, '\0');
    }
    return stored.toUtf8() + QByteArray(1, '\0');
}

QString storedText(const TagOption& tag, const QByteArray& bytes)
{
    QByteArray trimmed = bytes;
    if (tag.storage == TagStorage::Utf16Le) {
        while (trimmed.size() >= 2 && trimmed.endsWith(QByteArray(2, '\0')))
            trimmed.chop(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(trimmed.constData()),
                                  trimmed.size() / 2);
    }
    while (trimmed.endsWith('\0'))
        trimmed.chop(1);
    return QString::fromUtf8(trimmed);
}

CopyVerdict bad(const QString& reason)
{
    return {CopyVerdict::Result::Bad, reason, false};
}

CopyVerdict missing()
{
    return {CopyVerdict::Result::Bad, {}, true};
}

// About how many characters of this value fit in one segment, rounded down
// to two figures.
qint64 charactersThatFit(const TagOption& tag, const QString& value, qint64 exifBytes,
                         qint64 valueBytes)
{
    const qint64 room = kSegmentRoom - (exifBytes - valueBytes);
    if (room <= 0 || value.isEmpty())
        return 0;
    const double perCharacter = double(valueBytes) / double(storedValue(tag, value).size() + 1);
    qint64 fit = qint64(double(room) / qMax(perCharacter, 1.0));
    for (qint64 unit = 1; fit >= unit * 100; unit *= 10)
        fit = fit / (unit * 10) * (unit * 10);
    return fit;
}

// QFile asks the system for its size at every size(), and the readers ask
// before every read: about 100 statx calls for each copy checked, 0.6 ms of
// system time a file on 2,000 small JPEGs. A file keeps its size while it
// is checked; one that shrinks meanwhile gives short reads, and is bad.
class CheckedFile : public QFile {
public:
    qint64 size() const override
    {
        if (m_size < 0)
            m_size = QFile::size();
        return m_size;
    }

private:
    mutable qint64 m_size = -1;
};

QByteArray readHead(QFile& file)
{
    file.seek(0);
    return file.read(exifread::kHeadBytes);
}

} // namespace

QString storedValue(const TagOption& tag, const QString& value)
{
    // ExifTool keeps the date and time of "2013:11:07 14:30:00.25+01:00".
    if (tag.isDate) {
        const QRegularExpressionMatch match = exifDateForm().match(value);
        if (match.hasMatch())
            return match.captured(1);
    }
    return value;
}

CopyVerdict checkCopy(const QString& source, const QString& copy, const TagOption& tag,
                      const QString& value)
{
    CheckedFile sourceFile;
    CheckedFile copyFile;
    QString why;
    if (!fileops::openForReading(copyFile, copy, &why))
        return bad(copyUnreadableReason(why));
    const QByteArray copyHead = readHead(copyFile);
    const QByteArray sourceHead =
        fileops::openForReading(sourceFile, source, &why) ? readHead(sourceFile) : QByteArray();
    if (!exifread::sameKind(sourceHead, copyHead))
        return bad(notACopyReason(sourceHead.isEmpty()));

    const exifread::Kind kind = exifread::kindOf(copyHead);
    if (kind == exifread::Kind::Other)
        return {CopyVerdict::Result::AskExifTool, {}, false};
    const exifread::Exif exif = exifread::readExif(copyFile, kind);
    if (exif.askTool)
        return {CopyVerdict::Result::AskExifTool, {}, false};
    if (!exif.readable)
        return bad(copyUnreadableReason(Text::tr("its structure could not be followed")));

    const exifread::TagValue found = exifread::findTag(exif, &copyFile, tag.id, whereOf(tag));
    if (!found.readable)
        return bad(copyUnreadableReason(Text::tr("its EXIF could not be followed")));

    if (kind == exifread::Kind::Jpeg) {
        const exifread::Exif original = exifread::readExif(sourceFile, kind);
        // A block split over several segments is one that most programs do
        // not read: they lose the camera's make, model, dates and position.
        if (exif.segments > 1 && original.segments <= 1) {
            const qint64 valueBytes = found.bytes ? found.bytes->size() : 0;
            return bad(
                valueTooLongReason(charactersThatFit(tag, value, exif.tiff.size(), valueBytes)));
        }
        // The image data is copied as it is: a copy with less is not whole.
        if (original.readable && exif.imageBytes != original.imageBytes)
            return bad(notWholeReason());
    }

    if (value.isEmpty()) {
        if (found.bytes)
            return bad(tagNotRemovedReason());
        return {CopyVerdict::Result::Good, {}, false};
    }
    if (!found.bytes)
        return missing();
    if (*found.bytes != expectedBytes(tag, value))
        return bad(tagDiffersReason(storedText(tag, *found.bytes)));
    return {CopyVerdict::Result::Good, {}, false};
}

QString decodeLenientUtf8(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = uchar(bytes.at(i));
        int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        length = int(qMin<qsizetype>(length, bytes.size() - i));
        char32_t code = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (uchar(bytes.at(i + k)) & 0x3F);
        if (code > 0xFFFF)
            text += QString::fromUcs4(&code, 1);
        else
            text += QChar(char16_t(code));
        i += length;
    }
    return text;
}

CopyVerdict judgeReadBack(const TagOption& tag, const QString& value, const QByteArray* readBack)
{
    if (value.isEmpty())
        return readBack ? bad(tagNotRemovedReason())
                        : CopyVerdict{CopyVerdict::Result::Good, {}, false};
    if (!readBack)
        return missing();
    const QString read = decodeLenientUtf8(*readBack);
    auto withoutTrailingSpaces = [](QString text) {
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    if (withoutTrailingSpaces(read) != withoutTrailingSpaces(storedValue(tag, value)))
        return bad(tagDiffersReason(read));
    return {CopyVerdict::Result::Good, {}, false};
}

} // namespace bw
