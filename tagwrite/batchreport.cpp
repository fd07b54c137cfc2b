/*
 * Turns a finished run's summary into the text the window and the command line show: a headline
 * message, per-file details, one-line file entries and a counts line. Translated strings use the
 * context bw::BatchReport through the local Text helper.
 */
#include "tagwrite/batchreport.h"

#include "frame/pathbytes.h"
#include "tagwrite/failurereasons.h"

#include <QCoreApplication>
#include <QStringList>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::BatchReport)
};

// English says "1 file" where the plural forms of other languages would
// give "1 files".
QString files(int n)
{
    return n == 1 ? Text::tr("1 file") : Text::tr("%n files", nullptr, n);
}

QString oneLine(QString text)
{
    // The CR LF pair is replaced first, or it would become two separators: "a\r\nb" becomes "a |
    // b", not "a |  | b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    text.replace(QLatin1Char('\r'), QLatin1String(" | "));
    return text;
}

// The member pointer picks which text, reason or warning, is listed. Each block is the displayed
// source path followed by every line of that text indented four spaces, and blocks are separated
// by a blank line.
QString blocks(const QList<FileResult>& results, QString FileResult::*text)
{
    QStringList list;
    for (const FileResult& result : results) {
        QString block = pathbytes::displayed(result.source) + QLatin1Char('\n');
        for (const QString& line : (result.*text).split(QLatin1Char('\n')))
            block += QStringLiteral("    ") + line + QLatin1Char('\n');
        list << block;
    }
    return list.join(QLatin1Char('\n'));
}

} // namespace

QString summaryMessage(const BatchSummary& summary)
{
    QString text;
    // A reason the run stopped for itself wins over a stop by the user, which wins over the plain
    // outcome.
    if (!summary.stopReason.isEmpty()) {
        text = summary.stopReason + Text::tr("\n\n%1 written, %2 failed, %3 not started.")
                                        .arg(files(summary.written))
                                        .arg(summary.failed)
                                        .arg(summary.notStarted);
    } else if (summary.stopped) {
        text = Text::tr("Stopped. %1 written, %2 failed, %3 not started.")
                   .arg(files(summary.written))
                   .arg(summary.failed)
                   .arg(summary.notStarted);
    } else if (summary.failed == 0) {
        // No failures gives "Done." even when files were skipped or warned about; those add their
        // own lines below.
        text = Text::tr("Done.");
    } else {
        // For example, 3 written and 2 failed gives "3 written, 2 failed." followed by the pointer
        // to the details.
        text = Text::tr("%1 written, %2 failed.\nSee the details for each failed file "
                        "and ExifTool's reason.")
                   .arg(summary.written)
                   .arg(summary.failed);
    }
    if (summary.skipped > 0)
        text += Text::tr("\n%1 skipped: the output folder held a file of each name already.")
                    .arg(files(summary.skipped));
    if (!summary.warnings.isEmpty())
        text += Text::tr("\n%1 written with ExifTool's warnings (see the details).")
                    .arg(files(int(summary.warnings.size())));
    if (summary.leftoversRemoved > 0)
        text += QLatin1Char('\n') + leftoversRemovedNote(summary.leftoversRemoved);
    return text;
}

QString runDetails(const BatchSummary& summary)
{
    // Failures come first; a blank line separates them from the warnings heading only when there
    // were failures.
    QString details = blocks(summary.failures, &FileResult::reason);
    if (!summary.warnings.isEmpty()) {
        if (!details.isEmpty())
            details += QLatin1Char('\n');
        details += Text::tr("Written, with ExifTool's warnings:\n\n") +
                   blocks(summary.warnings, &FileResult::warning);
    }
    return details;
}

QString fileLine(const QString& source, const QString& text)
{
    return oneLine(source) + QStringLiteral(": ") + oneLine(text);
}

QString countsLine(const BatchSummary& summary)
{
    const int skipped = summary.skipped;
    const QString comma = QStringLiteral(", ");
    // Plural forms come from the translation through %n; 4 written, 1 failed and 2 skipped, with
    // none unstarted, gives "4 written, 1 failed, 2 skipped".
    QString line = Text::tr("%n written", nullptr, summary.written) + comma +
                   Text::tr("%n failed", nullptr, summary.failed);
    if (skipped > 0)
        line += comma + Text::tr("%n skipped", nullptr, skipped);
    if (summary.notStarted > 0)
        line += comma + Text::tr("%n not started", nullptr, summary.notStarted);
    return line;
}

} // namespace bw
