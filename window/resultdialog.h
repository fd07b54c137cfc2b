#pragma once

#include "window/dialogs.h"

#include <QDialog>

class QPushButton;

namespace bw {

// The box that ends a run: its message, every failure and warning in a view
// that grows with the box, "Save List..." when any failed, "Open Folder" and
// OK. Opening and saving go through the dialog seam.
class ResultDialog : public QDialog {
    Q_OBJECT

public:
    ResultDialog(Dialogs& dialogs, Dialogs::RunResult result, QWidget* parent = nullptr);

    QPushButton* openFolderButton() const { return m_open; }
    QPushButton* saveListButton() const { return m_save; } // null when none failed

    void openFolder();
    void saveList();

private:
    Dialogs& m_dialogs;
    Dialogs::RunResult m_result;
    QPushButton* m_open = nullptr;
    QPushButton* m_save = nullptr;
};

// Writes the lines, one a line, as UTF-8 text; false with the system's
// reason when the file cannot be written.
bool writeLines(const QString& path, const QStringList& lines, QString* why);

} // namespace bw
