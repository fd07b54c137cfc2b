/*
 * Turns ExifTool's answer to one command into a verdict on one file by matching its summary lines.
 * A missing answer fails outright. Otherwise "Error:" lines, "Warning:" lines on standard error
 * and the "created" or "copied" counts decide, and the reason gathers the lines that explain the
 * failure.
 */
#include "tagwrite/exiftooloutcome.h"

#include "tagwrite/failurereasons.h"

#include <QStringList>

namespace bw {

namespace {

// Empty and whitespace-only lines are dropped, and trimming also removes the CR of a CR LF line
// end.
QStringList linesOf(const QByteArray& text)
{
    QStringList lines;
    for (const QByteArray& line : text.split('\n')) {
        const QString trimmed = QString::fromUtf8(line).trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

bool anyStartsWith(const QStringList& lines, QLatin1String prefix)
{
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

FileOutcome judgeReply(const ToolReply& reply, bool valueIsEmpty)
{
    const QStringList out = linesOf(reply.out);
    const QStringList err = linesOf(reply.err);

    if (!reply.failure.isEmpty()) {
        QString reason = reply.failure;
        if (!err.isEmpty())
            reason += QLatin1Char('\n') + err.join(QLatin1Char('\n'));
        return {false, reason};
    }

    const QLatin1String error("Error:");
    const bool failed = anyStartsWith(err, error) || anyStartsWith(out, error);
    const bool warned = anyStartsWith(err, QLatin1String("Warning:"));
    // This is checked before warnings, so a created file whose command also warned still counts as
    // written.
    if (!failed && out.contains(QLatin1String("1 image files created")))
        return {true, {}};
    const bool copied = out.contains(QLatin1String("1 image files copied"));
    if (copied && !failed && !warned && valueIsEmpty)
        return {true, {}};

    FileOutcome outcome;
    outcome.copiedUnchanged = copied;
    QStringList reason = err;
    for (const QString& line : out) {
        if (line.endsWith(QLatin1String("image files copied")) || line.startsWith(error))
            reason << line;
    }
    // A copy with no error means the tag was skipped without a word, which the collected lines
    // alone would not tell the user.
    if (copied && !failed)
        reason << copiedWithoutTagReason(warned);
    // Falls back to every output line, then to the status, so the reason is never empty.
    if (reason.isEmpty())
        reason = out;
    if (reason.isEmpty())
        reason << QStringLiteral("ExifTool reported nothing (status %1)").arg(reply.status);
    outcome.reason = reason.join(QLatin1Char('\n'));
    return outcome;
}

} // namespace bw
