#include "tagwrite/failurereasons.h"

namespace bw {

QString toolKeepsFailingMessage(const QString& program, const QString& lastReason)
{
    return QStringLiteral("ExifTool keeps failing, so the run was stopped and no more files "
                          "were started.\nThe program started was %1.\n%2")
        .arg(program, lastReason);
}

QString notAFileReason()
{
    return QStringLiteral("This is a folder, not a file");
}

QString notARegularFileReason()
{
    return QStringLiteral("This is not a regular file (it is a pipe, a device or a socket), so "
                          "it was not given to ExifTool");
}

QString notValidTextReason()
{
    return QStringLiteral("The file's name is not valid text (it may come from a system with "
                          "another character set), and this file cannot be told apart from "
                          "another with a similar name. Please rename it and add it again.");
}

QString notStartedReason()
{
    return QStringLiteral("Not started: the run was stopped before this file.");
}

QString copyUnreadableReason(const QString& why)
{
    return QStringLiteral("The copy ExifTool made could not be read back to check it (%1), so "
                          "it was removed.")
        .arg(why);
}

QString notACopyReason(bool sourceEmpty)
{
    if (sourceEmpty)
        return QStringLiteral("The file is empty: there is no picture to copy. What ExifTool "
                              "made of it holds only metadata and was removed.");
    return QStringLiteral("What ExifTool wrote is not the same kind of file as the original (it "
                          "may hold only metadata), so it was removed. The file may be "
                          "incomplete or not a picture.");
}

QString valueTooLongReason(qint64 charactersThatFit)
{
    QString text = QStringLiteral(
        "The value is too long for this picture: with it the picture's EXIF no longer fits in "
        "one segment, and most programs would not read it (they would lose the camera's make, "
        "model, dates and position). The copy was removed.");
    if (charactersThatFit > 0)
        text += QStringLiteral(" About %L1 characters fit.").arg(charactersThatFit);
    return text;
}

QString notWholeReason()
{
    return QStringLiteral("The copy ExifTool made is not whole: it holds less of the picture "
                          "than the original. It was removed.");
}

QString tagNotWrittenReason(bool warned)
{
    return warned ? QStringLiteral("ExifTool copied the file without writing the tag.")
                  : QStringLiteral("ExifTool copied the file without writing the tag: this kind "
                                   "of file may not hold it.");
}

QString tagNotRemovedReason()
{
    return QStringLiteral("ExifTool did not remove the tag from the copy.");
}

QString tagDiffersReason(const QString& stored)
{
    QString shown = stored;
    if (shown.size() > 120)
        shown = shown.left(120) + QStringLiteral("...");
    return QStringLiteral("The copy's tag does not hold the value asked for: it holds \"%1\".")
        .arg(shown);
}

QString copyRemovedNote()
{
    return QStringLiteral("The unchanged copy was removed.");
}

QString noReasonGiven(int status)
{
    return QStringLiteral("ExifTool made no copy and gave no reason (status %1)").arg(status);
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

QString outputFolderProblem(const QString& folder, const QString& why)
{
    return QStringLiteral("The output folder \"%1\" could not be made: %2.").arg(folder, why);
}

QString outputFolderFailedMessage(const QString& folder, const QString& why)
{
    return QStringLiteral("The output folder \"%1\" cannot take the copies: %2. The run was "
                          "stopped and no more files were started.")
        .arg(folder, why);
}

QString leftoversRemovedNote(int count)
{
    return count == 1
               ? QStringLiteral("1 unfinished copy left in the output folder by an earlier run "
                                "that was ended was removed.")
               : QStringLiteral("%1 unfinished copies left in the output folder by earlier runs "
                                "that were ended were removed.")
                     .arg(count);
}

} // namespace bw
