/*
 * Holds the fixed list of writable tags and the lookups the window makes over it: labels for the
 * drop-down, the row for a chosen label, and the argument that writes a row's tag.
 */
#include "tagwrite/tagtable.h"

namespace bw {

// A function-local static, built on the first call; its rows keep their addresses for the
// program's life, which the pointers findTagOption returns rely on.
const TagTable& tagOptions()
{
    // "Date and Time Taken" writes ModifyDate, not the capture date: three
    // date rows, three different tags.
    static const TagTable table{{
        {"Title", "XPTitle", "Windows title field"},
        {"Subject", "XPSubject", "Windows subject field"},
        {"Keywords", "XPKeywords", "Windows keywords field"},
        {"Author", "XPAuthor", "Windows author field"},
        {"Comment", "XPComment", "Windows comment field"},
        {"Image Description", "ImageDescription", "EXIF image description"},
        {"Equipment Make", "Make", "EXIF camera maker"},
        {"Camera Model", "Model", "EXIF camera model"},
        {"Software", "Software", "EXIF software"},
        {"Artist", "Artist", "EXIF artist"},
        {"Date and Time Taken", "ModifyDate", "EXIF date and time (ModifyDate)"},
        {"Date and Time (original)", "DateTimeOriginal", "EXIF date and time of capture"},
        {"Date and Time (digitized)", "CreateDate", "EXIF digitized date and time (CreateDate)"},
    }};
    return table;
}

const TagOption* findTagOption(const QString& label)
{
    // Linear scan in table order; the labels are distinct, so at most one row matches.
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
    // The value is neither quoted nor encoded.
    return QLatin1Char('-') + QLatin1String(option.tag) + QLatin1Char('=') + value;
}

} // namespace bw
