#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>

// The thirteen tags the program can write, with every fact the program needs
// of each: the key that settings, scripts and the command line name it by,
// the ExifTool tag name it writes, where the EXIF holds it and how it is
// stored there, and where ExifTool puts it in a PNG or a GIF instead. The label the user reads is the key translated.
namespace bw {

enum class TagIfd { Ifd0, ExifIfd };
// The Windows fields hold UTF-16LE, the EXIF ones UTF-8; each ends in a terminator.
enum class TagStorage { Utf8, Utf16Le };

struct TagOption {
    const char* key; // English, never translated: "Title", "Date and Time Taken", ...
    const char* tag;
    TagIfd ifd;
    quint16 id;
    TagStorage storage;
    // Takes "YYYY:MM:DD HH:MM:SS" only.
    bool isDate;
    // Where ExifTool writes it in the kinds that do not take it as EXIF: the
    // keyword of a PNG text chunk (null: the PNG's EXIF, or its tIME chunk
    // when pngTime), and the XMP group of a GIF (null: a GIF cannot hold it).
    const char* pngText;
    bool pngTime;
    const char* gifXmp;
};

using TagTable = std::array<TagOption, 13>;

const TagTable& tagOptions();

// Tags the command line writes beside the thirteen, not offered in the window.
using MoreTags = std::array<TagOption, 1>;
const MoreTags& moreTagOptions();

// The row whose key equals the text exactly (case counts), of the thirteen
// or the more; null when none.
const TagOption* findTagOption(const QString& key);

// The row that ExifTool's tag name stands for, case aside ("artist"); null
// when none, and for a name with a group, which may put it elsewhere.
const TagOption* findExifToolTag(const QString& name);

// The label shown for the tag, in the user's language.
QString tagLabel(const TagOption& option);

// The keys in table order.
QStringList tagKeys();

// The tag assignment as one argument: "-XPTitle=" + value, value verbatim.
QString tagArgument(const TagOption& option, const QString& value);

// "YYYY:MM:DD HH:MM:SS", optionally with fractions of a second and a time
// zone, as a date tag takes it. Captures: 1 the date and time as ExifTool
// stores it; 2 to 7 year, month, day, hour, minute, second; 10 and 11 the
// zone's hours and minutes.
const QRegularExpression& exifDateForm();

} // namespace bw
