#pragma once

#include <QString>

#include <chrono>

// Why a file was not written, in the words the user reads. Each text is
// built here and nowhere else.
namespace bw {

QString launchFailedReason(const QString& why);
// ExifTool was stopped after the time limit; the run removes what it wrote.
QString timedOutReason(std::chrono::milliseconds limit);
QString crashedReason();
QString endedEarlyReason(int exitCode);
// The run was stopped while ExifTool wrote the file; the run removes what it wrote.
QString stoppedReason();
QString notAFileReason();

// ExifTool copied the file without writing the tag: with its warning the
// value was refused, without one this kind of file may not hold the tag.
QString copiedWithoutTagReason(bool warned);
QString unchangedCopyRemovedNote();

// ExifTool's own form, and when the output is the source itself, what to do.
QString alreadyExistsReason(const QString& output, const QString& source, bool isTheSource);
QString renameFailedReason(const QString& from, const QString& to, const QString& why);

// "The output folder "X" could not be made: <why>." The caller says what to do.
QString outputFolderProblem(const QString& folder, const QString& why);

} // namespace bw
