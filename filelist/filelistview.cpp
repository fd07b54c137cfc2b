/*
 * Sets up a QTreeView as a flat list with single-row selection and no editing. It turns the Delete
 * key and a double-click into removal of the current row through the FileListModel.
 */
#include "filelist/filelistview.h"

#include "filelist/filelistmodel.h"

#include <QKeyEvent>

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
}

void FileListView::removeCurrentRow()
{
    // With a model other than FileListModel the cast gives null and nothing is removed.
    auto* files = qobject_cast<FileListModel*>(model());
    const QModelIndex current = currentIndex();
    if (files && current.isValid())
        files->remove(current.row());
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        removeCurrentRow();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    removeCurrentRow();
    // A double-click never reaches QTreeView, so it neither edits nor expands anything.
    event->accept();
}

} // namespace bw
