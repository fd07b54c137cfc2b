/*
 * Builds every user-facing text for why a file was not written or a run stopped, each through Qt's
 * translation lookup. Most are fixed sentences. Others fill in paths, tag names, counts or
 * ExifTool's own lines, and a few choose between two wordings by a flag or a count.
 */
#include "tagwrite/failurereasons.h"

#include <QCoreApplication>

namespace bw {

namespace {

// Text has no members of its own; Q_DECLARE_TR_FUNCTIONS gives it a static tr() that looks strings
// up under the bw::FailureReasons context.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::FailureReasons)
};

} // namespace

QString toolKeepsFailingMessage(const QString& program, const QString& lastReason)
{
    // Both placeholders are filled in one pass, so a percent sign in the program path is never
    // taken for the %2 of the reason.
    return Text::tr("ExifTool keeps failing, so the run was stopped and no more files "
                    "were started.\nThe program started was %1.\n%2")
        .arg(program, lastReason);
}

QString notAFileReason()
{
    return Text::tr("This is a folder, not a file");
}

QString notARegularFileReason()
{
    return Text::tr("This is not a regular file (it is a pipe, a device or a socket), so "
                    "it was not given to ExifTool");
}

QString notValidTextReason()
{
    return Text::tr("The file's name is not valid text (it may come from a system with "
                    "another character set), and this file cannot be told apart from "
                    "another with a similar name. Please rename it and add it again.");
}

QString notStartedReason()
{
    return Text::tr("Not started: the run was stopped before this file.");
}

QString copyUnreadableReason(const QString& why)
{
    return Text::tr("The copy ExifTool made could not be read back to check it (%1), so "
                    "it was removed.")
        .arg(why);
}

QString notACopyReason(bool sourceEmpty)
{
    // An empty source gets its own text, because no picture could be lost from a file that held
    // none.
    if (sourceEmpty)
        return Text::tr("The file is empty: there is no picture to copy. What ExifTool "
                        "made of it holds only metadata and was removed.");
    return Text::tr("What ExifTool wrote is not the same kind of file as the original (it "
                    "may hold only metadata), so it was removed. The file may be "
                    "incomplete or not a picture.");
}

QString valueTooLongReason(qint64 charactersThatFit)
{
    QString text = Text::tr(
        "The value is too long for this picture: with it the picture's EXIF no longer fits in "
        "one segment, and most programs would not read it (they would lose the camera's make, "
        "model, dates and position). The copy was removed.");
    // A count of zero or less leaves the hint out. %L1 groups digits by locale, so 12000 reads
    // "12,000" in English.
    if (charactersThatFit > 0)
        text += Text::tr(" About %L1 characters fit.").arg(charactersThatFit);
    return text;
}

QString notWholeReason()
{
    return Text::tr("The copy ExifTool made is not whole: it holds less of the picture "
                    "than the original. It was removed.");
}

QString tagNotWrittenReason(bool warned)
{
    // The shorter text goes with a warning, which already said why. Without one, the kind of file
    // is the likely cause.
    return warned ? Text::tr("ExifTool copied the file without writing the tag.")
                  : Text::tr("ExifTool copied the file without writing the tag: this kind "
                             "of file may not hold it.");
}

QString tagNotRemovedReason()
{
    return Text::tr("ExifTool did not remove the tag from the copy.");
}

QString failedTagReason(const QString& tag, const QString& reason)
{
    // Going through tr() lets a translation change the separator or the order of tag and reason.
    return Text::tr("%1: %2").arg(tag, reason);
}

QString tagDiffersReason(const QString& stored)
{
    QString shown = stored;
    // Longer values are cut to their first 120 characters plus "...", so a 300-character value
    // shows 123 characters.
    if (shown.size() > 120)
        shown = shown.left(120) + QStringLiteral("...");
    return Text::tr("The copy's tag does not hold the value asked for: it holds \"%1\".")
        .arg(shown);
}

QString copyRemovedNote()
{
    return Text::tr("The unchanged copy was removed.");
}

QString noReasonGiven(int status)
{
    return Text::tr("ExifTool made no copy and gave no reason (status %1)").arg(status);
}

QString alreadyExistsReason(const QString& output, const QString& source, bool isTheSource)
{
    // The first line keeps ExifTool's own untranslated "Error:" wording; only the advice added for
    // a copy that would replace its source is translated.
    QString reason = QStringLiteral("Error: '%1' already exists - %2").arg(output, source);
    if (isTheSource)
        reason += Text::tr("\nThe output folder is the file's own folder, where the copy "
                           "would replace the original. Please choose another output "
                           "folder.");
    return reason;
}

QString linkInOutputFolderReason(const QString& link)
{
    return Text::tr("The output folder holds a link at \"%1\": the copy is not placed "
                    "through it.")
        .arg(link);
}

QString outputFolderProblem(const QString& folder, const QString& why)
{
    return Text::tr("The output folder \"%1\" could not be made: %2.").arg(folder, why);
}

QString withLines(const QString& reason, const QStringList& lines)
{
    // The joined lines are trimmed, so when ExifTool said nothing the reason stands alone, without
    // a trailing line break.
    const QString text = lines.join(QLatin1Char('\n')).trimmed();
    return text.isEmpty() ? reason : reason + QLatin1Char('\n') + text;
}

QString stoppedBeforeCheckReason()
{
    return Text::tr("Stopped before its copy could be read back to check it; the copy was "
                    "removed.");
}

QString outputFolderMovedReason()
{
    return Text::tr("it was moved, renamed or removed while the run went on");
}

QString outputFolderFailedMessage(const QString& folder, const QString& why)
{
    return Text::tr("The output folder \"%1\" cannot take the copies: %2. The run was "
                    "stopped and no more files were started.")
        .arg(folder, why);
}

QString leftoversRemovedNote(int count)
{
    // A count of 1 gets its own sentence about a single earlier run. Other counts use the %n form,
    // so translations can give each number its own plural.
    return count == 1 ? Text::tr("1 unfinished copy left in the output folder by an earlier run "
                                 "that was ended was removed.")
                      : Text::tr("%n unfinished copies left in the output folder by earlier runs "
                                 "that were ended were removed.",
                                 nullptr, count);
}

} // namespace bw
