#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

// Asking ExifTool what a copy holds, for the kinds of file the own reader
// cannot read: many copies in one command, each one's answer told apart.
namespace bw {

struct TagOption;
enum class TagPlace;

QStringList readBackArguments(const TagOption& tag, const QStringList& copies);

struct ReadBack {
    TagPlace place;                  // where the copy's kind holds the tag
    std::optional<QByteArray> value; // its bytes there; none when absent
};

// What ExifTool printed of each copy, in the order given. Empty when the
// answer does not hold one entry for each of the `copies`.
std::vector<ReadBack> readBackValues(QByteArray printed, const TagOption& tag, qsizetype copies);

} // namespace bw
