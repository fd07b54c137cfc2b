#pragma once

#include "window/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace bw::test {

// Answers every box and dialog from queued answers and keeps what was shown.
// With nothing queued a question is answered No and a dialog is cancelled.
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "question", "text", "folder", "files"
        QString title;
        QString text;
        Icon icon = Icon::None;
        QString details;
    };

    QList<Shown> shown;
    QList<bool> yesNoAnswers;
    QStringList textAnswers;
    QStringList folderAnswers;
    QList<QStringList> fileAnswers;
    QStringList openedFolders;
    QStringList pickerStartFolders; // where each folder picker began
    bool openFolderResult = true;
    QList<RunResult> runResults; // also kept in `shown` as messages
    QStringList saveAnswers;
    QStringList saveStartPaths;
    // Runs while a message box would be on screen.
    std::function<void(const Shown&)> onMessage;

    QList<Shown> messages() const;
    QString lastMessage() const;

    void message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                 const QString& details = {}) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    QString getText(QWidget* parent, const QString& title, const QString& prompt,
                    const QString& defaultText) override;
    QString pickFolder(QWidget* parent, const QString& prompt,
                       const QString& startFolder) override;
    QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                 const QString& filters) override;
    bool openFolder(const QString& folder) override;
    void runResult(QWidget* parent, const RunResult& result) override;
    QString getSaveFileName(QWidget* parent, const QString& caption,
                            const QString& startPath) override;
};

} // namespace bw::test
