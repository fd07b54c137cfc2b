#include "tagtable/tagtable.h"

namespace bw {

const TagTable& tagOptions()
{
    // "Date and Time Taken" writes ModifyDate, not the capture date: three
    // date rows, three different tags.
    static const TagTable table{{
        {"Title", "XPTitle", "Windows title field", TagIfd::Ifd0, 0x9C9B, TagStorage::Utf16Le, false},
        {"Subject", "XPSubject", "Windows subject field", TagIfd::Ifd0, 0x9C9F, TagStorage::Utf16Le,
         false},
        {"Keywords", "XPKeywords", "Windows keywords field", TagIfd::Ifd0, 0x9C9E,
         TagStorage::Utf16Le, false},
        {"Author", "XPAuthor", "Windows author field", TagIfd::Ifd0, 0x9C9D, TagStorage::Utf16Le,
         false},
        {"Comment", "XPComment", "Windows comment field", TagIfd::Ifd0, 0x9C9C, TagStorage::Utf16Le,
         false},
        {"Image Description", "ImageDescription", "EXIF image description", TagIfd::Ifd0, 0x010E,
         TagStorage::Utf8, false},
        {"Equipment Make", "Make", "EXIF camera maker", TagIfd::Ifd0, 0x010F, TagStorage::Utf8,
         false},
        {"Camera Model", "Model", "EXIF camera model", TagIfd::Ifd0, 0x0110, TagStorage::Utf8, false},
        {"Software", "Software", "EXIF software", TagIfd::Ifd0, 0x0131, TagStorage::Utf8, false},
        {"Artist", "Artist", "EXIF artist", TagIfd::Ifd0, 0x013B, TagStorage::Utf8, false},
        {"Date and Time Taken", "ModifyDate", "EXIF date and time (ModifyDate)", TagIfd::Ifd0,
         0x0132, TagStorage::Utf8, true},
        {"Date and Time (original)", "DateTimeOriginal", "EXIF date and time of capture",
         TagIfd::ExifIfd, 0x9003, TagStorage::Utf8, true},
        {"Date and Time (digitized)", "CreateDate", "EXIF digitized date and time (CreateDate)",
         TagIfd::ExifIfd, 0x9004, TagStorage::Utf8, true},
    }};
    return table;
}

const TagOption* findTagOption(const QString& label)
{
    for (const TagOption& option : tagOptions()) {
        if (label == QLatin1String(option.label))
            return &option;
    }
    return nullptr;
}

QStringList tagLabels()
{
    QStringList labels;
    for (const TagOption& option : tagOptions())
        labels << QLatin1String(option.label);
    return labels;
}

QString tagArgument(const TagOption& option, const QString& value)
{
    return QLatin1Char('-') + QLatin1String(option.tag) + QLatin1Char('=') + value;
}

const QRegularExpression& exifDateForm()
{
    static const QRegularExpression form(
        QStringLiteral("^((\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}))(\\.\\d+)?"
                       "([+-](\\d{2}):(\\d{2})|Z)?$"));
    return form;
}

} // namespace bw
