/*
 * Lists single folders and walks folder trees through fsentry. ListFolderFiles filters one
 * folder's file names by a wildcard and sorts them. CollectSubfolders uses the folder list itself
 * as a level-order queue and enters each real folder once, by its FolderId. It can hand each
 * readable folder's files to a callback from the same read. FolderWalker::walk uses that callback
 * to filter file names, join them into paths and pass them to the sink, noting unreadable folders
 * and stopping on cancel.
 */
#include "filelist/folderwalk.h"

#include "frame/pathtext.h"
#include "filelist/fsentry.h"
#include "filelist/nameorder.h"
#include "filelist/wildcard.h"

#include <set>

namespace bw {

namespace {

void noteUnreadable(QStringList* unreadable, const QString& folder)
{
    // The repaired form is what is recorded and checked for duplicates.
    const QString shown = pathtext::repairRoot(folder);
    if (unreadable && !unreadable->contains(shown))
        unreadable->append(shown);
}

} // namespace

FolderListing ListFolderFiles(const QString& folder, const QString& pattern)
{
    FolderListing listing;
    const auto result = fsentry::forEachEntry(
        folder, fsentry::kFiles,
        [&](const fsentry::Entry& entry) {
            if (matchesWildcard(entry.name, pattern))
                listing.names.append(entry.name);
        },
        &listing.why);
    // Only Unreadable clears the flag, so a missing folder stays readable with no names.
    listing.readable = result != fsentry::ListResult::Unreadable;
    sortByName(listing.names);
    return listing;
}

void CollectSubfolders(QStringList& folders, bool recurse, QStringList* unreadable,
                       const std::atomic_bool* cancelled, const FolderFiles& files)
{
    // The entry folders are seeded so that a link back to one of them is not entered again.
    std::set<fsentry::FolderId> visited;
    for (const QString& folder : std::as_const(folders)) {
        if (auto id = fsentry::folderId(folder))
            visited.insert(*id);
    }

    // Each pass reads one folder; the list itself is the queue, which gives
    // level order. Without recursion only the entry folders are read.
    const qsizetype entryCount = folders.size();
    const fsentry::Wanted wanted = files ? fsentry::kFilesAndFolders : fsentry::kFolders;
    // With recursion the bound grows as sub-folders are appended. Entries [A/] where A holds B and
    // C become [A/, A/B/, A/C/], and passes 1 and 2 read those two.
    for (qsizetype next = 0; next < (recurse ? folders.size() : entryCount); ++next) {
        // Cancellation is checked only between folders, so the folder being read always finishes.
        if (cancelled && *cancelled)
            return;
        const QString parent = folders.at(next);
        QStringList found;
        QStringList names;
        QStringList subfolders;
        const auto result = fsentry::forEachEntry(parent, wanted, [&](const fsentry::Entry& entry) {
            // Hidden sub-folders are skipped here; hidden files are kept.
            if (entry.kind == fsentry::Kind::File)
                names.append(entry.name);
            else if (!entry.hidden)
                subfolders.append(entry.name);
        });
        // Files and sub-folders in name order, whatever order the file system keeps.
        sortByName(names);
        sortByName(subfolders);
        for (const QString& name : std::as_const(subfolders)) {
            // parent already ends in a separator, so the name is simply appended.
            const QString path = parent + name;
            const auto id = fsentry::folderId(path);
            // insert() returning false means the folder was already entered; a folder with no id
            // is always entered.
            if (id && !visited.insert(*id).second)
                continue;
            found.append(path + pathtext::separator());
        }
        // The sub-folders an unreadable folder did show are still entered.
        folders.append(found);
        // The files of an unreadable folder are not handed over.
        if (result == fsentry::ListResult::Unreadable)
            noteUnreadable(unreadable, pathtext::withoutTrailingSeparator(parent));
        else if (files)
            files(parent, names);
    }
}

bool isSkippedName(const QString& name)
{
    // ".brindlewick-...": what a run stages its copies in, or was ended
    // before it could remove.
    return name.startsWith(QLatin1Char('~')) || name.startsWith(QLatin1String(".brindlewick-"));
}

FolderWalker::FolderWalker(WalkOptions options) : m_options(std::move(options)) {}

void FolderWalker::walk(const QString& folder, const Sink& sink)
{
    // The separator matches what CollectSubfolders expects; the callback chops it off again.
    QStringList folders{folder + pathtext::separator()};
    CollectSubfolders(folders, true, &m_unreadable, &m_cancelled,
                      [&](const QString& entry, const QStringList& names) {
                          const QString parent = entry.chopped(1);
                          QStringList rows;
                          for (const QString& name : names) {
                              // Temporary files, unfinished copies and names the pattern rejects
                              // never become rows.
                              if (isSkippedName(name) || !matchesWildcard(name, m_options.pattern))
                                  continue;
                              rows.append(m_options.repairRoot
                                              ? pathtext::joinRepaired(parent, name)
                                              : pathtext::join(parent, name));
                          }
                          // A folder with no matching files makes no call to the sink.
                          if (!rows.isEmpty())
                              sink(rows);
                      });
}

} // namespace bw
