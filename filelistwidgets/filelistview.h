#pragma once

#include <QTreeView>

class QMimeData;

// The file list as the user sees it: one column under a header, one path per
// row, shortened in its middle when it is too long for the row. Delete (with any modifiers) or a
// double-click on a row removes the selected row; with no row selected, or a double-click below the
// rows, nothing is removed. Files and folders dragged from a file manager can be dropped onto it.
namespace bw {

class FileListView : public QTreeView {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    // Removes the selected row; does nothing when none is selected (the row
    // with the focus frame only is not).
    void removeSelectedRow();

    // The local paths a drag carries, in the drag source's order, in native
    // form; empty when it carries no local file.
    static QStringList droppedPaths(const QMimeData* data);

    // While locked (a run goes), Delete, a double-click and drops change
    // nothing; the list can still be scrolled and read.
    void setLocked(bool locked) { m_locked = locked; }

signals:
    // Local files and folders dropped onto the list, in the drag source's order.
    void pathsDropped(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptDrag(QDropEvent* event);

    bool m_locked = false;
};

} // namespace bw
