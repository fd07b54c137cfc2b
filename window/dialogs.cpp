/*
 * Implements the Dialogs seam on Qt's message boxes, input, file and folder dialogs,
 * QDesktopServices and the program's own list and result dialogs. Message texts pass through
 * displayText and plain-text format. Chosen paths are turned to native separators, and a cancelled
 * dialog gives an empty result.
 */
#include "window/dialogs.h"

#include "window/resultdialog.h"
#include "filelistwidgets/openfilesdialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace bw {

namespace {

// Gives tr() in the bw::Dialogs context without making a QObject.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::Dialogs)
};

} // namespace

QString displayText(const QString& text)
{
    QString shown = text;
    // CRLF goes first so each pair becomes one break; then lone CRs: "a\r\rb" becomes "a\n\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtDialogs::message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                        const QString& details)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    // Plain text keeps a < or & in a file name from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(text));
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // Only non-empty details add the expandable details area.
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // Any answer but Yes, closing the box included, gives false.
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::getText(QWidget* parent, const QString& title, const QString& prompt,
                           const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, displayText(prompt),
                                               QLineEdit::Normal, defaultText, &ok);
    // ok, not the text, tells a cancel from an accepted empty line; a cancel gives an empty string
    // even with a default.
    return ok ? text : QString();
}

QString QtDialogs::pickFolder(QWidget* parent, const QString& prompt, const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, prompt, startFolder);
    // Empty stays empty; otherwise native separators, so backslashes on Windows.
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder);
}

QStringList QtDialogs::getOpenFileNames(QWidget* parent, const QString& caption,
                                        const QString& filters)
{
    return OpenFilesDialog::choose(parent, caption, filters);
}

bool QtDialogs::openFolder(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void QtDialogs::runResult(QWidget* parent, const RunResult& result)
{
    ResultDialog dialog(*this, result, parent);
    dialog.exec();
}

QString QtDialogs::getSaveFileName(QWidget* parent, const QString& caption,
                                   const QString& startPath)
{
    // Qt's dialog asks before it lets an existing file be chosen.
    const QString file = QFileDialog::getSaveFileName(
        parent, caption, startPath, Text::tr("Text files (*.txt);;All files (*)"));
    return file.isEmpty() ? QString() : QDir::toNativeSeparators(file);
}

} // namespace bw
