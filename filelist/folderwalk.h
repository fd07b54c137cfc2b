#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Listing folders and walking folder trees. Plain routines without a window,
// safe to run on a worker thread; the callers decide what the rows become.
namespace bw {

struct FolderListing {
    QStringList names; // bare names, in name order (nameorder.h)
    bool readable = true;
    QString why; // the system's reason, when not readable
};

// The files (not folders) directly in the folder whose names match the
// wildcard pattern, hidden files included. A missing folder has no names;
// one that exists but cannot be read is marked unreadable, with the
// system's reason.
FolderListing ListFolderFiles(const QString& folder, const QString& pattern);

// Called for each folder that could be read, in the order they are read, with
// its entry (ending in a separator) and the names of its files.
using FolderFiles = std::function<void(const QString& folder, const QStringList& names)>;

// Appends every sub-folder of the folders the list holds on entry, at every
// depth, level by level. Each entry ends in a separator and is its parent's
// entry followed by the sub-folder's name; each folder's sub-folders and
// files come in name order (nameorder.h). Hidden sub-folders are not
// entered, and a real folder reached twice (through a link) is entered once.
// Folders whose entries cannot be read go to `unreadable`. With `files`, each
// folder's files are handed over in the same read, so that a walk reads every
// folder once.
void CollectSubfolders(QStringList& folders, bool recurse, QStringList* unreadable = nullptr,
                       const std::atomic_bool* cancelled = nullptr, const FolderFiles& files = {});

// Names a walk never lists: temporary files ("~...") and this program's
// unfinished copies (".brindlewick-...").
bool isSkippedName(const QString& name);

struct WalkOptions {
    QString pattern = QStringLiteral("*.*");
    // The folder button repairs the doubled separator after a root folder;
    // a dropped folder keeps it.
    bool repairRoot = true;
};

// Every file of a folder tree that matches the pattern, folder by folder in
// level order (the folder's own files first), skipping the names above.
class FolderWalker {
public:
    using Sink = std::function<void(const QStringList& rows)>;

    explicit FolderWalker(WalkOptions options = {});

    void walk(const QString& folder, const Sink& sink);
    // Safe from any thread; the walk stops before its next folder.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // Folders whose files could not be read, in the order met.
    QStringList unreadableFolders() const { return m_unreadable; }

private:
    WalkOptions m_options;
    std::atomic_bool m_cancelled{false};
    QStringList m_unreadable;
};

} // namespace bw
