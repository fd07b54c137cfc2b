#include "tagwrite/copycheck.h"

#include "frame/fileops.h"
#include "tagwrite/exifread.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/pngtext.h"
#include "tagwrite/tagplace.h"
#include "tagtable/tagtable.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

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
    const QString stored = textAt(TagPlace::Exif, tag, value);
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

// Bad because of the tag being checked, which the caller names.
constexpr int kThisTag = -2;
// Bad because the EXIF no longer fits one segment: the longest value is to blame.
constexpr int kSplit = -3;

CopyVerdict badTag(const QString& reason)
{
    return {CopyVerdict::Result::Bad, reason, false, kThisTag};
}

CopyVerdict missing()
{
    return {CopyVerdict::Result::Bad, {}, true, kThisTag};
}

CopyVerdict good()
{
    return {CopyVerdict::Result::Good, {}, false};
}

CopyVerdict askExifTool()
{
    return {CopyVerdict::Result::AskExifTool, {}, false};
}

QString withoutTrailingSpace(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The text found where the tag goes, against the text the value makes there.
CopyVerdict judgeText(const std::optional<QString>& found, const QString& expected)
{
    if (expected.isEmpty())
        return found ? badTag(tagNotRemovedReason()) : good();
    if (!found)
        return missing();
    return *found == expected ? good() : badTag(tagDiffersReason(*found));
}

CopyVerdict checkPng(QIODevice& copy, const TagOption& tag, TagPlace place, const QString& value)
{
    const exifread::png::Found found = place == TagPlace::PngTime
                                           ? exifread::png::findTime(copy)
                                           : exifread::png::findText(copy, tag.pngText);
    if (found.askTool)
        return askExifTool();
    if (!found.readable)
        return bad(copyUnreadableReason(Text::tr("its structure could not be followed")));
    return judgeText(found.text, textAt(place, tag, value));
}

// About how many characters of this value fit in one segment, rounded down
// to two figures.
qint64 charactersThatFit(const TagOption& tag, const QString& value, qint64 exifBytes,
                         qint64 valueBytes)
{
    const qint64 room = kSegmentRoom - (exifBytes - valueBytes);
    if (room <= 0 || value.isEmpty())
        return 0;
    const double perCharacter = double(valueBytes) / double(textAt(TagPlace::Exif, tag, value).size() + 1);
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

// The tag in the copy's EXIF, and with `whole`, for a JPEG, the whole of the copy.
CopyVerdict checkExif(const exifread::Exif& exif, QIODevice& copyFile, QIODevice& sourceFile,
                      exifread::Kind kind, bool whole, const TagOption& tag, const QString& value)
{
    const exifread::TagValue found = exifread::findTag(exif, &copyFile, tag.id, whereOf(tag));
    if (!found.readable)
        return bad(copyUnreadableReason(Text::tr("its EXIF could not be followed")));

    if (whole && kind == exifread::Kind::Jpeg) {
        const exifread::Exif original = exifread::readExif(sourceFile, kind);
        // A block split over several segments is one that most programs do
        // not read: they lose the camera's make, model, dates and position.
        if (exif.segments > 1 && original.segments <= 1)
            return {CopyVerdict::Result::Bad, {}, false, kSplit};
        // The image data is copied as it is: a copy with less is not whole.
        if (original.readable && exif.imageBytes != original.imageBytes)
            return bad(notWholeReason());
    }

    if (value.isEmpty())
        return found.bytes ? badTag(tagNotRemovedReason()) : good();
    if (!found.bytes)
        return missing();
    if (*found.bytes != expectedBytes(tag, value))
        return badTag(tagDiffersReason(storedText(tag, *found.bytes)));
    return good();
}


// The EXIF split over segments: said of the EXIF tag with the longest value,
// with about how many of its characters fit.
CopyVerdict tooLong(const exifread::Exif& exif, QIODevice& copyFile, exifread::Kind kind,
                    const TagSet& tags)
{
    int longest = -1;
    for (int i = 0; i < int(tags.size()); ++i) {
        const WrittenTag& tag = tags[size_t(i)];
        if (tag.option && placeOf(*tag.option, kind) == TagPlace::Exif &&
            (longest < 0 || tag.value.size() > tags[size_t(longest)].value.size()))
            longest = i;
    }
    const WrittenTag& tag = tags[size_t(longest)];
    const exifread::TagValue found =
        exifread::findTag(exif, &copyFile, tag.option->id, whereOf(*tag.option));
    const qint64 valueBytes = found.bytes ? found.bytes->size() : 0;
    CopyVerdict verdict = badTag(valueTooLongReason(
        charactersThatFit(*tag.option, tag.value, exif.tiff.size(), valueBytes)));
    verdict.tag = longest;
    return verdict;
}

} // namespace

CopyVerdict checkCopy(const QString& source, const QString& copy, const TagSet& tags)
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
    TagMask askTags = 0;
    // The EXIF is read once, for the first tag that lives there.
    std::optional<exifread::Exif> exif;
    for (int i = 0; i < int(tags.size()); ++i) {
        const WrittenTag& written = tags[size_t(i)];
        const TagMask bit = TagMask(1) << i;
        if (!written.option) {
            askTags |= bit;
            continue;
        }
        const TagOption& tag = *written.option;
        const QString& value = written.value;
        CopyVerdict verdict = good();
        const TagPlace place = placeOf(tag, kind);
        switch (place) {
        case TagPlace::Nowhere:
            verdict = value.isEmpty() ? good() : missing();
            break;
        case TagPlace::Xmp:
            verdict = askExifTool();
            break;
        case TagPlace::PngText:
        case TagPlace::PngTime:
            verdict = checkPng(copyFile, tag, place, value);
            break;
        case TagPlace::Exif: {
            if (kind == exifread::Kind::Other) {
                verdict = askExifTool();
                break;
            }
            const bool first = !exif;
            if (first) {
                exif = exifread::readExif(copyFile, kind);
                if (!exif->askTool && !exif->readable)
                    return bad(
                        copyUnreadableReason(Text::tr("its structure could not be followed")));
            }
            verdict = exif->askTool
                          ? askExifTool()
                          : checkExif(*exif, copyFile, sourceFile, kind, first, tag, value);
            break;
        }
        }
        if (verdict.result == CopyVerdict::Result::AskExifTool) {
            askTags |= bit;
        } else if (verdict.result == CopyVerdict::Result::Bad) {
            if (verdict.tag == kSplit)
                return tooLong(*exif, copyFile, kind, tags);
            if (verdict.tag == kThisTag)
                verdict.tag = i;
            return verdict;
        }
    }
    if (askTags == 0)
        return good();
    CopyVerdict verdict = askExifTool();
    verdict.askTags = askTags;
    return verdict;
}

CopyVerdict checkCopy(const QString& source, const QString& copy, const TagOption& tag,
                      const QString& value)
{
    return checkCopy(source, copy,
                     TagSet{{&tag, QLatin1String(tag.key), QLatin1String(tag.tag), value}});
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

CopyVerdict judgeReadBack(const TagOption& tag, TagPlace place, const QString& value,
                          const QByteArray* readBack)
{
    const std::optional<QString> read =
        readBack ? std::optional<QString>(decodeLenientUtf8(*readBack)) : std::nullopt;
    // ExifTool's reader drops the trailing white space of an EXIF text; XMP
    // keeps every character, and is compared as it is.
    if (place != TagPlace::Exif || !read || value.isEmpty())
        return judgeText(read, textAt(place, tag, value));
    if (withoutTrailingSpace(*read) != withoutTrailingSpace(textAt(place, tag, value)))
        return badTag(tagDiffersReason(*read));
    return good();
}

CopyVerdict judgeReadBack(TagPlace place, const QString& value, const QByteArray* readBack)
{
    const std::optional<QString> read =
        readBack ? std::optional<QString>(decodeLenientUtf8(*readBack)) : std::nullopt;
    if (place != TagPlace::Exif || !read || value.isEmpty())
        return judgeText(read, value);
    return withoutTrailingSpace(*read) == withoutTrailingSpace(value)
               ? good()
               : badTag(tagDiffersReason(*read));
}

} // namespace bw
