#pragma once

#include "tagwrite/tagset.h"
#include "tagwrite/writeplan.h"

#include <QString>
#include <QStringList>

// What becomes of each file of a run once ExifTool is done with it: its
// copy in the staging folder checked, given its source's permissions and
// its real name, or removed, with the reason the user reads.
namespace bw {

class StagingFolder;
struct ReadBack;

struct CopyOutcome {
    enum class Kind {
        Written,
        Failed,
        AskExifTool,  // a kind of file only ExifTool can read back
        FolderFailed, // the output folder refused it: the reason is the system's
    };
    Kind kind = Kind::Failed;
    QString reason;
    QString warning;
    TagMask askTags = 0; // what ExifTool must read back, for AskExifTool
};

class StagedCopies {
public:
    // With keepDates, the kept folders the run makes take their sources' dates too.
    StagedCopies(StagingFolder& staging, const WritePlan& plan, TagSet tags, bool keepDates);

    QString stagedPath(const WriteJob& job) const;

    // A file ExifTool finished, with what it said about it.
    CopyOutcome finishWritten(const WriteJob& job, const QStringList& errors,
                              const QStringList& said, const QStringList& warnings,
                              int status) const;
    // What ExifTool read back of the copy, for the tags of `mask`.
    CopyOutcome finishReadBack(const WriteJob& job, const ReadBack& read, TagMask mask) const;
    // Removes the file's staged copy, if any.
    void discard(const WriteJob& job) const;

    // The text with the staging folder named as the user knows it: the output folder.
    QString tidy(QString text) const;

    const TagSet& tags() const { return m_tags; }

private:
    CopyOutcome place(const WriteJob& job, const QStringList& warnings) const;
    // The reason, naming the tag when the run writes several.
    QString aboutTag(int tag, const QString& reason) const;

    StagingFolder& m_staging;
    QString m_outputFolder;
    QString m_outputDirectory; // the output folder with its separator, as in every output path
    bool m_keepDates = false;
    TagSet m_tags;
};

} // namespace bw
