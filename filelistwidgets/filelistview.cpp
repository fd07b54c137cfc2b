#include "filelistwidgets/filelistview.h"

#include "filelist/filelistmodel.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"

#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace bw {

FileListView::FileListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps 100,000 rows smooth
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A path too long for its row loses letters in its middle: the file name
    // stays in sight, and the tooltip has the whole path.
    setTextElideMode(Qt::ElideMiddle);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void FileListView::removeSelectedRow()
{
    auto* files = qobject_cast<FileListModel*>(model());
    if (!files || !selectionModel())
        return;
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty())
        files->remove(selected.first().row());
}

namespace {

// The file's name with its exact bytes: QUrl would decode a name that is not
// valid UTF-8 into another one.
QString localPath(const QUrl& url)
{
#ifdef Q_OS_WIN
    return url.toLocalFile();
#else
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return url.toLocalFile();
    return pathbytes::decode(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
#endif
}

} // namespace

QStringList FileListView::droppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QString path = QDir::toNativeSeparators(localPath(url));
        // "file:///photos/" names the folder /photos; a root keeps its separator.
        if (path.size() > 1 && pathtext::endsWithSeparator(path) &&
            !path.endsWith(QLatin1String(":\\")))
            path.chop(1);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        if (!m_locked)
            removeSelectedRow();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Its first click has selected the row under the mouse, if there is one.
    if (!m_locked && indexAt(event->position().toPoint()).isValid())
        removeSelectedRow();
    event->accept();
}

bool FileListView::acceptDrag(QDropEvent* event)
{
    // Only a copy or a link is ever reported back: a drag source that hears
    // "moved" may delete the originals.
    const Qt::DropActions offered = event->possibleActions();
    if (!m_locked && !droppedPaths(event->mimeData()).isEmpty()) {
        if (offered & Qt::CopyAction) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return true;
        }
        if (offered & Qt::LinkAction) {
            event->setDropAction(Qt::LinkAction);
            event->accept();
            return true;
        }
    }
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    return false;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDrag(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDrag(event);
}

void FileListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void FileListView::dropEvent(QDropEvent* event)
{
    if (!acceptDrag(event))
        return;
    emit pathsDropped(droppedPaths(event->mimeData()));
}

} // namespace bw
