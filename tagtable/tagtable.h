#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>

// The thirteen tags the program can write, with every fact the program needs
// of each: the label the user picks, the ExifTool tag name it writes, what
// that field is, where the EXIF holds it and how it is stored there.
namespace bw {

enum class TagIfd { Ifd0, ExifIfd };
// The Windows fields hold UTF-16LE, the EXIF ones UTF-8; each ends in a terminator.
enum class TagStorage { Utf8, Utf16Le };

struct TagOption {
    const char* label;
    const char* tag;
    const char* field;
    TagIfd ifd;
    quint16 id;
    TagStorage storage;
    // Takes "YYYY:MM:DD HH:MM:SS" only.
    bool isDate;
};

using TagTable = std::array<TagOption, 13>;

const TagTable& tagOptions();

// The row whose label equals the text exactly (case counts); null when none.
const TagOption* findTagOption(const QString& label);

// The labels in table order, as the tag drop-down shows them.
QStringList tagLabels();

// The tag assignment as one argument: "-XPTitle=" + value, value verbatim.
QString tagArgument(const TagOption& option, const QString& value);

// "YYYY:MM:DD HH:MM:SS", optionally with fractions of a second and a time
// zone, as a date tag takes it. Captures: 1 the date and time as ExifTool
// stores it; 2 to 7 year, month, day, hour, minute, second; 10 and 11 the
// zone's hours and minutes.
const QRegularExpression& exifDateForm();

} // namespace bw
