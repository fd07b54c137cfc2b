#pragma once

#include <QString>
#include <QStringList>

// Why a file was not written, or a run stopped, in the words the user reads.
// Each text is built here and nowhere else, but for how ExifTool itself
// failed (exiftool/toolfailures.h).
namespace bw {

// ExifTool failed again and again with nothing written: the run stops.
QString toolKeepsFailingMessage(const QString& program, const QString& lastReason);

QString notAFileReason();
// A source that is neither a folder nor a regular file once links are followed.
QString notARegularFileReason();
QString notValidTextReason();
QString notStartedReason();

// What the checks of a copy found.
QString copyUnreadableReason(const QString& why);
QString notACopyReason(bool sourceEmpty);
QString valueTooLongReason(qint64 charactersThatFit);
QString notWholeReason();
QString tagNotWrittenReason(bool warned);
QString tagNotRemovedReason();
QString tagDiffersReason(const QString& stored);
// "Artist: <reason>", for a run that writes several tags.
QString failedTagReason(const QString& tag, const QString& reason);
QString copyRemovedNote();
QString noReasonGiven(int status);

// ExifTool's own form, and when the output is the source itself, what to do.
QString alreadyExistsReason(const QString& output, const QString& source, bool isTheSource);

// A link (or junction) stands in the output folder where a kept folder goes.
QString linkInOutputFolderReason(const QString& link);
// "The output folder "X" could not be made: <why>." The caller says what to do.
QString outputFolderProblem(const QString& folder, const QString& why);
// The reason, then what ExifTool said of the file, when it said anything.
QString withLines(const QString& reason, const QStringList& lines);
// A copy ExifTool finished, but the run stopped before it could be checked.
QString stoppedBeforeCheckReason();
// Why the output folder can take no more copies when its name leads elsewhere.
QString outputFolderMovedReason();
// The output folder stopped taking copies (full, read-only, no permission).
QString outputFolderFailedMessage(const QString& folder, const QString& why);
// "N unfinished copies ... were removed."
QString leftoversRemovedNote(int count);

} // namespace bw
