/*
 * Implements the queued emitters of ToolWorker, the per-file time limits of ToolCommand and the
 * incremental reader of an answer. AnswerReader gathers output and error bytes as they arrive and
 * counts complete "======== " lines of standard output. take() hands over the gathered answer and
 * resets the reader. printedText shortens printed output for messages.
 */
#include "exiftool/toolworker.h"

#include "exiftool/exiftoolargs.h"

#include <QStringList>

namespace bw {

namespace {

constexpr int kPrintedLines = 12;
constexpr int kPrintedLineLength = 300;

} // namespace

void ToolWorker::postIdle()
{
    // A queued invocation fires from the event loop once the current call has returned, which is
    // the rule the header promises to receivers.
    QMetaObject::invokeMethod(this, &ToolWorker::idle, Qt::QueuedConnection);
}

void ToolWorker::postFileStarted(int filesStarted)
{
    // The value is captured by copy, and with this as the context Qt drops the pending call if the
    // worker is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, filesStarted] { emit fileStarted(filesStarted); }, Qt::QueuedConnection);
}

void ToolWorker::postAnswered(const ToolReply& reply)
{
    QMetaObject::invokeMethod(
        this, [this, reply] { emit answered(reply); }, Qt::QueuedConnection);
}

void ToolWorker::postFailed(const QString& reason)
{
    QMetaObject::invokeMethod(
        this, [this, reason] { emit failed(reason); }, Qt::QueuedConnection);
}

void ToolWorker::postEnded()
{
    QMetaObject::invokeMethod(this, &ToolWorker::ended, Qt::QueuedConnection);
}

std::chrono::milliseconds ToolCommand::limitOf(int file) const
{
    if (fileLimits.isEmpty())
        return std::chrono::milliseconds(60'000);
    // Clamped into range: with limits {10 s, 20 s}, file 5 uses 20 s and file -1 uses 10 s.
    return fileLimits.at(qBound(0, file, int(fileLimits.size()) - 1));
}

void AnswerReader::clear()
{
    m_out.clear();
    m_err.clear();
    m_scanned = 0;
    m_filesStarted = 0;
}

int AnswerReader::addOut(const QByteArray& bytes)
{
    m_out += bytes;
    int started = 0;
    for (;;) {
        // Only complete lines are scanned: "======== a" followed by "\n" in a later chunk is
        // counted once, when the newline arrives.
        const qsizetype end = m_out.indexOf('\n', m_scanned);
        if (end < 0)
            break;
        if (QByteArrayView(m_out).sliced(m_scanned, end - m_scanned).startsWith("======== "))
            ++started;
        m_scanned = end + 1;
    }
    m_filesStarted += started;
    return started;
}

void AnswerReader::addErr(const QByteArray& bytes)
{
    m_err += bytes;
}

ToolReply AnswerReader::take()
{
    ToolReply reply;
    reply.out = std::exchange(m_out, {});
    reply.err = std::exchange(m_err, {});
    reply.filesStarted = m_filesStarted;
    // After the exchanges the buffers are already empty; clear() also resets the scan position and
    // the count.
    clear();
    return reply;
}

QString printedText(const QByteArray& printed)
{
    QStringList lines;
    for (const QByteArray& line : printed.split('\n')) {
        const QString text = exiftoolargs::decodeEntities(QString::fromUtf8(line).trimmed());
        if (text.isEmpty())
            continue;
        // At most 12 non-blank lines; "..." is added only when a 13th exists. A line over 300
        // characters is cut to 300 followed by "...".
        if (lines.size() == kPrintedLines) {
            lines << QStringLiteral("...");
            break;
        }
        lines << (text.size() > kPrintedLineLength ? text.left(kPrintedLineLength) + "..." : text);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace bw
