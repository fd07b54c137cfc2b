/*
 * Holds the fixed tables of writable tags and the lookups over them. The thirteen rows of
 * tagOptions() are what tagKeys() lists, while moreTagOptions() adds rows that only the lookups
 * reach; both lookups search the thirteen first, so a name matching a row in each table resolves
 * to the first. The tables and the date pattern are function-local statics built once on first
 * use, so the row pointers handed out stay valid for the life of the program.
 */
#include "tagtable/tagtable.h"

#include <QCoreApplication>

namespace bw {

// Keys are stored in English and only marked for translation under the context bw::TagTable;
// tagLabel translates them later with that same context, so the context strings must change
// together.
const TagTable& tagOptions()
{
    // "Date and Time Taken" writes ModifyDate, not the capture date: three
    // date rows, three different tags.
    static const TagTable table{{
        {QT_TRANSLATE_NOOP("bw::TagTable", "Title"), "XPTitle", TagIfd::Ifd0, 0x9C9B,
         TagStorage::Utf16Le, false, nullptr, false, nullptr},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Subject"), "XPSubject", TagIfd::Ifd0, 0x9C9F,
         TagStorage::Utf16Le, false, nullptr, false, nullptr},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Keywords"), "XPKeywords", TagIfd::Ifd0, 0x9C9E,
         TagStorage::Utf16Le, false, nullptr, false, nullptr},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Author"), "XPAuthor", TagIfd::Ifd0, 0x9C9D,
         TagStorage::Utf16Le, false, nullptr, false, nullptr},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Comment"), "XPComment", TagIfd::Ifd0, 0x9C9C,
         TagStorage::Utf16Le, false, nullptr, false, nullptr},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Image Description"), "ImageDescription", TagIfd::Ifd0,
         0x010E, TagStorage::Utf8, false, nullptr, false, "XMP-tiff"},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Equipment Make"), "Make", TagIfd::Ifd0, 0x010F,
         TagStorage::Utf8, false, "Make", false, "XMP-tiff"},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Camera Model"), "Model", TagIfd::Ifd0, 0x0110,
         TagStorage::Utf8, false, "Model", false, "XMP-tiff"},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Software"), "Software", TagIfd::Ifd0, 0x0131,
         TagStorage::Utf8, false, "Software", false, "XMP-tiff"},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Artist"), "Artist", TagIfd::Ifd0, 0x013B,
         TagStorage::Utf8, false, "Artist", false, "XMP-tiff"},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Date and Time Taken"), "ModifyDate", TagIfd::Ifd0,
         0x0132, TagStorage::Utf8, true, nullptr, true, "XMP-xmp"},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Date and Time (original)"), "DateTimeOriginal",
         TagIfd::ExifIfd, 0x9003, TagStorage::Utf8, true, nullptr, false, "XMP-exif"},
        {QT_TRANSLATE_NOOP("bw::TagTable", "Date and Time (digitized)"), "CreateDate",
         TagIfd::ExifIfd, 0x9004, TagStorage::Utf8, true, "create-date", false, "XMP-xmp"},
    }};
    return table;
}

// Kept apart from the thirteen so tagKeys() never lists these rows, while findTagOption and
// findExifToolTag still find them.
const MoreTags& moreTagOptions()
{
    static const MoreTags table{{
        {QT_TRANSLATE_NOOP("bw::TagTable", "Copyright"), "Copyright", TagIfd::Ifd0, 0x8298,
         TagStorage::Utf8, false, "Copyright", false, "XMP-tiff"},
    }};
    return table;
}

namespace {

// Takes any predicate over a row and returns a pointer into the static tables, or null when no row
// of either table matches.
template <typename Match>
const TagOption* findRow(Match matches)
{
    for (const TagOption& option : tagOptions()) {
        if (matches(option))
            return &option;
    }
    for (const TagOption& option : moreTagOptions()) {
        if (matches(option))
            return &option;
    }
    return nullptr;
}

} // namespace

const TagOption* findTagOption(const QString& key)
{
    // Compares the whole key, case included, so "title" or "Title " finds nothing.
    return findRow([&](const TagOption& option) { return key == QLatin1String(option.key); });
}

const TagOption* findExifToolTag(const QString& name)
{
    // With a group the caller chose where it goes, which may not be the row's place.
    if (name.contains(QLatin1Char(':')))
        return nullptr;
    return findRow([&](const TagOption& option) {
        // Case is ignored, so "artist" and "ARTIST" both find the Artist row.
        return name.compare(QLatin1String(option.tag), Qt::CaseInsensitive) == 0;
    });
}

QString tagLabel(const TagOption& option)
{
    return QCoreApplication::translate("bw::TagTable", option.key);
}

QStringList tagKeys()
{
    QStringList keys;
    // Only the thirteen; the rows of moreTagOptions() are left out.
    for (const TagOption& option : tagOptions())
        keys << QLatin1String(option.key);
    return keys;
}

QString tagArgument(const TagOption& option, const QString& value)
{
    // The value is appended with no quoting or escaping; an empty value gives "-XPTitle=" for the
    // Title row.
    return QLatin1Char('-') + QLatin1String(option.tag) + QLatin1Char('=') + value;
}

const QRegularExpression& exifDateForm()
{
    // Built once, on the first call. For "2024:01:02 03:04:05.5+01:00", capture 1 is "2024:01:02
    // 03:04:05", 8 is ".5", 9 is "+01:00", and 10 and 11 are "01" and "00"; with "Z", capture 9 is
    // "Z" and 10 and 11 stay empty.
    static const QRegularExpression form(
        QStringLiteral("^((\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}))(\\.\\d+)?"
                       "([+-](\\d{2}):(\\d{2})|Z)?$"));
    return form;
}

} // namespace bw
