#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The tags a run writes into every copy, each with its value, resolved once
// when the run is checked.
namespace bw {

struct TagOption;

struct WrittenTag {
    // The table's row, whose place the own reader checks; null for a tag
    // known by ExifTool's name only, which ExifTool reads back.
    const TagOption* option = nullptr;
    QString name;         // as the request named it: a key, or ExifTool's name
    QString exifToolName; // in ExifTool's argument: "XPTitle", "XMP-dc:Rights"
    QString value;
};

using TagSet = std::vector<WrittenTag>;

// A copy's tags that ExifTool must read back, one bit a tag.
using TagMask = quint32;
inline constexpr int kMaxTags = 32;

// One "-NAME=VALUE" a tag, the values as entities for -E.
QStringList tagArguments(const TagSet& tags);

} // namespace bw
