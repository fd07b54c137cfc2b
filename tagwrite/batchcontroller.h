#pragma once

#include "app/dialogs.h"
#include "app/errorreport.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/preflight.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QProgressBar;
class QPushButton;
class QWidget;

// "Start Changing" in the window: checks what the run needs, starts it on a
// snapshot of the list, tag, value and folder, shows its progress, turns the
// button into a way to stop it, and reports its end.
namespace bw {

class BatchController : public QObject {
    Q_OBJECT

public:
    struct View {
        QWidget* window = nullptr;
        Dialogs* dialogs = nullptr;
        QProgressBar* progressBar = nullptr;
        QPushButton* button = nullptr;
        std::function<void()> beginBusy;
        std::function<void()> endBusy;
        ErrorTrap::Reporter reportFailure; // the "Application Error" box
    };

    static QString startCaption();
    static QString stopCaption();
    static QString stoppingCaption();

    BatchController(View view, QString programFolder, QObject* parent = nullptr);

    bool isRunning() const { return m_run != nullptr; }
    // For tests: the options every run gets (its ExifTool is still looked up).
    void setRunOptions(const BatchOptions& options) { m_options = options; }

    // The click: stops a run that goes on, or takes the snapshot and starts one.
    void click(ErrorTrap& trap, const std::function<BatchRequest()>& snapshot);

signals:
    void runFinished(const bw::BatchSummary& summary);

private:
    // What is wrong with the output folder's text, or nothing.
    static QString outputFolderMistake(const QString& folder);
    // The step whose message box tells of a problem found before the run.
    static int stepOf(Preflight::Problem problem);
    void message(const QString& text, Dialogs::Icon icon, const QString& details = {});
    void finish(const BatchSummary& summary);
    void endBusy(); // only when the busy pointer was shown

    View m_view;
    QString m_programFolder;
    BatchOptions m_options;
    QPointer<BatchRun> m_run;
    bool m_busy = false;
};

} // namespace bw
