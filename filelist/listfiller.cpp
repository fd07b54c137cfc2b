/*
 * Queues folder and drop walks as WalkJob objects in m_walks and starts only the front one. It
 * appends each batch of rows the job sends to the FileListModel, or keeps them in m_heldRows while
 * held. When a job finishes it leaves the front, the next job starts, and folderAdded or dropAdded
 * reports that walk's unreadable folders; idle follows once none remain. Plain files and samples
 * skip the queue and are appended at once.
 */
#include "filelist/listfiller.h"

#include "frame/pathtext.h"
#include "filelist/filelistmodel.h"
#include "filelist/wildcard.h"

#include <utility>

namespace bw {

ListFiller::ListFiller(FileListModel* files, QObject* parent) : QObject(parent), m_files(files) {}

ListFiller::~ListFiller()
{
    // Cancel them all first, so that no thread waits behind another.
    for (const Walk& walk : m_walks)
        walk.job->cancel();
    for (const Walk& walk : m_walks)
        delete walk.job;
}

void ListFiller::addFiles(const QStringList& paths)
{
    m_files->append(paths);
}

void ListFiller::addFolder(const QString& folder, const QString& extension)
{
    const WalkOptions options{extensionPattern(extension), true};
    enqueue({WalkItem::folder(folder, options)}, false);
}

void ListFiller::addDropped(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QList<WalkItem> items;
    items.reserve(paths.size());
    for (const QString& path : paths)
        items.append(WalkItem::dropped(path));
    enqueue(std::move(items), true);
}

void ListFiller::addSamples(const QString& samplesFolder, const QStringList& names)
{
    QStringList rows;
    rows.reserve(names.size());
    for (const QString& name : names)
        rows.append(pathtext::join(samplesFolder, name));
    m_files->append(rows);
}

void ListFiller::enqueue(QList<WalkItem> items, bool dropped)
{
    auto* job = new WalkJob(std::move(items), this);
    connect(job, &WalkJob::rowsReady, this, &ListFiller::deliver);
    connect(job, &WalkJob::finished, this, &ListFiller::walkFinished);
    m_walks.push_back({job, dropped});
    // Only a walk queued onto an empty queue starts here. The others wait until walkFinished
    // starts them in turn, so each walk's rows land after all of the previous walk's rows.
    if (m_walks.size() == 1)
        job->start();
}

void ListFiller::setHeld(bool held)
{
    m_held = held;
    // Releasing appends every held row at once, in arrival order, and leaves the store empty for
    // the next hold.
    if (!held)
        m_files->append(std::exchange(m_heldRows, {}));
}

void ListFiller::deliver(const QStringList& rows)
{
    if (m_held)
        m_heldRows += rows;
    else
        m_files->append(rows);
}

void ListFiller::walkFinished(const QStringList& unreadableFolders)
{
    // Only the front job is ever started, so the job that finishes is always the front one.
    const Walk walk = m_walks.front();
    m_walks.pop_front();
    // The job is inside its own signal: delete it once that returns.
    walk.job->deleteLater();
    // The next walk runs while this one's message is on screen.
    if (!m_walks.empty())
        m_walks.front().job->start();
    if (walk.dropped)
        emit dropAdded(unreadableFolders);
    else
        emit folderAdded(unreadableFolders);
    if (m_walks.empty())
        emit idle();
}

} // namespace bw
