#pragma once

#include "filelist/folderwalk.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class QThread;

namespace bw {

// One thing to add: a file becomes a row as it is, a folder is walked.
struct WalkItem {
    enum class Kind {
        File,
        Folder,
        // A dropped path: walked when it is a folder that is not hidden,
        // otherwise a row as it is. Decided off the window's thread.
        Dropped,
    };

    QString path;
    Kind kind = Kind::File;
    WalkOptions options;

    static WalkItem file(const QString& path) { return {path, Kind::File, {}}; }
    static WalkItem folder(const QString& path, const WalkOptions& options)
    {
        return {path, Kind::Folder, options};
    }
    static WalkItem dropped(const QString& path)
    {
        return {path, Kind::Dropped, WalkOptions{QStringLiteral("*.*"), false}};
    }
};

// Turns an ordered list of items into rows on a thread of its own, so that a
// large tree never freezes the window. Rows come back in order through
// rowsReady(), gathered into batches so that the window's thread handles a
// few dozen signals per second however fast the disk is.
class WalkJob : public QObject {
    Q_OBJECT

public:
    // Rows wait at most this long before they are handed over ...
    static constexpr int kBatchMilliseconds = 30;
    // ... or until this many have gathered.
    static constexpr int kBatchRows = 8192;

    explicit WalkJob(QList<WalkItem> items, QObject* parent = nullptr);
    // Cancels the walk and waits for its thread, which stops before its next folder.
    ~WalkJob() override;

    // The thread starts with the calling thread's rights.
    void start();
    // No signal arrives after this.
    void cancel();

signals:
    void rowsReady(const QStringList& rows);
    // Once, after the last rows; not after cancel().
    void finished(const QStringList& unreadableFolders);

private:
    class Batcher;

    void run();
    void walkFolder(const WalkItem& item, Batcher& batcher, QStringList& unreadable);
    void deliver(QStringList rows);

    const QList<WalkItem> m_items;
    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_cancelled{false};
    // Guards m_walker, so that cancel() reaches the walk in progress.
    std::mutex m_walkerMutex;
    FolderWalker* m_walker = nullptr;
};

} // namespace bw
