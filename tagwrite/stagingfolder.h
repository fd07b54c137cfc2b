#pragma once

#include <QString>

#include <memory>

// A run's private place in the output folder. ExifTool writes each copy into
// it, and the run moves the copy out under its real name only once it is
// checked, so that an unfinished copy never stands under a real name. The
// folder is ".brindlewick-<16 hex digits>", readable by its owner only; beside
// it a lock file of the same name with ".lock" is held for as long as the run
// lives, so that a later run can tell what a killed run left behind from what
// a live one is writing.
namespace bw {

class StagingFolder {
public:
    // Makes one in the (existing) output folder. Null with the system's
    // reason when the folder does not let it.
    static std::unique_ptr<StagingFolder> create(const QString& outputFolder, QString* why);

    // Removes what runs that ended without cleaning up left in the output
    // folder, and nothing that a live run holds. Answers how many unfinished
    // copies it removed.
    static int removeAbandoned(const QString& outputFolder);

    // Removes the folder with everything still in it, then lets the lock go.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // The folder, without a trailing separator.
    QString path() const { return m_path; }
    // Its name, as ExifTool is given it relative to the output folder.
    QString name() const { return m_name; }

private:
    StagingFolder(QString path, QString name, QString lockPath, qintptr lock);

    QString m_path;
    QString m_name;
    QString m_lockPath;
    qintptr m_lock; // the platform's handle of the open lock file
};

} // namespace bw
