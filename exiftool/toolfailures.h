#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// How ExifTool itself failed, in the words the user reads. What it printed
// goes with those that name no file.
namespace bw {

struct ProcessEnd;

QString launchFailedReason(const QString& why);
QString noHelloReason(std::chrono::milliseconds limit, const QByteArray& printed);
QString endedBeforeAnswerReason(bool crashed, int exitCode, const QByteArray& printed);
// ExifTool was stopped after the time limit; the run removes what it wrote.
QString timedOutReason(std::chrono::milliseconds limit);
QString floodReason(qint64 maxBytes);
QString crashedReason();
QString endedEarlyReason(int exitCode);
// The run was stopped while ExifTool wrote the file; the run removes what it wrote.
QString stoppedReason();
// Why a command's process ended before its answer: empty when it exited of
// itself; `killReason` when this program killed it.
QString commandFailure(const ProcessEnd& end, const QString& killReason);

} // namespace bw
