#pragma once

#include <QString>

#include <memory>

// A run's private place in the output folder. ExifTool writes each copy into
// it, and the run moves the copy out under its real name only once it is
// checked, so that an unfinished copy never stands under a real name. The
// folder is ".brindlewick-<16 hex digits>", readable by its owner only; beside
// it a lock file of the same name with ".lock" is held for as long as the run
// lives, so that a later run can tell what a killed run left behind from what
// a live one is writing. The run holds the output folder, the staging folder
// and the lock by their handles, so that it removes what it made even when the
// output folder is renamed or moved while it runs.
namespace bw {

class StagingFolder {
public:
    // Makes one in the (existing) output folder. Null with the system's
    // reason when the folder does not let it.
    static std::unique_ptr<StagingFolder> create(const QString& outputFolder, QString* why);

    // Removes what runs that ended without cleaning up left in the output
    // folder: only what this program makes there, owned by the user running
    // it, never through a link, never below the staging folders' own files,
    // and nothing that a live run holds. Anything else is left alone without
    // a word. Answers how many unfinished copies it removed.
    static int removeAbandoned(const QString& outputFolder);

    // Removes the folder with everything still in it, then lets the lock go.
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
    // Something of this name is in the staging folder, looked up by its handle.
    bool holds(const QString& fileName) const;

private:
    struct Handles {
        qintptr output; // the output folder
        qintptr folder; // the staging folder
        qintptr lock;   // the open lock file
    };
    StagingFolder(QString outputPath, QString name, Handles handles);

    QString m_outputPath;
    QString m_path;
    QString m_name;
    Handles m_handles;
};

} // namespace bw
