/*
 * Builds the box shown at the end of a run from a Dialogs::RunResult. The constructor chooses a
 * standard icon, shows the message as a selectable plain-text label, adds a read-only details view
 * only when details exist, and adds the buttons. The Open Folder and Save List slots route their
 * work and any failure message through the same Dialogs object. writeLines puts the failure lines
 * on disk through QSaveFile, so the target file changes only when every line has been written.
 */
#include "window/resultdialog.h"

#include "frame/helpers.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QVBoxLayout>

namespace bw {

ResultDialog::ResultDialog(Dialogs& dialogs, Dialogs::RunResult result, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_result(std::move(result))
{
    setWindowTitle(m_result.title);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    // Critical and Warning get their own pixmaps and every other icon falls to information; the
    // next check drops the picture for Icon::None.
    const QStyle::StandardPixmap pixmap = m_result.icon == Dialogs::Icon::Critical
                                              ? QStyle::SP_MessageBoxCritical
                                              : m_result.icon == Dialogs::Icon::Warning
                                                    ? QStyle::SP_MessageBoxWarning
                                                    : QStyle::SP_MessageBoxInformation;
    if (m_result.icon != Dialogs::Icon::None) {
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    auto* text = new QLabel(displayText(m_result.text), this);
    text->setObjectName(QStringLiteral("resultText"));
    // Plain text keeps characters in file names or reasons from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(text, 1);
    layout->addLayout(top);

    if (!m_result.details.isEmpty()) {
        auto* details = new QPlainTextEdit(m_result.details, this);
        details->setObjectName(QStringLiteral("resultDetails"));
        details->setReadOnly(true);
        details->setLineWrapMode(QPlainTextEdit::NoWrap);
        details->setAccessibleName(tr("Details"));
        details->setAccessibleDescription(tr("Every failed file with its reason"));
        // A stretch of 1 gives the details view the height gained when the box is resized.
        layout->addWidget(details, 1);
        // The larger starting size applies only when there is a details view, so a bare message
        // keeps its natural size.
        resize(640, 420);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // This button depends on failureLines, not on details, and m_save stays null when there are
    // none.
    if (!m_result.failureLines.isEmpty()) {
        m_save = buttons->addButton(tr("Save List..."), QDialogButtonBox::ActionRole);
        connect(m_save, &QPushButton::clicked, this, &ResultDialog::saveList);
    }
    m_open = buttons->addButton(tr("Open Folder"), QDialogButtonBox::ActionRole);
    connect(m_open, &QPushButton::clicked, this, &ResultDialog::openFolder);
    // Only Ok emits accepted, so the two action-role buttons leave the box open after they run.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Focus starts on Ok rather than on the selectable text or the details view.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void ResultDialog::openFolder()
{
    // When opening fails, the path goes into the message so the user can still find the copies.
    if (!m_dialogs.openFolder(m_result.outputFolder))
        m_dialogs.message(this, m_result.title,
                          tr("The folder could not be opened. The copies are here:\n%1")
                              .arg(m_result.outputFolder),
                          Dialogs::Icon::Information);
}

void ResultDialog::saveList()
{
    const QString start = QDir(dialogStartFolder()).filePath(tr("failed files.txt"));
    const QString path = m_dialogs.getSaveFileName(this, tr("Save List"), start);
    // An empty path means the user cancelled, so nothing is written and no message is shown.
    if (path.isEmpty())
        return;
    QString why;
    if (!writeLines(path, m_result.failureLines, &why))
        m_dialogs.message(this, m_result.title,
                          tr("The list could not be saved to \"%1\": %2").arg(path, why),
                          Dialogs::Icon::Warning);
}

// QSaveFile writes to a temporary file, and commit puts it in place of the target.
bool writeLines(const QString& path, const QStringList& lines, QString* why)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // After the first failed write, ok stays false and the remaining lines are skipped. Every
    // line, the last included, ends in a newline, and an empty list commits an empty file.
    for (const QString& line : lines) {
        if (ok)
            ok = file.write((line + QLatin1Char('\n')).toUtf8()) >= 0;
    }
    if (ok && file.commit())
        return true;
    // The why argument may be null when the caller does not need the reason.
    if (why)
        *why = file.errorString();
    // Without a commit, the partial output is dropped and any existing file at the path is left
    // untouched.
    file.cancelWriting();
    return false;
}

} // namespace bw
