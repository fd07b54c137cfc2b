#include "cli/commandline.h"

#include "cli/console.h"
#include "cli/jsonreport.h"
#include "cli/options.h"
#include "cli/pathlist.h"
#include "cli/progressprinter.h"
#include "frame/fileops.h"
#include "frame/helpers.h"
#include "frame/pathtext.h"
#include "frame/stopsignals.h"
#include "tagtable/tagtable.h"
#include "tagwrite/batchreport.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/outputfiles.h"
#include "tagwrite/preflight.h"
#include "tagwrite/runprediction.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <utility>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

// How a signal's name arrives from StopSignals, as its number; 0 on Windows.
int signalNumber(const QString& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return 0;
#else
    const std::pair<const char*, int> known[] = {
        {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}};
    for (const auto& [text, number] : known) {
        if (name == QLatin1String(text))
            return number;
    }
    return 0;
#endif
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    return text;
}

// Every way out: what could not be written is said where it still can be
// and fails the run; a run ended by a signal ends by it again, once it has
// cleaned up, so that a shell sees 128+n and its loop stops.
int finished(int status, int stoppedBy = 0)
{
    console::flushOut();
    // A reader that has gone (| head) is no failure to speak of: the program
    // ends by SIGPIPE, as the tools around it do.
    const bool closedPipe = console::endsByClosedPipe();
    if (console::outError() != 0 && !closedPipe) {
        console::errLine(Text::tr("brindlewick: standard output could not be written: %1.")
                             .arg(fileops::errorText(console::outError())));
        status = qMax(status, int(kSomeFailed));
    }
    if (console::errError() != 0)
        status = qMax(status, int(kSomeFailed));
#ifndef Q_OS_WIN
    if (closedPipe && stoppedBy == 0)
        stoppedBy = SIGPIPE;
    if (stoppedBy != 0) {
        std::signal(stoppedBy, SIG_DFL);
        std::raise(stoppedBy);
    }
#else
    Q_UNUSED(stoppedBy);
#endif
    return status;
}

QString noFilesMessage()
{
    return Text::tr("No files to change: the folders named hold no matching files.");
}

QString unreadableCount(int folders)
{
    return folders == 1 ? Text::tr(", 1 folder could not be read")
                        : Text::tr(", %n folders could not be read", nullptr, folders);
}

// The last line on every way out: "N written, M failed[, S skipped][, K not
// started][, ...]".
QString countsText(const BatchSummary& summary, int unreadableFolders)
{
    QString counts = countsLine(summary);
    if (unreadableFolders > 0)
        counts += unreadableCount(unreadableFolders);
    return counts;
}

// The rows as the report names them, before anything is known of them.
QList<FileResult> plannedRows(const QStringList& rows, const CommandLineOptions& options)
{
    QList<FileResult> planned;
    const WritePlan plan = planWrite(rows, options.output, options.keepFoldersBase);
    for (const WriteJob& job : plan.jobs)
        planned << FileResult{job.index, job.source, job.output, false, false, {}, {}};
    return planned;
}

BatchRequest requestOf(const CommandLineOptions& options, const QStringList& rows)
{
    BatchRequest request;
    request.rows = rows;
    if (options.tag)
        request.tagKey = QLatin1String(options.tag->key);
    request.value = options.value;
    request.moreTags = options.moreTags;
    request.outputFolder = options.output;
    request.keepDates = options.keepDates;
    request.skipExisting = options.skipExisting;
    return request;
}

QString programFolder()
{
    return pathtext::toNative(QCoreApplication::applicationDirPath());
}

// A tag ExifTool does not know, or a value it cannot hold, is wrong use.
bool isUsageProblem(const Preflight& check)
{
    return check.problem == Preflight::Problem::BadValue ||
           check.problem == Preflight::Problem::UnknownTag;
}

// Row by row as the run would take them, folder by folder as the walk finds
// them; a line that would fail says why after a second tab.
int dryRun(const CommandLineOptions& options, const QStringList& paths, const WalkOptions& walk)
{
    // The tags and values as the run checks them; a missing ExifTool only the run says.
    const Preflight check = checkRequest(requestOf(options, {}), {}, programFolder());
    if (isUsageProblem(check)) {
        console::errLine(check.message);
        return kUsageError;
    }
    QStringList unreadable;
    qsizetype listed = 0;
    bool lost = false;
    const char end = options.nullSeparated ? '\0' : '\n';
    RunPrediction prediction(options.output, options.keepFoldersBase, options.skipExisting);
    console::OutLines lines;
    forEachRow(
        paths, walk, &unreadable,
        [&](const QStringList& rows) {
            prediction.predict(rows, [&](const FilePrediction& file) {
                lines << file.source << '\t' << file.output;
                if (file.verdict == FilePrediction::Verdict::Skipped) {
                    lines << QStringLiteral("\tskipped");
                } else if (file.verdict == FilePrediction::Verdict::Fails) {
                    QString reason = file.reason;
                    lines << QStringLiteral("\tfails: ")
                          << reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
                }
                lines << end;
            });
            listed += rows.size();
            lost = console::outError() != 0;
        },
        &lost);
    lines.flush();
    for (const QString& name : std::as_const(unreadable))
        console::errLine(Text::tr("Could not read the folder %1").arg(console::shown(name)));
    if (listed == 0 && unreadable.isEmpty() && !options.paths.isEmpty())
        return usageError(noFilesMessage());
    return unreadable.isEmpty() && !prediction.anyFails() ? kAllWritten : kSomeFailed;
}

int run(const CommandLineOptions& options, const QStringList& rows, int unreadableFolders,
        JsonReport* report, int* stoppedBy)
{
    const int total = int(rows.size());
    const BatchRequest request = requestOf(options, rows);
    BatchOptions batchOptions;
    batchOptions.programFolder = programFolder();
    batchOptions.sessions = options.sessions;
    batchOptions.keepFoldersBase = options.keepFoldersBase;
    batchOptions.keepResults = false; // each file is printed and reported as it comes
    BatchRun batch(batchOptions);
    // Told of a run that could not start, and how it ends.
    const auto refused = [&](const Preflight& check) {
        QString text = check.message;
        if (check.problem == Preflight::Problem::FolderUnusable)
            text += Text::tr(" Choose another with --output DIR, or make this folder "
                             "usable and try again.");
        console::errLine(text);
        if (report)
            report->finish(plannedRows(rows, options),
                           Text::tr("Not started: ") + text.section(QLatin1Char('\n'), 0, 0));
        BatchSummary none;
        none.notStarted = total;
        console::errLine(countsText(none, unreadableFolders));
        return isUsageProblem(check) ? kUsageError : kSomeFailed;
    };

    ProgressPrinter progress(options.quiet);
    int status = kAllWritten;
    BatchSummary sofar; // as the files come, for a run ended at once
    QObject::connect(&batch, &BatchRun::progress,
                     [&progress](int finished, int total) { progress.show(finished, total); });
    bool outputLost = false;
    QObject::connect(&batch, &BatchRun::fileFinished, [&](const FileResult& result) {
        if (report)
            report->add(result, result.skipped);
        // A report that cannot be written stops the run as Stop would.
        if (!outputLost && report && !report->error().isEmpty()) {
            outputLost = true;
            batch.stop();
        }
        if (!result.started)
            return;
        if (result.skipped) {
            ++sofar.skipped;
        } else if (result.written) {
            ++sofar.written;
            if (!result.warning.isEmpty() && !options.quiet)
                progress.line(Text::tr("Warning: ") + console::shown(result.source) +
                              QStringLiteral(": ") +
                              oneLine(console::withoutWarningWord(result.warning)));
        } else {
            ++sofar.failed;
            progress.line(Text::tr("Failed: ") + console::shown(result.source) +
                          QStringLiteral(": ") + oneLine(result.reason));
        }
    });
    QObject::connect(&batch, &BatchRun::finished, [&](const BatchSummary& summary) {
        if (!summary.check.ok()) {
            status = refused(summary.check);
            QCoreApplication::exit(status);
            return;
        }
        progress.end();
        if (!summary.stopReason.isEmpty())
            console::errLine(summary.stopReason);
        if (summary.leftoversRemoved > 0 && !options.quiet)
            console::errLine(leftoversRemovedNote(summary.leftoversRemoved));
        console::errLine(countsText(summary, unreadableFolders));
        const bool clean =
            summary.failed == 0 && !summary.stopped && unreadableFolders == 0 && !outputLost;
        status = clean ? kAllWritten : kSomeFailed;
        QCoreApplication::exit(status);
    });

    // Stopped from outside, ExifTool is ended and no unfinished copy is left
    // behind; a second request ends the program at once, after its last line.
    StopSignals stopSignals;
    int requests = 0;
    QObject::connect(&stopSignals, &StopSignals::received, [&](const QString& name) {
        *stoppedBy = signalNumber(name);
        if (++requests == 1) {
            progress.line(Text::tr("Stopped by %1: the files being written are ended and "
                                   "their unfinished copies removed.")
                              .arg(name));
            batch.abort();
            return;
        }
        // The run's own end has said the last line, or is about to; after
        // this one's, nothing of the run is said.
        if (!batch.isRunning())
            return;
        QObject::disconnect(&batch, &BatchRun::finished, nullptr, nullptr);
        QObject::disconnect(&batch, &BatchRun::fileFinished, nullptr, nullptr);
        progress.line(Text::tr("Ended at once by %1.").arg(name));
        if (report)
            report->finish(plannedRows(rows, options), notStartedReason());
        sofar.notStarted = total - sofar.written - sofar.failed - sofar.skipped;
        console::errLine(countsText(sofar, unreadableFolders));
        status = kSomeFailed;
        QCoreApplication::exit(status);
    });

    batch.start(request);
    QCoreApplication::exec();
    return status;
}

} // namespace

int runCommandLine(const QStringList& arguments)
{
    // A closed pipe is a write that fails, so that the run cleans up first.
    console::ignoreClosedPipes();
    CommandLineOptions options;
    int exitCode = kAllWritten;
    if (!parseCommandLine(arguments, &options, &exitCode))
        return finished(exitCode);

    // Arguments first, then the lists in the order given.
    QStringList paths = options.paths;
    for (const QString& list : std::as_const(options.filesFrom)) {
        QString why;
        if (!readPathList(list, options.nullSeparated, &paths, &why))
            return finished(usageError(Text::tr("The list of files \"%1\" could not be read: %2.")
                                           .arg(console::shown(list), why)));
    }

    const WalkOptions walk = options.hasExtension
                                 ? WalkOptions{QStringLiteral("*.") + options.extension, true}
                                 : WalkOptions{QStringLiteral("*.*"), false};
    // A dry run lists, and runs nothing: no counts, no report.
    if (options.dryRun)
        return finished(dryRun(options, paths, walk));

    QStringList unreadable;
    QStringList rows = collectRows(paths, walk, &unreadable);
    paths = {}; // the rows share its strings; a list of entries less to hold
    for (const QString& folder : std::as_const(unreadable))
        console::errLine(Text::tr("Could not read the folder %1").arg(console::shown(folder)));
    const int unreadableFolders = int(unreadable.size());
    // Lists with nothing in them are nothing to do; folders named that hold
    // nothing are a mistake.
    if (rows.isEmpty() && unreadableFolders == 0 && !options.paths.isEmpty())
        return finished(usageError(noFilesMessage()));

    std::unique_ptr<JsonReport> report;
    if (!options.report.isEmpty()) {
        QString why;
        // A report in the output folder, which the run makes, needs it first.
        const QString reportFolder = QDir::cleanPath(
            absolutePath(options.report, fileops::currentFolder()) + QStringLiteral("/.."));
        const QString outputFolder = QDir::cleanPath(pathtext::withoutTrailingSeparator(
            outputDirectoryOf(options.output, fileops::currentFolder())));
        if (options.report != QLatin1String("-") && reportFolder == outputFolder &&
            !fileops::status(outputFolder).exists)
            makeOutputFolder(outputFolder, &why);
        report = JsonReport::create(options.report, tagNames(options), &why);
        if (!report)
            return finished(usageError(Text::tr("The report \"%1\" could not be made: %2.")
                                           .arg(console::shown(options.report), why)));
    }
    if (rows.isEmpty()) {
        console::errLine(countsText({}, unreadableFolders));
        return finished(unreadableFolders > 0 ? kSomeFailed : kAllWritten);
    }
    int stoppedBy = 0;
    const int status = run(options, rows, unreadableFolders, report.get(), &stoppedBy);
    if (report && !report->error().isEmpty() && !console::endsByClosedPipe())
        console::errLine(Text::tr("brindlewick: the report \"%1\" could not be written: %2.")
                             .arg(console::shown(options.report), report->error()));
    report.reset();
    return finished(status, stoppedBy);
}

} // namespace bw
