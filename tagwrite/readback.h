#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

// Asking ExifTool what a copy holds, for the kinds of file the own reader
// cannot read: many copies in one command, each one's answer told apart.
namespace bw {

struct TagOption;

QStringList readBackArguments(const TagOption& tag, const QStringList& copies);

// What ExifTool printed of each copy, in the order given: the tag's exact
// bytes, or nullopt when the copy holds no such tag. Empty when the answer
// does not hold one entry for each of the `copies`.
std::vector<std::optional<QByteArray>> readBackValues(QByteArray printed, const TagOption& tag,
                                                      qsizetype copies);

} // namespace bw
