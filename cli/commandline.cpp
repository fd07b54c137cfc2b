#include "cli/commandline.h"

#include "app/fileops.h"
#include "app/helpers.h"
#include "app/pathtext.h"
#include "app/stopsignals.h"
#include "cli/console.h"
#include "cli/jsonreport.h"
#include "cli/options.h"
#include "cli/pathlist.h"
#include "cli/progressprinter.h"
#include "tagwrite/batchreport.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/preflight.h"
#include "tagwrite/tagtable.h"

#include <QCoreApplication>

namespace bw {

namespace {

QString noFilesMessage()
{
    return QStringLiteral("No files to change: the folders named hold no matching files.");
}

QString unreadableCount(int folders)
{
    return folders == 1 ? QStringLiteral(", 1 folder could not be read")
                        : QStringLiteral(", %1 folders could not be read").arg(folders);
}

// The last line on every way out: "N written, M failed[, K not started][, ...]".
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

// The rows as the report names them, before anything is known of them.
QList<FileResult> plannedRows(const QStringList& rows, const QString& output)
{
    QList<FileResult> planned;
    const WritePlan plan = planWrite(rows, output);
    for (const WriteJob& job : plan.jobs)
        planned << FileResult{job.index, job.source, job.output, false, false, {}, {}};
    return planned;
}

// Line by line as planWrite() would plan them, folder by folder as the walk
// finds them: a list of 100,000 takes about as long as find takes to list it.
int dryRun(const CommandLineOptions& options, const QStringList& paths, const WalkOptions& walk)
{
    const QString current = fileops::currentFolder();
    const QByteArray folder = '\t' + console::bytesOf(outputDirectoryOf(options.output, current));
    QStringList unreadable;
    qsizetype listed = 0;
    console::OutLines lines;
    forEachRow(paths, walk, &unreadable, [&](const QStringList& rows) {
        for (const QString& row : rows)
            lines << absolutePath(row, current) << folder << FileNameFromPath(row) << '\n';
        listed += rows.size();
    });
    lines.flush();
    for (const QString& name : std::as_const(unreadable))
        console::errLine(QStringLiteral("Could not read the folder %1").arg(name));
    if (listed == 0 && unreadable.isEmpty())
        return usageError(noFilesMessage());
    return unreadable.isEmpty() ? kAllWritten : kSomeFailed;
}

int run(const CommandLineOptions& options, const QStringList& rows, int unreadableFolders,
        JsonReport* report)
{
    const int total = int(rows.size());
    BatchRequest request{rows, QLatin1String(options.tag->label), options.value, options.output,
                         options.keepDates};
    const Preflight check = preflight(request, pathtext::toNative(QCoreApplication::applicationDirPath()));
    if (!check.ok()) {
        QString text = check.message;
        if (check.problem == Preflight::Problem::FolderUnusable)
            text += QStringLiteral(" Choose another with --output DIR, or make this folder "
                                   "usable and try again.");
        console::errLine(text);
        if (report)
            report->finish(plannedRows(rows, options.output),
                           QStringLiteral("Not started: ") + text.section(QLatin1Char('\n'), 0, 0));
        console::errLine(countsText(0, 0, total, unreadableFolders));
        return check.problem == Preflight::Problem::BadValue ? kUsageError : kSomeFailed;
    }

    BatchOptions batchOptions;
    batchOptions.program = check.program;
    batchOptions.sessions = options.sessions;
    BatchRun batch(batchOptions);
    ProgressPrinter progress;
    int status = kAllWritten;
    int written = 0;
    int failed = 0;
    QObject::connect(&batch, &BatchRun::progress,
                     [&progress](int finished, int total) { progress.show(finished, total); });
    QObject::connect(&batch, &BatchRun::fileFinished, [&](const FileResult& result) {
        if (report)
            report->add(result);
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
            console::errLine(summary.stopReason);
        if (summary.leftoversRemoved > 0)
            console::errLine(leftoversRemovedNote(summary.leftoversRemoved));
        console::errLine(
            countsText(summary.written, summary.failed, summary.notStarted, unreadableFolders));
        const bool clean = summary.failed == 0 && !summary.stopped && unreadableFolders == 0;
        status = clean ? kAllWritten : kSomeFailed;
        QCoreApplication::exit(status);
    });

    // Stopped from outside, ExifTool is ended and no unfinished copy is left
    // behind; a second request ends the program at once, after its last line.
    StopSignals stopSignals;
    int requests = 0;
    QObject::connect(&stopSignals, &StopSignals::received, [&](const QString& name) {
        if (++requests == 1) {
            progress.line(QStringLiteral("Stopped by %1: the files being written are ended and "
                                         "their unfinished copies removed.")
                              .arg(name));
            batch.abort();
            return;
        }
        progress.line(QStringLiteral("Ended at once by %1.").arg(name));
        if (report)
            report->finish(plannedRows(rows, options.output), notStartedReason());
        console::errLine(countsText(written, failed, total - written - failed, unreadableFolders));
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
    CommandLineOptions options;
    int exitCode = kAllWritten;
    if (!parseCommandLine(arguments, &options, &exitCode)) {
        console::flushOut();
        return exitCode;
    }

    // Arguments first, then the list.
    QStringList paths = options.paths;
    if (!options.filesFrom.isEmpty()) {
        QString why;
        if (!readPathList(options.filesFrom, options.nullSeparated, &paths, &why))
            return usageError(QStringLiteral("The list of files \"%1\" could not be read: %2.")
                                  .arg(options.filesFrom, why));
    }

    const WalkOptions walk = options.hasExtension
                                 ? WalkOptions{QStringLiteral("*.") + options.extension, true}
                                 : WalkOptions{QStringLiteral("*.*"), false};
    // A dry run lists, and runs nothing: no counts, no report.
    if (options.dryRun)
        return dryRun(options, paths, walk);

    QStringList unreadable;
    const QStringList rows = collectRows(paths, walk, &unreadable);
    for (const QString& folder : std::as_const(unreadable))
        console::errLine(QStringLiteral("Could not read the folder %1").arg(folder));
    const int unreadableFolders = int(unreadable.size());
    if (rows.isEmpty() && unreadableFolders == 0)
        return usageError(noFilesMessage());

    std::unique_ptr<JsonReport> report;
    if (!options.report.isEmpty()) {
        QString why;
        report = JsonReport::create(options.report, &why);
        if (!report)
            return usageError(QStringLiteral("The report \"%1\" could not be made: %2.")
                                  .arg(options.report, why));
    }
    if (rows.isEmpty()) {
        console::errLine(countsText(0, 0, 0, unreadableFolders));
        return kSomeFailed;
    }
    return run(options, rows, unreadableFolders, report.get());
}

} // namespace bw
