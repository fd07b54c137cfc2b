#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A run's private place in the output folder. ExifTool writes each copy into
// it, and the run moves the copy out under its real name only once it is
// checked, so that an unfinished copy never stands under a real name. The
// folder is ".brindlewick-<16 hex digits>", readable by its owner only; beside
// it a lock file of the same name with ".lock" is held for as long as the run
// lives, so that a later run can tell what a killed run left behind from what
// a live one is writing. The lock file and a marker inside the folder hold
// the same proof (the token and a random run id): a later run removes only
// what carries it, never anything for its name alone. The run holds the
// output folder, the staging folder and the lock by their handles, and does
// everything under the output folder relative to them, never through a link.
namespace bw {

class StagingFolder {
public:
    // Makes one in the (existing) output folder. Null with the system's
    // reason when the folder does not let it.
    static std::unique_ptr<StagingFolder> create(const QString& outputFolder, QString* why);

    // Removes what runs that ended without cleaning up left in the output
    // folder: only staging folders whose marker and unheld lock file prove
    // them a run's of this program, owned by the user running it, never
    // through a link, never below the staging folders' own files. Anything
    // else is left alone without a word, whatever its name. Answers how many
    // unfinished copies it removed.
    int removeAbandoned() const;

    // Sets the folders the run made to their sources' permissions (and
    // dates, when asked), removes the folder with everything still in it,
    // then lets the lock go.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // The folder, without a trailing separator.
    QString path() const { return m_path; }
    // Its name, as ExifTool is given it relative to the output folder.
    QString name() const { return m_name; }

    // False once the output folder's name no longer leads to the folder the
    // run holds (it was renamed, moved or replaced).
    bool inPlace() const;

    struct Placement {
        enum class Result {
            Placed,
            NameTaken,     // something has the copy's name: nothing was replaced
            ThroughLink,   // a link (or reparse point) stands where a folder goes
            FolderNotMade, // a kept folder could not be made
            CopyFailed,    // the copy could not take its source's permissions
            FolderFailed,  // the output folder refused the name
        };
        Result result = Result::CopyFailed;
        QString why;   // the system's reason
        QString where; // for ThroughLink and FolderNotMade: the path below the output folder
    };
    // Gives the staged copy its source's permission bits and moves it to
    // `relativeOutput` (native separators) below the output folder, making
    // the kept folders on the way, each level opened by the one above it and
    // never through a link. A folder it makes takes the permissions of the
    // source's folder at its level, and with `keepDates` that folder's
    // modification time once the run ends. Unless placed, the staged copy is
    // removed.
    Placement placeCopy(const QString& stagedName, const QString& relativeOutput,
                        const QString& source, bool keepDates);

private:
    struct Handles {
        qintptr output; // the output folder
        qintptr folder; // the staging folder
        qintptr lock;   // the open lock file
    };
    // A kept folder the run made, as found again when the run ends.
    struct MadeFolder {
        QStringList levels; // its path below the output folder
        quint64 volume = 0; // the entry made, so that nothing put in its place is touched
        quint64 id = 0;
        unsigned mode = 0700;  // its source folder's permission bits
        bool keepDate = false; // its source folder's modification time, when set:
        qint64 seconds = 0;    //   since 1970 (Unix) or in 100 ns since 1601 (Windows)
        qint64 nanoseconds = 0;
    };
    StagingFolder(QString outputPath, QString name, Handles handles);
    void settleMadeFolders();

    QString m_outputPath;
    QString m_path;
    QString m_name;
    Handles m_handles;
    std::vector<MadeFolder> m_made;
};

} // namespace bw
