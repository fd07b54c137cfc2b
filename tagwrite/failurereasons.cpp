#include "tagwrite/failurereasons.h"

namespace bw {

QString launchFailedReason(const QString& why)
{
    return QStringLiteral("ExifTool could not be started: ") + why;
}

QString timedOutReason(std::chrono::milliseconds limit)
{
    return QStringLiteral("ExifTool gave no answer within %1 seconds and was stopped. The file "
                          "may be too large or damaged; its incomplete copy was removed.")
        .arg(double(limit.count()) / 1000.0);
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

QString notAFileReason()
{
    return QStringLiteral("This is a folder, not a file");
}

QString copiedWithoutTagReason(bool warned)
{
    return warned ? QStringLiteral("ExifTool copied the file without writing the tag.")
                  : QStringLiteral("ExifTool copied the file without writing the tag: this kind "
                                   "of file may not hold it.");
}

QString unchangedCopyRemovedNote()
{
    return QStringLiteral("The unchanged copy was removed.");
}

QString alreadyExistsReason(const QString& output, const QString& source, bool isTheSource)
{
    QString reason = QStringLiteral("Error: '%1' already exists - %2").arg(output, source);
    if (isTheSource)
        reason += QStringLiteral("\nThe output folder is the file's own folder, where the copy "
                                 "would replace the original. Please choose another output "
                                 "folder.");
    return reason;
}

QString renameFailedReason(const QString& from, const QString& to, const QString& why)
{
    return QStringLiteral("The finished copy %1 could not be renamed to %2: %3").arg(from, to, why);
}

QString outputFolderProblem(const QString& folder, const QString& why)
{
    return QStringLiteral("The output folder \"%1\" could not be made: %2.").arg(folder, why);
}

} // namespace bw
