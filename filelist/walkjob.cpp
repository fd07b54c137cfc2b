#include "filelist/walkjob.h"

#include "frame/fileops.h"
#include "frame/pathtext.h"

#include <QElapsedTimer>
#include <QThread>

#include <utility>

namespace bw {

// Gathers rows on the walking thread and hands them over in batches.
class WalkJob::Batcher {
public:
    explicit Batcher(WalkJob& job) : m_job(job) { m_clock.start(); }

    void add(const QStringList& rows)
    {
        m_rows += rows;
        if (m_rows.size() >= kBatchRows || m_clock.hasExpired(kBatchMilliseconds))
            flush();
    }

    void flush()
    {
        if (!m_rows.isEmpty())
            m_job.deliver(std::exchange(m_rows, {}));
        m_clock.restart();
    }

private:
    WalkJob& m_job;
    QStringList m_rows;
    QElapsedTimer m_clock;
};

namespace {

// A path in, or of, a staging folder: ".brindlewick-..." anywhere in it.
bool isSkippedStaging(const QString& path)
{
    const QString marker = pathtext::separator() + QStringLiteral(".brindlewick-");
    return path.contains(marker) || path.startsWith(QLatin1String(".brindlewick-"));
}

} // namespace

WalkJob::WalkJob(QList<WalkItem> items, QObject* parent)
    : QObject(parent), m_items(std::move(items))
{
}

WalkJob::~WalkJob()
{
    cancel();
    if (m_thread)
        m_thread->wait();
}

void WalkJob::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("folder walk"));
    m_thread->start();
}

void WalkJob::cancel()
{
    m_cancelled = true;
    std::lock_guard lock(m_walkerMutex);
    if (m_walker)
        m_walker->cancel();
}

void WalkJob::run()
{
    Batcher batcher(*this);
    QStringList unreadable;
    for (const WalkItem& item : m_items) {
        if (m_cancelled)
            return;
        bool isFolder = item.kind == WalkItem::Kind::Folder;
        if (item.kind == WalkItem::Kind::Dropped) {
            // A hidden folder is not walked: it counts as a file. Unfinished
            // copies are never listed, in whatever way they come.
            if (isSkippedStaging(item.path))
                continue;
            const fileops::Status status = fileops::status(item.path);
            isFolder = status.isDir && !status.isHidden;
        }
        if (isFolder)
            walkFolder(item, batcher, unreadable);
        else
            batcher.add(QStringList{item.path});
    }
    if (m_cancelled)
        return;
    batcher.flush();
    QMetaObject::invokeMethod(
        this,
        [this, unreadable] {
            if (!m_cancelled)
                emit finished(unreadable);
        },
        Qt::QueuedConnection);
}

void WalkJob::walkFolder(const WalkItem& item, Batcher& batcher, QStringList& unreadable)
{
    FolderWalker walker(item.options);
    {
        std::lock_guard lock(m_walkerMutex);
        if (m_cancelled)
            return;
        m_walker = &walker;
    }
    walker.walk(item.path, [&batcher](const QStringList& rows) { batcher.add(rows); });
    {
        std::lock_guard lock(m_walkerMutex);
        m_walker = nullptr;
    }
    for (const QString& folder : walker.unreadableFolders()) {
        if (!unreadable.contains(folder))
            unreadable.append(folder);
    }
}

void WalkJob::deliver(QStringList rows)
{
    // Queued calls from one thread arrive in the order they were made, and
    // none arrives once this object is gone.
    QMetaObject::invokeMethod(
        this,
        [this, rows = std::move(rows)] {
            if (!m_cancelled)
                emit rowsReady(rows);
        },
        Qt::QueuedConnection);
}

} // namespace bw
