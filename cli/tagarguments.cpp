/*
 * Turns the tag options, in the order given, into the tag, value and moreTags of
 * CommandLineOptions, or into the usage error that stops the run. readTags first pairs each option
 * with its value: a --set or --set-file carries it after '=', a value option goes to the latest
 * --tag, and with exactly one --tag readOneValue gathers it from anywhere. Labels are then looked
 * up in the tag table, missing values and tags named twice are refused, value files are read, and
 * label values are checked by valueProblem before anything is stored.
 */
#include "cli/tagarguments.h"

#include "cli/console.h"
#include "cli/options.h"
#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "tagtable/tagtable.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/preflight.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

// Far more than an EXIF segment holds: a bound for /dev/zero.
constexpr qint64 kMaxValueBytes = 1024 * 1024;

// "-" reads standard input, anything else is opened by fileops::openForReading. At most
// kMaxValueBytes + 1 bytes are read, so an endless source such as /dev/zero still ends. The bytes
// are decoded by pathbytes::decode.
bool readValueFile(const QString& file, QString* value, QString* why)
{
    QFile in;
    const bool opened = file == QLatin1String("-") ? in.open(stdin, QIODevice::ReadOnly)
                                                   : fileops::openForReading(in, file, why);
    if (!opened) {
        // Falls back to QFile's message only when openForReading left no reason, and in the
        // standard input case, where nothing sets one.
        if (why->isEmpty())
            *why = in.errorString();
        return false;
    }
    // One byte past the bound tells a value of exactly 1 MiB, which is accepted, from a longer
    // one, which is refused.
    const QByteArray bytes = in.read(kMaxValueBytes + 1);
    if (in.error() != QFileDevice::NoError) {
        *why = in.errorString();
        return false;
    }
    if (bytes.size() > kMaxValueBytes) {
        *why = Text::tr("it holds more than %1 bytes").arg(kMaxValueBytes);
        return false;
    }
    *value = pathbytes::decode(bytes);
    return true;
}

// A tag as given: by --tag with its label, or by --set or --set-file with
// ExifTool's name; and its value, or the file that holds it.
struct Given {
    // The option's name without dashes: "tag", "set" or "set-file".
    QString option;
    // The label of a --tag, or the ExifTool name before '=' of a --set or --set-file.
    QString tag;
    // Stays null for --set and --set-file, which is how the rest of readTags tells the two kinds
    // apart.
    const TagOption* row = nullptr; // of a --tag
    // "value" or "value-file" for a --tag; for --set and --set-file the option's own name, so a
    // name ending in "-file" means the text is a file to read.
    QString valueOption;            // empty until its value is found
    // The value itself, or the path of the file that holds it.
    QString valueText;

    // As a shell would take it back: "--tag 'Camera Model'".
    QString shown() const
    {
        // console::shown is applied before quoting, so the quotes are added only when a space is
        // in the text.
        const QString text = console::shown(tag);
        return QStringLiteral("--") + option + QLatin1Char(' ') +
               (text.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + text + QLatin1Char('\'')
                                                : text);
    }
    // ExifTool's name of the tag and its group, empty when none.
    QString name() const
    {
        // A label gives the row's tag name; a --set gives the part after the last ':', so
        // "XMP-dc:Rights" gives "Rights".
        return row ? QLatin1String(row->tag) : tag.section(QLatin1Char(':'), -1);
    }
    QString group() const { return row ? QString() : tag.section(QLatin1Char(':'), 0, -2); }
};

// ExifTool's names ignore case; a name without a group writes every group
// that holds it, so it meets the same name with any group.
bool sameTag(const Given& a, const Given& b)
{
    // Example: --tag Artist (no group) and --set EXIF:artist match, since one group is empty and
    // the names differ only in case; "XMP-dc:Rights" and "xmp-DC:rights" match through the
    // case-insensitive group compare.
    return a.name().compare(b.name(), Qt::CaseInsensitive) == 0 &&
           (a.group().isEmpty() || b.group().isEmpty() ||
            a.group().compare(b.group(), Qt::CaseInsensitive) == 0);
}

// The two options that carry a --tag's value rather than naming a tag.
bool isValueOption(const QString& name)
{
    return name == QLatin1String("value") || name == QLatin1String("value-file");
}

// valueName is a fixed placeholder such as "TEXT" or "FILE".
QString moreThanOnce(const QString& option, const char* valueName)
{
    return Text::tr("--%1 is given more than once; it takes one %2.")
        .arg(option, QLatin1String(valueName));
}

// With one --tag its value may stand anywhere, as it always could: the
// one-tag messages as they were.
QString readOneValue(const QList<GivenOption>& given, Given* tag)
{
    // Every value option is gathered wherever it stands, so "--value v --tag Title" still pairs,
    // as the single-tag test rows expect.
    QStringList values;
    QStringList files;
    for (const GivenOption& option : given) {
        if (option.name == QLatin1String("value"))
            values << option.text;
        else if (option.name == QLatin1String("value-file"))
            files << option.text;
    }
    if (values.size() > 1)
        return moreThanOnce(QStringLiteral("value"), "TEXT");
    if (files.size() > 1)
        return moreThanOnce(QStringLiteral("value-file"), "FILE");
    if (!values.isEmpty() && !files.isEmpty())
        return Text::tr("--value and --value-file: give the value one way.");
    if (values.isEmpty() && files.isEmpty())
        return Text::tr("No value given: add --value TEXT (an empty text removes the tag).");
    // With exactly one --value or one --value-file left after the checks above, whichever list is
    // filled decides the kind.
    tag->valueOption = values.isEmpty() ? QStringLiteral("value-file") : QStringLiteral("value");
    tag->valueText = values.isEmpty() ? files.constFirst() : values.constFirst();
    return {};
}

} // namespace

// Accepts at most one ':', so "a:b:c" is refused; an empty part, as in ":Rights" or "XMP-dc:", is
// refused as well.
bool isExifToolTagName(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return false;
    for (const QString& part : parts) {
        // A leading '-' would read as one of ExifTool's own options.
        if (part.isEmpty() || part.startsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : part) {
            // QChar::isLetterOrNumber also accepts letters outside ASCII, so this check keeps
            // names to ASCII letters, digits, '-' and '_'.
            const bool ascii = c.unicode() < 0x80;
            if (!(ascii && (c.isLetterOrNumber() || c == u'-' || c == u'_')))
                return false;
        }
    }
    return true;
}

QString readTags(const QList<GivenOption>& given, CommandLineOptions* options)
{
    // Counts how many of the given options carry one name.
    auto counted = [&given](const char* name) {
        return std::count_if(given.begin(), given.end(), [name](const GivenOption& option) {
            return option.name == QLatin1String(name);
        });
    };
    // The number of --tag options decides the pairing rule: exactly one allows its value anywhere,
    // any other number needs each value right after its --tag.
    const qsizetype labels = counted("tag");
    // --value alone, with no tag option, ends here.
    if (labels + counted("set") + counted("set-file") == 0)
        return Text::tr("No tag given: add --tag LABEL (see --list-tags).");
    QList<Given> tags;
    // An index into tags, not a reference, since appending to the QList can move its elements.
    qsizetype lastLabel = -1; // the --tag a value after it belongs to
    for (const GivenOption& option : given) {
        if (option.name == QLatin1String("tag")) {
            lastLabel = tags.size();
            tags << Given{option.name, option.text, nullptr, {}, {}};
        } else if (!isValueOption(option.name)) {
            // The first '=' splits, so a value may hold more: "XMP-dc:Rights=a=b" gives the name
            // "XMP-dc:Rights" and the value "a=b".
            const qsizetype equals = option.text.indexOf(QLatin1Char('='));
            if (equals < 0 && option.name == QLatin1String("set"))
                return Text::tr("--set takes NAME=VALUE, such as --set Copyright=\"(c) 2024 "
                                "A. Person\": \"%1\" has no '='.")
                    .arg(console::shown(option.text));
            if (equals < 0)
                return Text::tr("--set-file takes NAME=FILE, such as --set-file "
                                "Copyright=notice.txt: \"%1\" has no '='.")
                    .arg(console::shown(option.text));
            const QString name = option.text.left(equals);
            if (!isExifToolTagName(name))
                return Text::tr("--%1: \"%2\" is not a tag name as ExifTool takes one: letters, "
                                "digits, '-' and '_', after an optional group and ':', such as "
                                "Copyright or XMP-dc:Rights.")
                    .arg(option.name, console::shown(name));
            tags << Given{option.name, name, nullptr, option.name, option.text.mid(equals + 1)};
        } else if (labels != 1) {
            // Also reached when only --set options are given, since lastLabel then stays -1.
            if (lastLabel < 0)
                return Text::tr("--%1 comes before any --tag: give each --tag LABEL its "
                                "--value TEXT (or --value-file FILE) right after it.")
                    .arg(option.name);
            Given& owner = tags[lastLabel];
            if (!owner.valueOption.isEmpty())
                return Text::tr("%1 is given two values: each --tag takes one --value (or "
                                "--value-file), right after it.")
                    .arg(owner.shown());
            owner.valueOption = option.name;
            owner.valueText = option.text;
        }
    }
    // Labels are looked up only after the pairing, so a pairing mistake is reported before an
    // unknown label.
    for (Given& tag : tags) {
        if (tag.option != QLatin1String("tag"))
            continue;
        tag.row = findTagOption(tag.tag);
        if (!tag.row)
            return Text::tr("Unknown tag \"%1\". Run 'brindlewick --list-tags' to see "
                            "the thirteen labels; they are matched exactly.")
                .arg(tag.tag);
    }
    // The one --tag is the only entry with a row, since --set entries keep a null row; its value
    // comes from readOneValue, which also reports values given twice or of both kinds.
    if (labels == 1) {
        const auto only = std::find_if(tags.begin(), tags.end(),
                                       [](const Given& tag) { return tag.row != nullptr; });
        const QString mistake = readOneValue(given, &*only);
        if (!mistake.isEmpty())
            return mistake;
    }
    // Catches a later --tag that no value option followed, such as "--tag Title --value a --tag
    // 'Camera Model'".
    for (const Given& tag : std::as_const(tags)) {
        if (tag.valueOption.isEmpty())
            return Text::tr("No value given for %1: add --value TEXT right after it (an "
                            "empty text removes the tag).")
                .arg(tag.shown());
    }
    // Each pair is compared once, j before i, and the first match ends the check; identical
    // shown() texts read as one tag given twice, otherwise as two names for one tag.
    for (qsizetype i = 0; i < tags.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (!sameTag(tags.at(j), tags.at(i)))
                continue;
            if (tags.at(j).shown() == tags.at(i).shown())
                return Text::tr("%1 is given twice: give each tag once.").arg(tags.at(i).shown());
            return Text::tr("%1 and %2 name the same tag: give each tag once.")
                .arg(tags.at(j).shown(), tags.at(i).shown());
        }
    }

    // Cleared first so that no tag from an earlier parse of the same options object remains.
    options->tag = nullptr;
    options->moreTags.clear();
    for (Given& tag : tags) {
        QString value = tag.valueText;
        // Matches both "value-file" and "set-file", the two kinds whose text is a path.
        if (tag.valueOption.endsWith(QLatin1String("-file"))) {
            QString why;
            if (!readValueFile(tag.valueText, &value, &why))
                return Text::tr("The value file \"%1\" could not be read: %2.")
                    .arg(console::shown(tag.valueText), why);
        }
        // Only labels have a table row to check their value against; --set values pass as given.
        if (tag.row) {
            const QString mistake = valueProblem(*tag.row, value);
            if (!mistake.isEmpty())
                return labels == 1 ? mistake : tag.shown() + QStringLiteral(": ") + mistake;
        }
        // The first label in order goes into tag and value; everything else, labels after it and
        // every --set, goes to moreTags, with byExifToolName set for a --set.
        if (tag.row && !options->tag) {
            options->tag = tag.row;
            options->value = value;
        } else {
            options->moreTags << TagAssignment{tag.tag, value, !tag.row};
        }
    }
    return {};
}

} // namespace bw
