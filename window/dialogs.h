#pragma once

#include "frame/apptitle.h"

#include <QString>
#include <QStringList>

class QWidget;

// Every box and dialog the program shows goes through this one seam, so that
// tests can answer them and read what they said.
namespace bw {

class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical };

    // How a run ended, as its result box shows it.
    struct RunResult {
        QString title;
        QString text;
        Icon icon = Icon::None;
        QString details;          // every failure and warning, to read in full
        QStringList failureLines; // one a failed file, with its reason: what "Save List..." writes
        QString outputFolder;     // what "Open Folder" opens
    };

    virtual ~Dialogs() = default;

    // An OK box. Details, when given, can be expanded, read in full and copied.
    virtual void message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                         const QString& details = {}) = 0;
    // A Yes/No question without an icon; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // A line of text with a default; empty when cancelled.
    virtual QString getText(QWidget* parent, const QString& title, const QString& prompt,
                            const QString& defaultText) = 0;
    // An existing folder in native form without a trailing separator (a root
    // folder keeps its own), browsing from startFolder; empty when cancelled.
    virtual QString pickFolder(QWidget* parent, const QString& prompt,
                               const QString& startFolder) = 0;
    // Full native paths of the chosen files, in the dialog's order; empty when cancelled.
    virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                         const QString& filters) = 0;
    // Opens the folder in the desktop's file browser; false when nothing could open it.
    virtual bool openFolder(const QString& folder) = 0;
    // The result of a run, with "Open Folder" and, when any failed, a
    // resizable view of the details with "Save List...".
    virtual void runResult(QWidget* parent, const RunResult& result) = 0;
    // A file name to save to, starting at startPath; the dialog itself asks
    // before an existing file is replaced. Empty when cancelled.
    virtual QString getSaveFileName(QWidget* parent, const QString& caption,
                                    const QString& startPath) = 0;
};

// The real boxes and dialogs.
class QtDialogs : public Dialogs {
public:
    void message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                 const QString& details = {}) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    QString getText(QWidget* parent, const QString& title, const QString& prompt,
                    const QString& defaultText) override;
    QString pickFolder(QWidget* parent, const QString& prompt, const QString& startFolder) override;
    QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                 const QString& filters) override;
    bool openFolder(const QString& folder) override;
    void runResult(QWidget* parent, const RunResult& result) override;
    QString getSaveFileName(QWidget* parent, const QString& caption,
                            const QString& startPath) override;
};

// Message texts keep the carriage returns they are built with; a label shows
// lines only for line feeds.
QString displayText(const QString& text);

} // namespace bw
