#include "tagwrite/batchreport.h"

#include "app/frame/pathbytes.h"
#include "tagwrite/failurereasons.h"

#include <QStringList>

namespace bw {

namespace {

QString files(int n)
{
    return n == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(n);
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    text.replace(QLatin1Char('\r'), QLatin1String(" | "));
    return text;
}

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
    if (!summary.stopReason.isEmpty()) {
        text = summary.stopReason + QStringLiteral("\n\n%1 written, %2 failed, %3 not started.")
                                        .arg(files(summary.written))
                                        .arg(summary.failed)
                                        .arg(summary.notStarted);
    } else if (summary.stopped) {
        text = QStringLiteral("Stopped. %1 written, %2 failed, %3 not started.")
                   .arg(files(summary.written))
                   .arg(summary.failed)
                   .arg(summary.notStarted);
    } else if (summary.failed == 0) {
        text = QStringLiteral("Done.");
    } else {
        text = QStringLiteral("%1 written, %2 failed.\nSee the details for each failed file "
                              "and ExifTool's reason.")
                   .arg(summary.written)
                   .arg(summary.failed);
    }
    if (!summary.warnings.isEmpty())
        text += QStringLiteral("\n%1 written with ExifTool's warnings (see the details).")
                    .arg(files(int(summary.warnings.size())));
    if (summary.leftoversRemoved > 0)
        text += QLatin1Char('\n') + leftoversRemovedNote(summary.leftoversRemoved);
    return text;
}

QString runDetails(const BatchSummary& summary)
{
    QString details = blocks(summary.failures, &FileResult::reason);
    if (!summary.warnings.isEmpty()) {
        if (!details.isEmpty())
            details += QLatin1Char('\n');
        details += QStringLiteral("Written, with ExifTool's warnings:\n\n") +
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
    QString line = QStringLiteral("%1 written, %2 failed").arg(summary.written).arg(summary.failed);
    if (summary.notStarted > 0)
        line += QStringLiteral(", %1 not started").arg(summary.notStarted);
    return line;
}

} // namespace bw
