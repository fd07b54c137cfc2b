/*
 * Stands in for the dialogs in tests. Each call is appended to shown with its kind, and answers
 * are taken from the front of the queued lists. When a queue runs out, the answer falls back to
 * No, an empty string or an empty list.
 */
#include "tests/support/fakedialogs.h"

namespace bw::test {

QList<FakeDialogs::Shown> FakeDialogs::messages() const
{
    QList<Shown> result;
    for (const Shown& s : shown) {
        // Only entries of kind "message" count, and runResult() adds those too.
        if (s.kind == QLatin1String("message"))
            result << s;
    }
    return result;
}

QString FakeDialogs::lastMessage() const
{
    const auto all = messages();
    // Empty when no message was shown.
    return all.isEmpty() ? QString() : all.last().text;
}

void FakeDialogs::message(QWidget*, const QString& title, const QString& text, Icon icon,
                          const QString& details)
{
    shown << Shown{QStringLiteral("message"), title, text, icon, details};
    // The hook runs after the entry is stored, so it receives the stored copy.
    if (onMessage)
        onMessage(shown.last());
}

bool FakeDialogs::askYesNo(QWidget*, const QString& title, const QString& text)
{
    shown << Shown{QStringLiteral("question"), title, text, Icon::None, {}};
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
}

QString FakeDialogs::getText(QWidget*, const QString& title, const QString& prompt,
                             const QString& defaultText)
{
    // The default text is kept in the details field.
    shown << Shown{QStringLiteral("text"), title, prompt, Icon::None, defaultText};
    return textAnswers.isEmpty() ? QString() : textAnswers.takeFirst();
}

QString FakeDialogs::pickFolder(QWidget*, const QString& prompt, const QString& startFolder)
{
    // Start folders are also kept in a list of their own, in call order.
    pickerStartFolders << startFolder;
    shown << Shown{QStringLiteral("folder"), {}, prompt, Icon::None, {}};
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

QStringList FakeDialogs::getOpenFileNames(QWidget*, const QString& caption,
                                          const QString& filters)
{
    shown << Shown{QStringLiteral("files"), caption, filters, Icon::None, {}};
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
}

bool FakeDialogs::openFolder(const QString& folder)
{
    openedFolders << folder;
    return openFolderResult;
}

void FakeDialogs::runResult(QWidget* parent, const RunResult& result)
{
    runResults << result;
    // Routed through message(), so the result also counts as a message and triggers onMessage.
    message(parent, result.title, result.text, result.icon, result.details);
}

QString FakeDialogs::getSaveFileName(QWidget*, const QString& caption, const QString& startPath)
{
    saveStartPaths << startPath;
    shown << Shown{QStringLiteral("save"), caption, {}, Icon::None, {}};
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

} // namespace bw::test
