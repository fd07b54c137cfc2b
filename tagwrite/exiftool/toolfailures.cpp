/*
 * Builds the fixed English sentences that say how the ExifTool process itself failed: it could not
 * start, gave no first answer, ended or crashed, hung, printed too much, or was stopped while
 * writing. Time limits are shown in seconds and byte limits in MiB, and two of the texts append
 * what the process printed before it failed.
 */
#include "tagwrite/exiftool/toolfailures.h"

#include "tagwrite/exiftool/toolworker.h"

namespace bw {

namespace {

// Milliseconds become seconds in QString::number's shortest form: 2500 ms gives "2.5", 10000 ms
// gives "10".
QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

// The note begins with a space so it can follow a sentence directly; any printed text goes on
// lines of its own after "It printed:".
QString printedNote(const QByteArray& printed)
{
    const QString text = printedText(printed);
    return text.isEmpty() ? QStringLiteral(" It printed nothing.")
                          : QStringLiteral(" It printed:\n") + text;
}

} // namespace

QString launchFailedReason(const QString& why)
{
    return QStringLiteral("ExifTool could not be started: ") + why;
}

QString noHelloReason(std::chrono::milliseconds limit, const QByteArray& printed)
{
    return QStringLiteral("ExifTool did not answer within %1 seconds of being started.")
               .arg(seconds(limit)) +
           printedNote(printed);
}

QString endedBeforeAnswerReason(bool crashed, int exitCode, const QByteArray& printed)
{
    return (crashed ? QStringLiteral("ExifTool crashed before it answered.")
                    : QStringLiteral("ExifTool ended with exit code %1 before it answered.")
                          .arg(exitCode)) +
           printedNote(printed);
}

QString timedOutReason(std::chrono::milliseconds limit)
{
    return QStringLiteral("ExifTool gave no answer within %1 seconds and was stopped. The file "
                          "may be too large or damaged; its incomplete copy was removed.")
        .arg(seconds(limit));
}

QString floodReason(qint64 maxBytes)
{
    // Integer division rounds down: a limit of 5 MiB plus one byte is shown as 5, and a limit
    // under 1 MiB as 0.
    return QStringLiteral("ExifTool printed more than %1 MiB in answer to one command and was "
                          "stopped; its incomplete copy was removed.")
        .arg(maxBytes / (1024 * 1024));
}

QString crashedReason()
{
    return QStringLiteral("ExifTool crashed");
}

QString endedEarlyReason(int exitCode)
{
    return QStringLiteral("ExifTool ended unexpectedly with exit code %1").arg(exitCode);
}

QString stoppedReason()
{
    return QStringLiteral("Stopped while ExifTool was writing it; its incomplete copy was "
                          "removed.");
}

} // namespace bw
