/*
 * Builds the messages, in the user's language, for each way ExifTool itself can fail. Every text
 * is translated under one fixed context. seconds turns a millisecond limit into a number of
 * seconds. printedNote adds the first lines of what the program printed, shortened by printedText,
 * or says it printed nothing. commandFailure picks the message for how a command's process ended.
 */
#include "exiftool/toolfailures.h"

#include "exiftool/childprocess.h"
#include "exiftool/toolworker.h"

#include <QCoreApplication>

namespace bw {

namespace {

// The context the catalog has always had for these texts.
struct Text {
    // Gives tr() the context bw::FailureReasons without a class of that name.
    Q_DECLARE_TR_FUNCTIONS(bw::FailureReasons)
};

QString seconds(std::chrono::milliseconds limit)
{
    // 60000 ms gives "60" and 1500 ms gives "1.5".
    return QString::number(double(limit.count()) / 1000.0);
}

QString printedNote(const QByteArray& printed)
{
    const QString text = printedText(printed);
    // Both texts begin with a space because they are appended directly after a full sentence.
    return text.isEmpty() ? Text::tr(" It printed nothing.") : Text::tr(" It printed:\n") + text;
}

} // namespace

QString launchFailedReason(const QString& why)
{
    return Text::tr("ExifTool could not be started: ") + why;
}

QString noHelloReason(std::chrono::milliseconds limit, const QByteArray& printed)
{
    return Text::tr("ExifTool did not answer within %1 seconds of being started.")
               .arg(seconds(limit)) +
           printedNote(printed);
}

QString endedBeforeAnswerReason(bool crashed, int exitCode, const QByteArray& printed)
{
    return (crashed
                ? Text::tr("ExifTool crashed before it answered.")
                : Text::tr("ExifTool ended with exit code %1 before it answered.").arg(exitCode)) +
           printedNote(printed);
}

QString timedOutReason(std::chrono::milliseconds limit)
{
    return Text::tr("ExifTool gave no answer within %1 seconds and was stopped. The file "
                    "may be too large or damaged; its incomplete copy was removed.")
        .arg(seconds(limit));
}

QString floodReason(qint64 maxBytes)
{
    // Whole MiB by integer division: 10485760 bytes gives 10.
    return Text::tr("ExifTool printed more than %1 MiB in answer to one command and was "
                    "stopped; its incomplete copy was removed.")
        .arg(maxBytes / (1024 * 1024));
}

QString crashedReason()
{
    return Text::tr("ExifTool crashed");
}

QString endedEarlyReason(int exitCode)
{
    return Text::tr("ExifTool ended unexpectedly with exit code %1").arg(exitCode);
}

QString stoppedReason()
{
    return Text::tr("Stopped while ExifTool was writing it; its incomplete copy was "
                    "removed.");
}

QString commandFailure(const ProcessEnd& end, const QString& killReason)
{
    // Exited means the process ended of itself, so there is no failure to report; Killed uses the
    // caller's reason, since only the caller knows why it killed the process.
    switch (end.how) {
    case ProcessEnd::How::Exited:
        return {};
    case ProcessEnd::How::Crashed:
        return crashedReason();
    case ProcessEnd::How::FailedToStart:
        return launchFailedReason(end.error);
    case ProcessEnd::How::TimedOut:
        return timedOutReason(end.limit);
    case ProcessEnd::How::Killed:
        return killReason;
    }
    // Any value outside the listed cases also gives an empty reason.
    return {};
}

} // namespace bw
