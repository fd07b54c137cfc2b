#pragma once

#include "app/errorreport.h"
#include "filelist/walkjob.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>

class QWidget;

namespace bw {

class Dialogs;
class FileListModel;

inline constexpr char kOpenFilesCaption[] = "Add File(s) - Hold Ctrl or Shift to select multiple files";
inline constexpr char kOpenFilesFilters[] = "All JPG (*.jpeg;*.jpg);;All Files (*.*)";
inline constexpr char kExtensionPrompt[] =
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)";
inline constexpr char kPickFolderPrompt[] = "Please select folder:";
inline constexpr char kSamplesQuestion[] =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";

// Every way of filling the file list: the open-file dialog, a folder with its
// sub-folders, a drop, the sample files. Walks run one after another on a
// thread of their own; their rows go to the end of the list as it stands
// when they arrive, so the user may remove rows or clear the list meanwhile.
class ListFiller : public QObject {
    Q_OBJECT

public:
    struct Context {
        Dialogs* dialogs = nullptr;
        QWidget* owner = nullptr; // the main window
        FileListModel* files = nullptr;
        QString programFolder;
        ErrorTrap::Reporter report; // the "Application Error" box
        std::function<void()> beginBusy;
        std::function<void()> endBusy;
    };

    explicit ListFiller(Context context, QObject* parent = nullptr);
    // Stops the walks in progress and waits for their threads.
    ~ListFiller() override;

    void PushButton1_Click(); // "Add JPG File(s)"
    void PushButton4_Click(); // "Add All JPG(s) In Folder"
    void PushButton5_Click(); // "Load Sample/Example Files"
    void ListView1_OLEDragDrop(const QStringList& paths);

    // Walks started and not yet finished.
    int pendingWalks() const { return int(m_walks.size()); }

signals:
    // The last pending walk has finished.
    void idle();

private:
    using Done = std::function<void(const QStringList& unreadableFolders)>;
    struct Walk {
        WalkJob* job;
        Done done;
    };

    void enqueue(QList<WalkItem> items, Done done);
    void walkFinished(const QStringList& unreadableFolders);
    void tellUnreadable(const QStringList& folders);
    void busy(bool on);

    Context m_context;
    std::deque<Walk> m_walks; // the front one runs
};

} // namespace bw
