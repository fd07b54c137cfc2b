#pragma once

#include "filelist/folderwalk.h"
#include "filelist/walkjob.h"

#include <QObject>
#include <QStringList>

#include <deque>

// Every way of filling the file list, as plain operations: files as they
// are, a folder with its sub-folders, a drop, the sample files. Walks run one
// after another on a thread of their own; their rows go to the end of the
// list as it stands when they arrive, so the user may remove rows or clear
// the list meanwhile. The window asks the user and shows what this reports.
namespace bw {

class FileListModel;

class ListFiller : public QObject {
    Q_OBJECT

public:
    explicit ListFiller(FileListModel* files, QObject* parent = nullptr);
    // Stops the walks in progress and waits for their threads.
    ~ListFiller() override;

    // Rows as they are, at the end of the list.
    void addFiles(const QStringList& paths);
    // Every file of the extension ("*" for every file) in the folder and all
    // its sub-folders, walked off this thread; folderAdded() follows.
    void addFolder(const QString& folder, const QString& extension);
    // Dropped paths: files as they are, folders walked; dropAdded() follows.
    void addDropped(const QStringList& paths);
    // The named files of the samples folder beside the program (as
    // ListFolderFiles() lists them), each joined to the folder as it is.
    void addSamples(const QString& samplesFolder, const QStringList& names);

    // While held (a run goes), the rows of walks in progress wait and go to
    // the end of the list when released, so the list shows what the run works on.
    void setHeld(bool held);

    // Walks started and not yet finished.
    int pendingWalks() const { return int(m_walks.size()); }

signals:
    void folderAdded(const QStringList& unreadableFolders);
    void dropAdded(const QStringList& unreadableFolders);
    // The last pending walk has finished.
    void idle();

private:
    struct Walk {
        WalkJob* job;
        bool dropped;
    };

    void enqueue(QList<WalkItem> items, bool dropped);
    void walkFinished(const QStringList& unreadableFolders);
    void deliver(const QStringList& rows);

    FileListModel* m_files;
    std::deque<Walk> m_walks; // the front one runs
    bool m_held = false;
    QStringList m_heldRows;
};

} // namespace bw
