#pragma once

#include "window/dialogs.h"

#include <QCursor>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace Ui {
class Form1;
}

namespace bw {

class BatchController;
class ErrorTrap;
class FileListModel;
class ListFiller;
class Settings;
class Splash;
struct BatchSummary;
struct Preflight;

// The main window. It composes the controls, connects them to the engines
// (the list filler and the batch controller, which know no widgets) and
// shows what they report. Its click handlers, with their numbered steps, are
// in form1handlers.cpp.
class Form1 : public QWidget {
    Q_OBJECT

public:
    struct Services {
        Dialogs* dialogs = nullptr; // every box and dialog; not owned
        QString programFolder;      // where the program's own files lie
        // The remembered choices; not owned. Without a store nothing is
        // remembered and no splash shows, since its switch lives there.
        Settings* settings = nullptr;
        std::chrono::milliseconds splashHold{4000};
    };

    explicit Form1(const Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    // Fills the window before it is first shown: centred, skin, hand pointer,
    // splash, title, icon, list column, the tags and the remembered choices.
    void Form_Load();

    FileListModel* files() const { return m_files; }
    BatchController* batch() const { return m_batch; }
    // Adds rows by dialog, folder, drop and samples; its walks run off this thread.
    ListFiller* filler() const { return m_filler.get(); }

    // The window's pointer: 0 default, 11 busy, 99 the hand over push buttons
    // (the arrow when no hand pointer file was loaded).
    enum MousePointer { kDefaultPointer = 0, kBusyPointer = 11, kHandPointer = 99 };
    int mousePointer() const { return m_mousePointer; }
    virtual void setMousePointer(int pointer);
    // Long actions may overlap (a folder walk during a run): the busy pointer
    // stays until the last of them ends.
    void beginBusy();
    void endBusy();

    // The pixel width of the list's one column (7000 twips).
    static constexpr int kColumnWidth = 467;

private:
    // The click handlers and what follows them (form1handlers.cpp).
    void PushButton1_Click(); // "Add JPG File(s)"
    void PushButton2_Click(); // "Clear List"
    void PushButton3_Click(); // "Start Changing" / "Stop Changing"
    void PushButton4_Click(); // "Add All JPG(s) In Folder"
    void PushButton5_Click(); // "Load Sample/Example Files"
    void PushButton6_Click(); // "..." beside the output folder
    void ListView1_OLEDragDrop(const QStringList& paths);
    void runFinished(const BatchSummary& summary);
    void tellRefusal(ErrorTrap& trap, const Preflight& check);
    // While a run goes, nothing that changes the list, tag, value or folder can be used.
    void lockForRun(bool locked);
    void folderAdded(const QStringList& unreadableFolders);
    void tellUnreadable(const QStringList& folders);

    void Combo1_Click(const QString& key);
    void Text2_Change(const QString& text);

    // The error trap of a click handler, reporting in the "Application Error" box.
    ErrorTrap trap(const char* handler);
    void message(const QString& text, Dialogs::Icon icon, const QString& details = {});
    // Tells the user once per run when the settings store fails.
    void noticeStoreProblem();

    std::unique_ptr<Ui::Form1> ui;
    Services m_services;
    FileListModel* m_files = nullptr;
    BatchController* m_batch = nullptr;
    int m_mousePointer = kDefaultPointer;
    int m_busyCount = 0;
    bool m_runBusy = false;     // the run shows the busy pointer
    QString m_runFolder;        // the output folder of the run going on
    QString m_runTagKey;        // and its tag, for a refusal
    QString m_startDescription; // "Start Changing"'s, for a screen reader
    std::optional<QCursor> m_handCursor;
    Splash* m_splash = nullptr;
    bool m_storeProblemShown = false;
    std::unique_ptr<ListFiller> m_filler; // last: its walks stop before the rest goes
};

} // namespace bw
