#include "filelist/folderwalk.h"

#include "app/errorreport.h"
#include "app/pathtext.h"
#include "filelist/fsentry.h"
#include "filelist/wildcard.h"

#include <set>

namespace bw {

namespace {

void noteUnreadable(QStringList* unreadable, const QString& folder)
{
    const QString shown = pathtext::repairRoot(folder);
    if (unreadable && !unreadable->contains(shown))
        unreadable->append(shown);
}

} // namespace

FolderListing listFolder(const QString& folder, const QString& pattern)
{
    FolderListing listing;
    const auto result =
        fsentry::forEachEntry(folder, fsentry::kFiles, [&](const fsentry::Entry& entry) {
            if (matchesWildcard(entry.name, pattern))
                listing.names.append(entry.name);
        });
    listing.readable = result != fsentry::ListResult::Unreadable;
    return listing;
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern)
{
    FolderListing listing = listFolder(folder, pattern);
    if (!listing.readable)
        throw StepFailure(QStringLiteral("Permission denied: ") + folder);
    return listing.names;
}

void CollectSubfolders(QStringList& folders, bool recurse, QStringList* unreadable,
                       const std::atomic_bool* cancelled)
{
    std::set<fsentry::FolderId> visited;
    for (const QString& folder : std::as_const(folders)) {
        if (auto id = fsentry::folderId(folder))
            visited.insert(*id);
    }

    // Each pass reads one folder; the list itself is the queue, which gives
    // level order. Without recursion only the entry folders are read.
    const qsizetype entryCount = folders.size();
    for (qsizetype next = 0; next < (recurse ? folders.size() : entryCount); ++next) {
        if (cancelled && *cancelled)
            return;
        const QString parent = folders.at(next);
        QStringList found;
        const auto result =
            fsentry::forEachEntry(parent, fsentry::kFolders, [&](const fsentry::Entry& entry) {
                if (entry.hidden)
                    return;
                const QString path = parent + entry.name;
                const auto id = fsentry::folderId(path);
                if (id && !visited.insert(*id).second)
                    return;
                found.append(path + pathtext::separator());
            });
        if (result == fsentry::ListResult::Unreadable)
            noteUnreadable(unreadable, pathtext::withoutTrailingSeparator(parent));
        folders.append(found);
    }
}

FolderWalker::FolderWalker(WalkOptions options) : m_options(std::move(options)) {}

void FolderWalker::walk(const QString& folder, const Sink& sink)
{
    // One read per folder, breadth first: each folder's matching files are
    // handed over and its sub-folders queued behind the rest of its level.
    // The rows come out as CollectSubfolders' level order would give them.
    QStringList folders{folder + pathtext::separator()};
    std::set<fsentry::FolderId> visited;
    if (auto id = fsentry::folderId(folders.first()))
        visited.insert(*id);

    for (qsizetype next = 0; next < folders.size(); ++next) {
        if (m_cancelled)
            return;
        const QString entry = folders.at(next);
        const QString parent = entry.chopped(1);
        QStringList rows;
        QStringList found;
        const auto result = fsentry::forEachEntry(
            entry, fsentry::kFilesAndFolders, [&](const fsentry::Entry& item) {
                if (item.kind == fsentry::Kind::Folder) {
                    if (item.hidden)
                        return;
                    const QString path = entry + item.name;
                    const auto id = fsentry::folderId(path);
                    if (id && !visited.insert(*id).second)
                        return;
                    found.append(path + pathtext::separator());
                } else if (!item.name.startsWith(QLatin1Char('~')) &&
                           matchesWildcard(item.name, m_options.pattern)) {
                    rows.append(m_options.repairRoot ? pathtext::joinRepaired(parent, item.name)
                                                     : pathtext::join(parent, item.name));
                }
            });
        folders.append(found);
        if (result == fsentry::ListResult::Unreadable) {
            // Its files are left out; the sub-folders it did show are still walked.
            noteUnreadable(&m_unreadable, parent);
            continue;
        }
        if (!rows.isEmpty())
            sink(rows);
    }
}

} // namespace bw
