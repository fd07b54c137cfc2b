/*
 * Decides what becomes of each staged copy once ExifTool has handled its job. finishWritten first
 * checks that the copy exists and passes checkCopy. AskExifTool leaves the copy staged for
 * finishReadBack, which judges the values ExifTool read back. Both give a good copy to place,
 * which has the StagingFolder move it to its real output path, and a bad copy is removed before
 * the failure is returned. Failure texts go through tidy, so paths in the staging folder read as
 * the output folder; the StagingFolder is held by reference for the object's whole life.
 */
#include "tagwrite/stagedcopies.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"
#include "tagwrite/copycheck.h"
#include "tagwrite/failurereasons.h"
#include "tagwrite/outputfiles.h"
#include "tagwrite/readback.h"
#include "tagwrite/stagingfolder.h"
#include "tagwrite/tagplace.h"

#include <QDir>

#include <cerrno>

namespace bw {

namespace {

// ExifTool's words when it could not write into the output folder; saying
// nothing at all may mean the same.
bool soundsLikeOutputTrouble(const QStringList& errors)
{
    for (const QString& error : errors) {
        for (const char* words :
             {"Error writing", "Error creating", "Error renaming", "Error opening output"}) {
            // One matching error is enough, compared without case: "error writing file" counts.
            if (error.contains(QLatin1String(words), Qt::CaseInsensitive))
                return true;
        }
    }
    return errors.isEmpty();
}

CopyOutcome failed(const QString& reason)
{
    // A Failed outcome with no warning and askTags left at 0.
    return {CopyOutcome::Kind::Failed, reason, {}};
}

} // namespace

StagedCopies::StagedCopies(StagingFolder& staging, const WritePlan& plan, TagSet tags,
                           bool keepDates)
    : m_staging(staging), m_outputFolder(pathtext::withoutTrailingSeparator(plan.outputDirectory)),
      m_outputDirectory(plan.outputDirectory), m_keepDates(keepDates), m_tags(std::move(tags))
{
}

QString StagedCopies::aboutTag(int tag, const QString& reason) const
{
    // With a single tag, or a negative index meaning no particular tag, the reason is returned
    // unchanged; otherwise tag must be below m_tags.size().
    if (m_tags.size() < 2 || tag < 0)
        return reason;
    return failedTagReason(m_tags[size_t(tag)].name, reason);
}

QString StagedCopies::stagedPath(const WriteJob& job) const
{
    return m_staging.path() + pathtext::separator() + job.stagedName;
}

CopyOutcome StagedCopies::finishWritten(const WriteJob& job, const QStringList& errors,
                                        const QStringList& said, const QStringList& warnings,
                                        int status) const
{
    const QString staged = stagedPath(job);
    // No staged copy means ExifTool made none. When its errors point at the output, or it gave
    // none, probeFolder is asked about the staging folder with the source's size, and its refusal
    // becomes FolderFailed with its reason. Otherwise the failure gives ExifTool's words, or
    // noReasonGiven(status) if it said nothing.
    if (!fileops::nameTaken(staged)) {
        QString why;
        if (soundsLikeOutputTrouble(errors) &&
            !probeFolder(m_staging.path(), fileops::status(job.source).size, &why))
            return {CopyOutcome::Kind::FolderFailed, why, {}};
        return failed(tidy(said.isEmpty() ? noReasonGiven(status) : said.join(QLatin1Char('\n'))));
    }
    const CopyVerdict verdict = checkCopy(job.source, staged, m_tags);
    switch (verdict.result) {
    case CopyVerdict::Result::AskExifTool:
        // The copy stays staged: finishReadBack decides it once ExifTool has read back
        // verdict.askTags.
        return {CopyOutcome::Kind::AskExifTool, {}, {}, verdict.askTags};
    case CopyVerdict::Result::Bad: {
        // A bad copy is removed before the reason is built, so it is never placed.
        fileops::removeFile(staged);
        if (!verdict.tagMissing)
            return failed(tidy(withLines(aboutTag(verdict.tag, verdict.reason), said)));
        return failed(tidy(
            withLines(aboutTag(verdict.tag, tagNotWrittenReason(!warnings.isEmpty())), said) +
            QLatin1Char('\n') + copyRemovedNote()));
    }
    case CopyVerdict::Result::Good:
        break;
    }
    return place(job, warnings);
}

CopyOutcome StagedCopies::finishReadBack(const WriteJob& job, const ReadBack& read,
                                         TagMask mask) const
{
    for (int i = 0; i < int(m_tags.size()); ++i) {
        // Bit i selects m_tags[i]: mask 0b101 checks tags 0 and 2 only.
        if (!(mask & (TagMask(1) << i)))
            continue;
        const WrittenTag& tag = m_tags[size_t(i)];
        TagPlace where = TagPlace::Xmp;
        const QByteArray* value = readBackValue(read, tag, &where);
        // An empty read-back value is judged as if the tag were absent.
        if (value && value->isEmpty())
            value = nullptr;
        const CopyVerdict verdict = tag.option
                                        ? judgeReadBack(*tag.option, where, tag.value, value)
                                        : judgeReadBack(where, tag.value, value);
        if (verdict.result == CopyVerdict::Result::Good)
            continue;
        // The first failing tag removes the copy and ends the check, and later tags are not
        // judged.
        discard(job);
        return failed(aboutTag(i, verdict.tagMissing ? tagNotWrittenReason(false) +
                                                           QLatin1Char('\n') + copyRemovedNote()
                                                     : verdict.reason));
    }
    return place(job, {});
}

CopyOutcome StagedCopies::place(const WriteJob& job, const QStringList& warnings) const
{
    using Result = StagingFolder::Placement::Result;
    // Every output path starts with the output folder's own (see writeplan.h).
    const QString relative = job.output.mid(m_outputDirectory.size());
    const StagingFolder::Placement placed =
        m_staging.placeCopy(job.stagedName, relative, job.source, m_keepDates);
    // placed.where is filled for ThroughLink and FolderNotMade, so only those failures use this
    // path.
    const QString where = pathbytes::displayed(m_outputDirectory + placed.where);
    switch (placed.result) {
    case Result::Placed:
        return {CopyOutcome::Kind::Written, {}, tidy(warnings.join(QLatin1Char('\n')))};
    case Result::NameTaken:
        return failed(alreadyExistsReason(pathbytes::displayed(job.output),
                                          pathbytes::displayed(job.source), false));
    case Result::ThroughLink:
        return failed(linkInOutputFolderReason(where));
    case Result::FolderNotMade:
        return failed(outputFolderProblem(where, placed.why));
    case Result::CopyFailed:
        return failed(placed.why);
    case Result::FolderFailed:
        break;
    }
    // Only FolderFailed gets here, and its reason is the system's text, not tidied.
    return {CopyOutcome::Kind::FolderFailed, placed.why, {}};
}

void StagedCopies::discard(const WriteJob& job) const
{
    fileops::removeFile(stagedPath(job));
}

QString StagedCopies::tidy(QString text) const
{
    const QString shown = pathbytes::displayed(m_outputFolder);
    // Both forms ExifTool may print are replaced: "/out/.brindlewick-…/x.jpg" becomes
    // "/out/x.jpg", and "./" plus the staging name becomes "/out".
    text.replace(pathbytes::displayed(m_staging.path()), shown);
    text.replace(QStringLiteral("./") + m_staging.name(), shown);
    return text;
}

} // namespace bw
