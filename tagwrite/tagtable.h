#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The thirteen tags the program can write: the label the user picks, the
// ExifTool tag name it writes, and what that field is.
namespace bw {

struct TagOption {
    const char* label;
    const char* tag;
    const char* field;
};

using TagTable = std::array<TagOption, 13>;

const TagTable& tagOptions();

// The row whose label equals the text exactly (case counts); null when none.
const TagOption* findTagOption(const QString& label);

// The labels in table order, as the tag drop-down shows them.
QStringList tagLabels();

// The tag assignment as one argument: "-XPTitle=" + value, value verbatim.
QString tagArgument(const TagOption& option, const QString& value);

} // namespace bw
