#pragma once

#include <QTreeView>

// The file list as the user sees it: one column under a header, one path per
// row. Delete (with any modifiers) or a double-click removes the current row.
namespace bw {

class FileListView : public QTreeView {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    // Removes the current row; does nothing when there is none.
    void removeCurrentRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace bw
