/*
 * Decides whether the arguments ask for the headless mode and, when they do, parses them, gathers
 * the files and runs one tagging batch with console output. runCommandLine checks the options one
 * after another, and each failure returns kUsageError through usageError. collectRows then expands
 * the named folders. After that, either the dry run prints the planned source and output pairs, or
 * run() preflights the request and drives a BatchRun inside the Qt event loop. Progress, per-file
 * failures, stop requests and the final counts go to standard error, so standard output holds only
 * help, version, the tag list and dry-run rows.
 */
#include "app/commandline.h"

#include "app/pathbytes.h"
#include "app/stopsignals.h"
#include "filelist/folderwalk.h"
#include "tagwrite/batchreport.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/preflight.h"
#include "tagwrite/tagtable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace bw {

namespace {

// Upper bound accepted by --jobs; any number outside 1 to this value is a usage error.
constexpr int kMaxSessions = 16;
// ProgressPrinter::line derives the width it blanks from this value as well.
constexpr int kBarWidth = 30;

// Qt's own options for the window, which the window's QApplication takes.
struct WindowOption {
    // The option's name without its leading dashes, compared exactly and case-sensitively.
    const char* name;
    // True when the option consumes a value, either as the next argument or after '='.
    bool takesValue;
};
// Read by wantsCommandLine to tell window arguments from command-line ones, and by --help-all to
// list them in this order.
constexpr WindowOption kWindowOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},
    {"qwindowicon", true},     {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"style", true},
    {"stylesheet", true},      {"session", true},
    {"fontengine", true},      {"reverse", false},
    {"widgetcount", false},    {"testability", false},
    {"sync", false},           {"nograb", false},
    {"dograb", false},
};

// Linear scan over the table. A null result means the name is not a window option, which makes
// wantsCommandLine choose the command line.
const WindowOption* findWindowOption(const QString& name)
{
    for (const WindowOption& option : kWindowOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// The names as lines of the help text, with or without a value.
QString windowOptionNames(bool takingValue)
{
    QString text;
    // Starting at 0 forces the first name onto a fresh indented line.
    int column = 0;
    for (const WindowOption& option : kWindowOptions) {
        if (option.takesValue != takingValue)
            continue;
        const QString name = QStringLiteral(" -") + QLatin1String(option.name);
        // A name that would pass column 78 starts a new line at column 3. For example, at column
        // 70, " -qwindowgeometry" (17 characters) would reach 87, so it wraps.
        if (column == 0 || column + name.size() > 78) {
            text += QStringLiteral("\n   ");
            column = 3;
        }
        text += name;
        column += int(name.size());
    }
    return text;
}

QString windowOptionsHelp()
{
    // Appended after the parser's own help text only for --help-all.
    return QStringLiteral("\nQt's window options open the window when they are the only "
                          "arguments.\n  Each with a value:") +
           windowOptionNames(true) + QStringLiteral("\n  Alone:") + windowOptionNames(false) +
           QLatin1Char('\n');
}

// Paths are printed with their exact bytes, for the scripts that read them.
void print(FILE* stream, const QString& text)
{
#ifdef Q_OS_WIN
    // On Windows the text goes out in the local 8-bit code page.
    std::fputs(text.toLocal8Bit().constData(), stream);
#else
    // Elsewhere pathbytes::encode gives the bytes that are printed.
    std::fputs(pathbytes::encode(text).constData(), stream);
#endif
    // Flushing after every write shows the redrawn bar at once, although it has no newline, and
    // keeps messages in the order they were written.
    std::fflush(stream);
}

void printLine(FILE* stream, const QString& text)
{
    print(stream, text + QLatin1Char('\n'));
}

// Prints the problem and a --help hint to standard error and returns kUsageError, so callers can
// return its result directly.
int usageError(const QString& what)
{
    printLine(stderr, QStringLiteral("brindlewick: ") + what);
    printLine(stderr, QStringLiteral("Run 'brindlewick --help' for how to use it."));
    return kUsageError;
}

// One line per tag option: the label left-aligned and padded to 27 characters (a negative field
// width pads on the right), then the tag it writes.
QString tagList()
{
    QString text;
    for (const TagOption& option : tagOptions())
        text += QStringLiteral("  %1 %2\n")
                    .arg(QLatin1String(option.label), -27)
                    .arg(QLatin1String(option.tag));
    return text;
}

// Progress on standard error: a redrawn bar on a terminal, otherwise a line
// each time another whole percent is finished.
class ProgressPrinter {
public:
    // Whether standard error is a terminal is decided once here. Under a pipe, such as QProcess,
    // the line mode is used.
    ProgressPrinter() : m_terminal(isatty(fileno(stderr)) != 0) {}

    void show(int finished, int total)
    {
        // Multiplies in 64 bits so that finished * 100 cannot overflow. A total of 0 counts as
        // 100%. Example: 1 of 3 gives 33.
        const int percent = total > 0 ? int(qint64(finished) * 100 / total) : 100;
        if (m_terminal) {
            // For example, 33% gives 33 * 30 / 100 = 9 '#' characters and 21 '-' characters.
            const int filled = percent * kBarWidth / 100;
            print(stderr, QStringLiteral("\r[%1%2] %3/%4")
                              .arg(QString(filled, QLatin1Char('#')),
                                   QString(kBarWidth - filled, QLatin1Char('-')))
                              .arg(finished)
                              .arg(total));
            m_barShown = true;
        } else if (percent != m_lastPercent) {
            printLine(stderr, QStringLiteral("Progress: %1/%2 files (%3%)")
                                  .arg(finished)
                                  .arg(total)
                                  .arg(percent));
        }
        m_lastPercent = percent;
    }

    // A line of its own, with the bar cleared before it and drawn again after.
    void line(const QString& text)
    {
        // Overwrites the bar with spaces and returns the cursor, so the message does not mix with
        // the half-drawn bar.
        if (m_barShown)
            print(stderr, QLatin1Char('\r') + QString(kBarWidth + 24, QLatin1Char(' ')) +
                              QLatin1Char('\r'));
        printLine(stderr, text);
        m_barShown = false;
    }

    void end()
    {
        // Ends the bar's line so that the summary lines that follow start at column 0.
        if (m_barShown)
            print(stderr, QStringLiteral("\n"));
        m_barShown = false;
    }

private:
    bool m_terminal;
    // True while the cursor sits at the end of a drawn bar line.
    bool m_barShown = false;
    int m_lastPercent = -1;
};

// Filled by runCommandLine in the order it checks the options. tag is non-null once accepted.
// sessions stays 0 when --jobs is absent. hasExtension separates an absent --ext from a given one.
struct Options {
    const TagOption* tag = nullptr;
    QString value;
    QString output;
    QString extension;
    bool hasExtension = false;
    int sessions = 0;
    bool dryRun = false;
    QStringList paths;
};

// The rows of the run: each folder's files as the folder walk lists them,
// each file as it is, in the order named.
QStringList collectRows(const Options& options, QStringList* unreadable)
{
    // Rows are not de-duplicated. A file named on its own and also found inside a named folder
    // appears twice.
    QStringList rows;
    // With --ext the pattern is "*." plus the extension and the second field is true; otherwise
    // the pattern is "*.*" and the second field is false.
    const WalkOptions walk = options.hasExtension
                                 ? WalkOptions{QStringLiteral("*.") + options.extension, true}
                                 : WalkOptions{QStringLiteral("*.*"), false};
    for (const QString& path : options.paths) {
        const QFileInfo info(path);
        // Anything that is not a directory, including a path that does not exist, is added as it
        // is and left for the batch to judge.
        if (!info.isDir()) {
            rows << path;
            continue;
        }
        FolderWalker walker(walk);
        // The walker gets the folder's absolute native path. Each list it reports is appended in
        // turn, and its unreadable folders are added to the caller's list.
        walker.walk(QDir::toNativeSeparators(QDir(path).absolutePath()),
                    [&rows](const QStringList& found) { rows << found; });
        *unreadable << walker.unreadableFolders();
    }
    return rows;
}

// Chooses singular or plural wording: 1 gives "1 folder", 3 gives "3 folders".
QString unreadableCount(int folders)
{
    return folders == 1 ? QStringLiteral(", 1 folder could not be read")
                        : QStringLiteral(", %1 folders could not be read").arg(folders);
}

// Builds a BatchSummary only to reuse countsLine's wording. The unreadable-folder part is appended
// only when there are such folders.
QString countsText(int written, int failed, int notStarted, int unreadableFolders)
{
    BatchSummary summary;
    summary.written = written;
    summary.failed = failed;
    summary.notStarted = notStarted;
    QString counts = countsLine(summary);
    if (unreadableFolders > 0)
        counts += unreadableCount(unreadableFolders);
    return counts;
}

// Returns kUsageError for a bad value and kSomeFailed for any other preflight problem. Otherwise
// it runs the batch to its end or until stopped and returns the status set by the finished or stop
// handler.
int run(const Options& options, const QStringList& rows, int unreadableFolders)
{
    const int total = int(rows.size());
    const BatchRequest request{rows, QLatin1String(options.tag->label), options.value,
                               options.output};
    // Preflight sees the whole request and the program's folder before any file is touched. On
    // failure every row is reported as not started.
    const Preflight check = preflight(request, QCoreApplication::applicationDirPath());
    if (!check.ok()) {
        QString text = check.message;
        if (check.problem == Preflight::Problem::FolderUnusable)
            text += QStringLiteral(" Choose another with --output DIR, or make this folder "
                                   "usable and try again.");
        printLine(stderr, text);
        printLine(stderr, countsText(0, 0, total, unreadableFolders));
        return check.problem == Preflight::Problem::BadValue ? kUsageError : kSomeFailed;
    }

    BatchOptions batchOptions;
    batchOptions.program = check.program;
    batchOptions.sessions = options.sessions;
    BatchRun batch(batchOptions);
    ProgressPrinter progress;
    // Stays kAllWritten until the finished handler or a second stop request replaces it. It is
    // read after exec returns.
    int status = kAllWritten;
    // written and failed are counted here from fileFinished, so a second stop request can print
    // counts without waiting for the batch's summary.
    int written = 0;
    int failed = 0;
    QObject::connect(&batch, &BatchRun::progress,
                     [&progress](int finished, int total) { progress.show(finished, total); });
    QObject::connect(&batch, &BatchRun::fileFinished, [&](const FileResult& result) {
        // Files that never started are not counted; they end up in the not-started figure instead.
        if (!result.started)
            return;
        if (result.written) {
            ++written;
            if (!result.warning.isEmpty())
                progress.line(QStringLiteral("Warning: ") +
                              fileLine(result.source, result.warning));
        } else {
            ++failed;
            progress.line(QStringLiteral("Failed: ") + fileLine(result.source, result.reason));
        }
    });
    QObject::connect(&batch, &BatchRun::finished, [&](const BatchSummary& summary) {
        progress.end();
        if (!summary.stopReason.isEmpty())
            printLine(stderr, summary.stopReason);
        if (summary.leftoversRemoved > 0)
            printLine(stderr, leftoversRemovedNote(summary.leftoversRemoved));
        printLine(stderr, countsText(summary.written, summary.failed, summary.notStarted,
                                     unreadableFolders));
        // Any failed file, a stop request or an unreadable folder makes the exit status 1.
        const bool clean = summary.failed == 0 && !summary.stopped && unreadableFolders == 0;
        status = clean ? kAllWritten : kSomeFailed;
        // Leaves the exec loop below. status is already set, so run() returns it.
        QCoreApplication::exit(status);
    });

    // Stopped from outside, ExifTool is ended and no unfinished copy is left
    // behind; a second request ends the program at once, after its last line.
    StopSignals stopSignals;
    int requests = 0;
    QObject::connect(&stopSignals, &StopSignals::received, [&](const QString& name) {
        // The first request only aborts the batch. The finished handler then prints the summary
        // and ends the loop.
        if (++requests == 1) {
            progress.line(QStringLiteral("Stopped by %1: the files being written are ended and "
                                         "their unfinished copies removed.")
                              .arg(name));
            batch.abort();
            return;
        }
        // A second request ends at once with local tallies. Files still in flight count as not
        // started: with 2 rows, 1 written and 0 failed, the count line shows 1 not started.
        progress.line(QStringLiteral("Ended at once by %1.").arg(name));
        printLine(stderr, countsText(written, failed, total - written - failed, unreadableFolders));
        status = kSomeFailed;
        QCoreApplication::exit(status);
    });

    // Started before exec, so that progress, file results and stop signals are all handled inside
    // the event loop.
    batch.start(request);
    // Exec's own return value is ignored; the handlers have already stored the exit code in
    // status.
    QCoreApplication::exec();
    return status;
}

} // namespace

// Skips the program's name. A non-dash argument or an unknown option selects the command line;
// only window options with their values, and --self-test, leave the window mode. Example: "-style
// fusion -reverse" gives false. A lone "-" strips to an empty name that is not found, so it gives
// true.
bool wantsCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (argument == QLatin1String("--self-test"))
            continue;
        if (!argument.startsWith(QLatin1Char('-')))
            return true;
        // Qt takes "-style fusion", "--style fusion" and "-style=fusion" alike.
        argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // Without '=' indexOf returns -1, and left(-1) returns the whole string, so the name is
        // looked up unchanged.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const WindowOption* option = findWindowOption(argument.left(equals));
        if (!option || (equals >= 0 && !option->takesValue))
            return true;
        if (option->takesValue && equals < 0)
            ++i; // its value, whatever it looks like
    }
    return false;
}

// Checks run in a fixed order: parse errors, information options, tag, value, output, --ext,
// --jobs and paths. Only then are rows collected and either planned or run.
int runCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes one metadata tag with one value into a copy of every named JPEG file,\n"
        "placed in the output folder under its own name, by ExifTool. The originals are\n"
        "never changed. A folder adds its files and those of all its sub-folders.\n"
        "Exit status: 0 every file written, 1 any file failed, 2 wrong use.\n"
        "Without arguments the window opens."));
    const QCommandLineOption tagOption(
        QStringLiteral("tag"), QStringLiteral("The tag to write, by its label (see --list-tags)."),
        QStringLiteral("LABEL"));
    const QCommandLineOption valueOption(
        QStringLiteral("value"), QStringLiteral("The value; an empty text removes the tag."),
        QStringLiteral("TEXT"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("The folder that receives the copies."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption extOption(
        QStringLiteral("ext"), QStringLiteral("Take only files with this extension from folders."),
        QStringLiteral("EXT"));
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"),
        QStringLiteral("How many ExifTool sessions run side by side "
                       "(default: the cores, at most 4)."),
        QStringLiteral("N"));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          QStringLiteral("Print each source and its output path "
                                                         "(tab between them) and write nothing."));
    const QCommandLineOption listOption(
        QStringLiteral("list-tags"), QStringLiteral("Print the labels and the tag each writes."));
    parser.addOptions(
        {tagOption, valueOption, outputOption, extOption, jobsOption, dryRunOption, listOption});
    const QCommandLineOption helpOption = parser.addHelpOption();
    // isSet looks an option up by its first name, so this object is only used for that check and
    // is not added here.
    const QCommandLineOption helpAllOption(QStringLiteral("help-all"));
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Files and folders to change."),
                                 QStringLiteral("PATH..."));

    // parse rather than process, so errors and help are answered here with this program's exit
    // codes instead of Qt ending the process.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // The information options come before any required option is checked, so "--help" alone
    // succeeds with status 0.
    if (parser.isSet(helpOption)) {
        print(stdout, parser.helpText());
        return kAllWritten;
    }
    if (parser.isSet(helpAllOption)) {
        print(stdout, parser.helpText() + windowOptionsHelp());
        return kAllWritten;
    }
    if (parser.isSet(versionOption)) {
        printLine(stdout, QStringLiteral("brindlewick ") + QCoreApplication::applicationVersion());
        return kAllWritten;
    }
    if (parser.isSet(listOption)) {
        print(stdout, tagList());
        return kAllWritten;
    }

    Options options;
    if (!parser.isSet(tagOption))
        return usageError(QStringLiteral("No tag given: add --tag LABEL (see --list-tags)."));
    // The label must match exactly; "title" is rejected where "Title" is accepted.
    options.tag = findTagOption(parser.value(tagOption));
    if (!options.tag)
        return usageError(QStringLiteral("Unknown tag \"%1\". Run 'brindlewick --list-tags' to "
                                         "see the thirteen labels; they are matched exactly.")
                              .arg(parser.value(tagOption)));
    if (!parser.isSet(valueOption))
        return usageError(QStringLiteral("No value given: add --value TEXT (an empty text "
                                         "removes the tag)."));
    options.value = parser.value(valueOption);
    // An empty result means the value is acceptable for this tag. An empty value is allowed and
    // removes the tag.
    const QString valueMistake = valueProblem(*options.tag, options.value);
    if (!valueMistake.isEmpty())
        return usageError(valueMistake);
    options.output = parser.value(outputOption);
    // An output made only of spaces counts as missing.
    if (options.output.trimmed().isEmpty())
        return usageError(QStringLiteral("No output folder given: add --output DIR."));
    if (parser.isSet(extOption)) {
        options.hasExtension = true;
        options.extension = parser.value(extOption);
        // One leading dot is dropped, so ".JPG" becomes "JPG" and "." becomes empty and is
        // rejected below.
        if (options.extension.startsWith(QLatin1Char('.')))
            options.extension.remove(0, 1);
        if (options.extension.isEmpty())
            return usageError(QStringLiteral("--ext takes an extension, such as --ext jpg."));
    }
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        // toInt fails on non-numeric text. Together with the range check, only 1 to kMaxSessions
        // passes.
        options.sessions = parser.value(jobsOption).toInt(&ok);
        if (!ok || options.sessions < 1 || options.sessions > kMaxSessions)
            return usageError(
                QStringLiteral("--jobs takes a number from 1 to %1.").arg(kMaxSessions));
    }
    options.dryRun = parser.isSet(dryRunOption);
    options.paths = parser.positionalArguments();
    if (options.paths.isEmpty())
        return usageError(QStringLiteral("No files given: name the files or folders to change."));

    QStringList unreadable;
    const QStringList rows = collectRows(options, &unreadable);
    // Each unreadable folder is named before any run output.
    for (const QString& folder : std::as_const(unreadable))
        printLine(stderr, QStringLiteral("Could not read the folder %1").arg(folder));
    const int unreadableFolders = int(unreadable.size());
    // No rows and no unreadable folder is a usage error with status 2. No rows because of
    // unreadable folders is a failed run with status 1.
    if (rows.isEmpty() && unreadableFolders == 0)
        return usageError(QStringLiteral("No files to change: the folders named hold no "
                                         "matching files."));
    if (rows.isEmpty()) {
        printLine(stderr,
                  QStringLiteral("0 written, 0 failed") + unreadableCount(unreadableFolders));
        return kSomeFailed;
    }

    if (options.dryRun) {
        // The dry run shows each source and the output path planWrite gives it, without creating
        // the output folder. It fails only when a folder could not be read.
        const WritePlan plan = planWrite(rows, options.output);
        for (const WriteJob& job : plan.jobs)
            printLine(stdout, job.source + QLatin1Char('\t') + job.output);
        return unreadableFolders == 0 ? kAllWritten : kSomeFailed;
    }
    return run(options, rows, unreadableFolders);
}

} // namespace bw
