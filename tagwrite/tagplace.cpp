/*
 * Decides in which one place ExifTool keeps a tag for each kind of file, what text a value takes
 * there, and under which name a read-back reports it, so a copy is looked for only where the tag
 * went. placeOf gives the place that textAt and readBackName then use.
 */
#include "tagwrite/tagplace.h"

#include "tagtable/tagtable.h"

#include <QRegularExpression>

namespace bw {

TagPlace placeOf(const TagOption& tag, exifread::Kind kind)
{
    switch (kind) {
    case exifread::Kind::Png:
        // For a PNG a text chunk wins over tIME; a tag with neither is kept as EXIF.
        if (tag.pngText)
            return TagPlace::PngText;
        return tag.pngTime ? TagPlace::PngTime : TagPlace::Exif;
    case exifread::Kind::Gif:
        return tag.gifXmp ? TagPlace::Xmp : TagPlace::Nowhere;
    default:
        return TagPlace::Exif;
    }
}

QString textAt(TagPlace place, const TagOption& tag, const QString& value)
{
    if (!tag.isDate)
        return value;
    const QRegularExpressionMatch date = exifDateForm().match(value);
    if (!date.hasMatch())
        return value;
    switch (place) {
    case TagPlace::Exif:
    case TagPlace::PngTime:
        return date.captured(1);
    case TagPlace::PngText: {
        QString text = value;
        // For "2013:11:07 14:30:00+01:00" the three separators change, giving
        // "2013-11-07T14:30:00+01:00"; every other character stays.
        text[4] = QLatin1Char('-');
        text[7] = QLatin1Char('-');
        text[10] = QLatin1Char('T');
        return text;
    }
    default:
        return value;
    }
}

QString readBackName(const TagOption& tag, TagPlace place)
{
    const char* group = place == TagPlace::Xmp       ? tag.gifXmp
                        : tag.ifd == TagIfd::ExifIfd ? "ExifIFD"
                                                     : "IFD0";
    return QLatin1String(group) + QLatin1Char(':') + QLatin1String(tag.tag);
}

exifread::Kind kindOfFileType(const QString& fileType)
{
    // Only an exact "GIF" changes the place; any other type, empty included, gives Other.
    return fileType == QLatin1String("GIF") ? exifread::Kind::Gif : exifread::Kind::Other;
}

} // namespace bw
