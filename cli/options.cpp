/*
 * Reads the arguments into CommandLineOptions with QCommandLineParser and checks them, refusing
 * wrong use with a message and exit status 2. parseCommandLine first looks for a stray "-name"
 * itself, then lets the parser read the rest. Help, version and the tag list are printed and
 * return false with status 0. The options that name tags and values are gathered in the order
 * given, since the parser keeps each option's values apart, and readTags turns them into the
 * options' tags.
 */
#include "cli/options.h"

#include "cli/console.h"
#include "cli/tagarguments.h"
#include "cli/windowoptions.h"
#include "frame/pathtext.h"
#include "tagtable/tagtable.h"
#include "tagwrite/batchrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>

namespace bw {

namespace {

// Gives tr the translation context bw::CommandLine, the same one the report code uses.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

QString tagList(bool tsv)
{
    // The window's thirteen, then those only the command line offers.
    std::vector<const TagOption*> rows;
    for (const TagOption& option : tagOptions())
        rows.push_back(&option);
    for (const TagOption& option : moreTagOptions())
        rows.push_back(&option);
    QString text;
    for (const TagOption* row : rows) {
        const TagOption& option = *row;
        // In tsv each row is label, tab, tag. In text the label is left-aligned in 27 columns,
        // because a negative width pads on the right, and the tag follows.
        text += tsv ? QLatin1String(option.key) + QLatin1Char('\t') + QLatin1String(option.tag) +
                          QLatin1Char('\n')
                    : QStringLiteral("  %1 %2\n")
                          .arg(QLatin1String(option.key), -27)
                          .arg(QLatin1String(option.tag));
    }
    return text;
}

// The options that take a value, for telling a value from a stray "-name".
const char* const kValueOptions[] = {"tag",        "value",  "value-file",   "set",
                                     "set-file",   "output", "ext",          "jobs",
                                     "files-from", "report", "keep-folders", "format"};

// A "-name" that is no option is most often a file whose name begins with
// "-": said as GNU tools say it, instead of as single letters.
QString strayDashArgument(const QStringList& arguments)
{
    // Starts at 1 to pass over the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // After "--" every argument is a path, so nothing more is checked.
        if (a == QLatin1String("--"))
            return {};
        if (a.startsWith(QLatin1String("--"))) {
            // A value option given as its own argument takes the next one, which is skipped so
            // that a value such as "-5" is not taken for an option. "--tag=Title" matches no name
            // and skips nothing.
            for (const char* name : kValueOptions) {
                if (a.mid(2) == QLatin1String(name))
                    ++i;
            }
            // Unknown long options are left to the parser, which names them.
            continue;
        }
        // A lone "-" and anything not beginning with "-" are paths.
        if (a.size() < 2 || !a.startsWith(QLatin1Char('-')))
            continue;
        // These are the short options the parser knows: -0 for --null, and -h, -v and -? that
        // addHelpOption and addVersionOption add.
        if (a == QLatin1String("-0") || a == QLatin1String("-h") || a == QLatin1String("-v") ||
            a == QLatin1String("-?"))
            continue;
        // Any other, e.g. "-photo.jpg", is returned whole, before the parser would report it by a
        // single letter.
        return a;
    }
    return {};
}

QString description()
{
    return Text::tr(
        "Writes metadata tags into a copy of every named JPEG file, placed in the output\n"
        "folder under its own name, by ExifTool: each --tag LABEL with the --value after\n"
        "it, and each --set NAME=VALUE by ExifTool's own tag name. The originals are\n"
        "never changed, and no file in the output folder is replaced. A folder adds its\n"
        "files and those of all its sub-folders. The three date tags take\n"
        "YYYY:MM:DD HH:MM:SS; an empty value removes the tag.\n"
        "Exit status: 0 every file written (or skipped); 1 any file failed or was not\n"
        "started, a folder could not be read, or output could not be written; 2 wrong\n"
        "use; ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT, the run cleans up and ends\n"
        "by that signal (128+n in a shell).\n"
        "Without arguments the window opens.");
}

} // namespace

QStringList tagNames(const CommandLineOptions& options)
{
    QStringList names;
    // A run with only --set has no first tag, so the list begins with the first of the others.
    if (options.tag)
        names << QLatin1String(options.tag->key);
    for (const TagAssignment& more : options.moreTags)
        names << more.tag;
    return names;
}

int usageError(const QString& what)
{
    // Both lines go to standard error through err's escaping, so a name inside what cannot drive
    // the terminal.
    console::errLine(QStringLiteral("brindlewick: ") + what);
    console::errLine(Text::tr("Run 'brindlewick --help' for how to use it."));
    return kUsageError;
}

bool parseCommandLine(const QStringList& arguments, CommandLineOptions* options, int* exitCode)
{
    // A parser for each call; it reads the arguments with the program's name first.
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    // The value name, LABEL here, is what --help shows after the option and what the "given more
    // than once" message names.
    const QCommandLineOption tagOption(
        QStringLiteral("tag"),
        Text::tr("The tag to write, by its label (see --list-tags); given again, one more "
                 "tag, each followed by its --value."),
        QStringLiteral("LABEL"));
    const QCommandLineOption valueOption(
        QStringLiteral("value"),
        Text::tr("The value of the --tag before it; an empty text removes the tag."),
        QStringLiteral("TEXT"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          Text::tr("The folder that receives the copies."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption extOption(
        QStringLiteral("ext"), Text::tr("Take only files with this extension from folders."),
        QStringLiteral("EXT"));
    // kMaxSessions bounds --jobs both in this help text and in the check below.
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"),
        Text::tr("How many ExifTool sessions run side by side "
                 "(default: one per core, at most %1).")
            .arg(kMaxSessions),
        QStringLiteral("N"));
    const QCommandLineOption filesFromOption(
        QStringLiteral("files-from"),
        Text::tr("Read more paths from FILE (- for standard input), one a line; "
                 "given again, the lists are read in order."),
        QStringLiteral("FILE"));
    // Two names make -0 and --null one option; the short -0 is why strayDashArgument lets it
    // through.
    const QCommandLineOption nullOption(
        {QStringLiteral("0"), QStringLiteral("null")},
        Text::tr("The paths of --files-from end with NUL, as find -print0 writes them."));
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        Text::tr("Write a JSON Lines report to FILE (- for standard output): one object "
                 "per listed file, in list order, as files finish."),
        QStringLiteral("FILE"));
    const QCommandLineOption keepDatesOption(
        QStringLiteral("keep-dates"), Text::tr("Give each copy its original's modification time."));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          Text::tr("Print each source and its output path "
                                                   "(tab between them), and a third field "
                                                   "for a file that would fail or be skipped; "
                                                   "write nothing."));
    const QCommandLineOption valueFileOption(
        QStringLiteral("value-file"),
        Text::tr("Take the value of the --tag before it exactly as FILE holds it "
                 "(- for standard input)."),
        QStringLiteral("FILE"));
    const QCommandLineOption setOption(
        QStringLiteral("set"),
        Text::tr("Also write the tag ExifTool names NAME, with an optional group "
                 "(Copyright, XMP-dc:Rights, IPTC:By-line); may be given again."),
        QStringLiteral("NAME=VALUE"));
    const QCommandLineOption setFileOption(
        QStringLiteral("set-file"), Text::tr("As --set, with the value exactly as FILE holds it."),
        QStringLiteral("NAME=FILE"));
    const QCommandLineOption keepFoldersOption(
        QStringLiteral("keep-folders"),
        Text::tr("Place each copy under its path relative to BASE in the output folder."),
        QStringLiteral("BASE"));
    const QCommandLineOption skipOption(
        QStringLiteral("skip-existing"),
        Text::tr("Skip a file whose output name already holds a file (a rerun), "
                 "instead of failing it."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         Text::tr("Print only failures and the last line."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        Text::tr("With --list-tags: text (the default) or tsv (label, tab, tag)."),
        QStringLiteral("FORMAT"));
    const QCommandLineOption listOption(QStringLiteral("list-tags"),
                                        Text::tr("Print the labels and the tag each writes."));
    parser.addOptions({tagOption, valueOption, outputOption, extOption, jobsOption, filesFromOption,
                       nullOption, reportOption, keepDatesOption, dryRunOption, valueFileOption,
                       setOption, setFileOption, keepFoldersOption, skipOption, quietOption,
                       formatOption, listOption});
    // Qt adds --help-all beside --help; it lists Qt's window options here.
    const QCommandLineOption helpOption = parser.addHelpOption();
    // Only a name for isSet to ask by; it is not added to the parser again.
    const QCommandLineOption helpAllOption(QStringLiteral("help-all"));
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PATH"), Text::tr("Files and folders to change."),
                                 QStringLiteral("PATH..."));

    *exitCode = kAllWritten;
    // Done before parse, so a file named "-photo.jpg" gets a message saying how to name it, not
    // the parser's complaint about one letter.
    const QString stray = strayDashArgument(arguments);
    // shown escapes the argument, so a control character in it is not written to the terminal as
    // it is.
    if (!stray.isEmpty()) {
        *exitCode = usageError(
            Text::tr("unrecognized option '%1'\nTo name a file whose name begins with '-', "
                     "put '--' before it or write it as './%1'.")
                .arg(console::shown(stray)));
        return false;
    }
    // parse fails on an unknown option or a missing value; errorText says which.
    if (!parser.parse(arguments)) {
        *exitCode = usageError(parser.errorText());
        return false;
    }
    // Help, version and the tag list all return false with *exitCode still 0.
    if (parser.isSet(helpOption) || parser.isSet(helpAllOption)) {
        // With --help-all, the window's options are added after Qt's help text.
        console::out(parser.helpText() +
                     (parser.isSet(helpAllOption) ? windowOptionsHelp() : QString()));
        return false;
    }
    if (parser.isSet(versionOption)) {
        console::outLine(QStringLiteral("brindlewick ") + QCoreApplication::applicationVersion());
        return false;
    }
    const QString format = parser.value(formatOption);
    // This is checked before --list-tags, so a wrong --format is refused even when --list-tags is
    // not given; e.g. --format csv ends with status 2.
    if (parser.isSet(formatOption) && format != QLatin1String("text") &&
        format != QLatin1String("tsv")) {
        *exitCode = usageError(Text::tr("--format takes text or tsv."));
        return false;
    }
    if (parser.isSet(listOption)) {
        // Anything but tsv, the default text included, is listed in columns.
        console::out(tagList(format == QLatin1String("tsv")));
        return false;
    }

    // Sets the usage status and answers false, so each check can end with return refuse(...).
    auto refuse = [exitCode](const QString& what) {
        *exitCode = usageError(what);
        return false;
    };
    // These options take one value. Given twice, as in --jobs 2 --jobs 4, the run is refused
    // ("--jobs is given more than once; it takes one N.") rather than keeping one value.
    for (const QCommandLineOption* once :
         {&outputOption, &extOption, &jobsOption, &reportOption, &keepFoldersOption}) {
        if (parser.values(*once).size() > 1)
            return refuse(Text::tr("--%1 is given more than once; it takes one %2.")
                              .arg(once->names().constFirst(), once->valueName()));
    }
    // The parser keeps each option's values apart; the names come in the order given.
    QList<GivenOption> given;
    QHash<QString, qsizetype> taken;
    // optionNames lists each option as often as it was given, in order. taken counts the uses of a
    // name so far and picks its value: for --tag A --value 1 --tag B --value 2 the names are tag,
    // value, tag, value and values("tag") is [A, B], so the first tag takes A and the second B.
    for (const QString& name : parser.optionNames()) {
        for (const QCommandLineOption* tagged :
             {&tagOption, &valueOption, &valueFileOption, &setOption, &setFileOption}) {
            if (tagged->names().contains(name))
                given << GivenOption{name, parser.values(name).at(taken[name]++)};
        }
    }
    options->filesFrom = parser.values(filesFromOption);
    // Standard input can feed one reader only, so each "-" among --files-from, --value-file and
    // --set-file is counted.
    qsizetype readers = options->filesFrom.count(QStringLiteral("-"));
    for (const GivenOption& option : std::as_const(given)) {
        QString file;
        if (option.name == QLatin1String("set-file"))
            file = option.text.section(QLatin1Char('='), 1);
        else if (option.name == QLatin1String("value-file"))
            file = option.text;
        if (file == QLatin1String("-"))
            ++readers;
    }
    if (readers > 1)
        return refuse(Text::tr("Standard input can be read once: name - once among "
                               "--files-from, --value-file and --set-file."));
    // readTags answers an empty text when the tag options are right, else what is wrong with them.
    const QString tagMistake = readTags(given, options);
    if (!tagMistake.isEmpty())
        return refuse(tagMistake);
    // Windows takes "/" too; what the program prints has "\\" throughout.
    options->output = pathtext::toNative(parser.value(outputOption));
    // A value of only spaces names no folder either.
    if (options->output.trimmed().isEmpty())
        return refuse(Text::tr("No output folder given: add --output DIR."));
    if (parser.isSet(extOption)) {
        options->hasExtension = true;
        options->extension = parser.value(extOption);
        // A leading dot is dropped, so ".jpg" and "jpg" are the same. A lone "." leaves nothing
        // and is refused.
        if (options->extension.startsWith(QLatin1Char('.')))
            options->extension.remove(0, 1);
        if (options->extension.isEmpty())
            return refuse(Text::tr("--ext takes an extension, such as --ext jpg."));
    }
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        // A text that is no number, e.g. "2x", sets ok to false, and 0 or more than kMaxSessions
        // is refused too. Without --jobs, sessions stays 0, the default.
        options->sessions = parser.value(jobsOption).toInt(&ok);
        if (!ok || options->sessions < 1 || options->sessions > kMaxSessions)
            return refuse(Text::tr("--jobs takes a number from 1 to %1.").arg(kMaxSessions));
    }
    options->nullSeparated = parser.isSet(nullOption);
    // --null only changes how --files-from lists are split, so without a list it is refused.
    if (options->nullSeparated && options->filesFrom.isEmpty())
        return refuse(Text::tr("--null is for the paths of --files-from FILE."));
    options->report = parser.value(reportOption);
    // Given with no value, as in --report=, it is refused; when it is not given, report stays
    // empty and no report is made.
    if (parser.isSet(reportOption) && options->report.isEmpty())
        return refuse(Text::tr("--report takes a file name, or - for standard output."));
    options->keepDates = parser.isSet(keepDatesOption);
    options->dryRun = parser.isSet(dryRunOption);
    // Empty when not given, so the copies go flat into the output folder.
    options->keepFoldersBase = pathtext::toNative(parser.value(keepFoldersOption));
    if (parser.isSet(keepFoldersOption) && options->keepFoldersBase.isEmpty())
        return refuse(Text::tr("--keep-folders takes the folder the kept paths start from."));
    options->quiet = parser.isSet(quietOption);
    options->skipExisting = parser.isSet(skipOption);
    for (const QString& path : parser.positionalArguments()) {
        // An empty argument, such as "" from an unset shell variable, is refused.
        if (path.isEmpty())
            return refuse(Text::tr("An empty argument names no file."));
        // Paths go to native separators, so on Windows "a/b.jpg" is kept as "a\b.jpg".
        options->paths << pathtext::toNative(path);
    }
    // The paths may all come from --files-from lists, which are not read here, so only both being
    // empty is refused.
    if (options->paths.isEmpty() && options->filesFrom.isEmpty())
        return refuse(Text::tr("No files given: name the files or folders to change, or "
                               "read them with --files-from FILE."));
    // There is a run to do, with *exitCode left at 0.
    return true;
}

} // namespace bw
