#pragma once

#include <QList>
#include <QString>

// The tags a run writes, as the command line names them: each --tag LABEL
// with the --value TEXT or --value-file FILE that follows it, and each
// --set NAME=VALUE or --set-file NAME=FILE by ExifTool's own name.
namespace bw {

struct CommandLineOptions;

// One of those options as the parser found it: its name without the dashes,
// and its text.
struct GivenOption {
    QString name;
    QString text;
};

// The options that name tags and values, in the order given, into the
// options' tag, value and moreTags (value files read). The usage error when
// they do not make a run; empty when they do.
QString readTags(const QList<GivenOption>& given, CommandLineOptions* options);

// A tag as ExifTool names one: letters, digits, '-' and '_', with an
// optional group before one ':' ("Copyright", "XMP-dc:Rights").
bool isExifToolTagName(const QString& name);

} // namespace bw
