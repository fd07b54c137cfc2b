#include "tagwrite/batchreport.h"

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

} // namespace

QString summaryMessage(const BatchSummary& summary)
{
    if (summary.stopped) {
        return QStringLiteral("Stopped. %1 written, %2 failed, %3 not started.")
            .arg(files(summary.written))
            .arg(summary.failed)
            .arg(summary.notStarted);
    }
    if (summary.failed == 0)
        return QStringLiteral("Done.");
    return QStringLiteral("Done. %1 written, %2 failed.\nSee the details for each failed file "
                          "and ExifTool's reason.")
        .arg(files(summary.written))
        .arg(summary.failed);
}

QString failureDetails(const BatchSummary& summary)
{
    QStringList blocks;
    for (const FileResult& failure : summary.failures) {
        QString block = failure.source + QLatin1Char('\n');
        for (const QString& line : failure.reason.split(QLatin1Char('\n')))
            block += QStringLiteral("    ") + line + QLatin1Char('\n');
        blocks << block;
    }
    return blocks.join(QLatin1Char('\n'));
}

QString failureLine(const FileResult& result)
{
    return oneLine(result.source) + QStringLiteral(": ") + oneLine(result.reason);
}

QString countsLine(const BatchSummary& summary)
{
    QString line = QStringLiteral("%1 written, %2 failed").arg(summary.written).arg(summary.failed);
    if (summary.stopped)
        line += QStringLiteral(", %1 not started").arg(summary.notStarted);
    return line;
}

} // namespace bw
