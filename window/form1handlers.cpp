// The main window's click handlers. Each runs its work as numbered steps
// (see errorreport.h): it reads the controls, asks the user through the
// dialog seam, calls a plain operation of the list filler or the batch
// controller, and turns what that reports into a box.

#include "filelist/filelistmodel.h"
#include "filelist/listfiller.h"
#include "frame/errorreport.h"
#include "frame/pathbytes.h"
#include "frame/pathtext.h"
#include "tagwrite/batchcontroller.h"
#include "tagwrite/batchreport.h"
#include "tagwrite/fileverdict.h"
#include "tagwrite/preflight.h"
#include "ui_form1.h"
#include "window/dialogs.h"
#include "window/form1.h"
#include "window/pickfolder.h"

#include <QDir>

#include <climits>

namespace bw {

namespace {

// Translated where they are shown (tr), in the window's context.
constexpr char kOpenFilesCaption[] =
    QT_TRANSLATE_NOOP("bw::Form1", "Add File(s) - Hold Ctrl or Shift to select multiple files");
constexpr char kOpenFilesFilters[] =
    QT_TRANSLATE_NOOP("bw::Form1", "All JPG (*.jpeg;*.jpg);;All Files (*.*)");
constexpr char kExtensionPrompt[] = QT_TRANSLATE_NOOP(
    "bw::Form1", "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc "
                 "for all doc files, etc.)");
constexpr char kPickFolderPrompt[] = QT_TRANSLATE_NOOP("bw::Form1", "Please select folder:");
constexpr char kSamplesQuestion[] = QT_TRANSLATE_NOOP(
    "bw::Form1", "Would you like this software to open the folder where these sample files are "
                 "stored (so that you can view them before working with them)?");
// Folders named in the message itself; the rest are in its details.
constexpr int kFoldersShown = 10;

// What is wrong with the output folder's text, or nothing.
QString outputFolderMistake(const QString& folder)
{
    // An empty folder would put every copy into the root folder.
    if (folder.trimmed().isEmpty())
        return Form1::tr("Please enter the folder that receives the changed copies under "
                         "\"Save Results To This Folder\", or pick one with the \"...\" "
                         "button.");
    if (!pathtext::isAbsolute(folder))
        return Form1::tr("The output folder \"%1\" is not a full path. Please enter a full "
                         "path, or pick a folder with the \"...\" button.")
            .arg(folder);
    return {};
}

// Checks of our own, numbered apart from the steps of the run itself: the
// step whose box tells of a problem found before the run.
int stepOf(Preflight::Problem problem)
{
    switch (problem) {
    case Preflight::Problem::BadValue:
        return 162;
    case Preflight::Problem::ToolMissing:
        return 158;
    default:
        return 160;
    }
}

} // namespace

void Form1::PushButton1_Click()
{
    ErrorTrap trap = this->trap("PushButton1_Click");
    QStringList chosen;
    trap.step(112, [&] {
        chosen = m_services.dialogs->getOpenFileNames(this, tr(kOpenFilesCaption),
                                                      tr(kOpenFilesFilters));
    });
    if (trap.test(114, [&] { return chosen.isEmpty(); }))
        return;
    // The dialog hands back full paths, so there is nothing to join.
    if (chosen.size() == 1) {
        trap.step(122, [&] { m_filler->addFiles(chosen); });
        return;
    }
    for (const QString& path : std::as_const(chosen))
        trap.step(140, [&] { m_filler->addFiles({path}); });
}

void Form1::PushButton2_Click()
{
    ErrorTrap trap = this->trap("PushButton2_Click");
    trap.step(100, [this] { m_files->clear(); });
}

void Form1::PushButton3_Click()
{
    ErrorTrap trap = this->trap("PushButton3_Click");
    if (m_batch->isRunning()) {
        trap.step(100, [this] { m_batch->stop(); });
        return;
    }

    // The run works on the list, tag, value and folder as they are now.
    BatchRequest request;
    if (!trap.test(102, [&] {
            request = BatchRequest{m_files->paths(), ui->Combo1->currentData().toString(),
                                   ui->Text1->toPlainText(), ui->Text2->text()};
            return !request.rows.isEmpty();
        })) {
        trap.step(154, [this] { message(tr("No files added."), Dialogs::Icon::None); });
        return;
    }

    QString mistake;
    trap.step(156, [&] {
        mistake = outputFolderMistake(request.outputFolder);
        if (!mistake.isEmpty())
            message(mistake, Dialogs::Icon::Warning);
    });
    if (!mistake.isEmpty())
        return;

    // A stopped run is finished by running it again: what it already wrote
    // is skipped, at the user's word, never counted as failed.
    bool cancelled = false;
    trap.step(164, [&] {
        const qsizetype held = outputsHeld(request.rows, request.outputFolder);
        if (held == 0)
            return;
        const QString text =
            held == 1
                ? tr("1 listed file already has a file of its name in the output folder, "
                     "perhaps from a run that was stopped.\n\nSkip it and write the rest? "
                     "(No: nothing is written.)")
                : tr("%n listed files already have a file of their name in the output folder, "
                     "perhaps from a run that was stopped.\n\nSkip them and write the rest? "
                     "(No: nothing is written.)",
                     nullptr, int(qMin<qsizetype>(held, INT_MAX)));
        request.skipExisting = true;
        cancelled = !m_services.dialogs->askYesNo(this, QLatin1String(kAppTitle), text);
    });
    if (cancelled)
        return;

    // A value the tag cannot hold, ExifTool and the output folder are checked
    // where the run starts, as for the command line, off the window's thread:
    // a refusal comes with the run's end (see runFinished).
    m_runFolder = request.outputFolder;
    m_runTagKey = request.tagKey;
    trap.step(108, [&] { m_batch->start(request, m_services.programFolder); });
}

// Told as it always was: an unknown tag fails as a step of the run; the
// rest each in a box of its own step.
void Form1::tellRefusal(ErrorTrap& trap, const Preflight& check)
{
    if (check.problem == Preflight::Problem::UnknownTag) {
        trap.step(108, [&] {
            throw StepFailure(tr("The tag \"%1\" is not one of the thirteen tags").arg(m_runTagKey));
        });
        return;
    }
    trap.step(stepOf(check.problem), [&] {
        QString why = check.message;
        if (check.problem == Preflight::Problem::FolderUnusable)
            why += tr("\n\nPlease choose another folder under \"Save Results To "
                      "This Folder\", or pick one with the \"...\" button.");
        message(why, Dialogs::Icon::Warning);
    });
}

void Form1::runFinished(const BatchSummary& summary)
{
    ErrorTrap trap = this->trap("PushButton3_Click");
    trap.step(148, [this] {
        if (std::exchange(m_runBusy, false))
            endBusy();
        ui->PushButton3->setText(BatchController::startCaption());
        ui->PushButton3->setAccessibleDescription(m_startDescription);
        lockForRun(false);
    });
    trap.step(150, [this] { ui->ProgressBar1->setValue(0); });
    if (!summary.check.ok()) {
        tellRefusal(trap, summary.check);
        return;
    }
    trap.step(152, [&] {
        const bool clean = summary.failed == 0 && !summary.stopped && summary.warnings.isEmpty();
        Dialogs::RunResult result;
        result.title = QLatin1String(kAppTitle);
        result.text = summaryMessage(summary);
        result.icon = clean ? Dialogs::Icon::None : Dialogs::Icon::Warning;
        result.details = runDetails(summary);
        for (const FileResult& failure : summary.failures)
            result.failureLines << fileLine(pathbytes::displayed(failure.source), failure.reason);
        result.outputFolder = m_runFolder;
        m_services.dialogs->runResult(this, result);
    });
}

void Form1::PushButton4_Click()
{
    ErrorTrap trap = this->trap("PushButton4_Click");
    QString extension;
    trap.step(100, [&] {
        extension = m_services.dialogs->getText(this, QLatin1String(kAppTitle),
                                                tr(kExtensionPrompt), QStringLiteral("jpg"));
    });
    if (trap.test(102, [&] { return extension.isEmpty(); }))
        return;
    QString folder;
    trap.step(104, [&] { folder = PickFolder(*m_services.dialogs, this, tr(kPickFolderPrompt)); });
    if (trap.test(106, [&] { return folder.isEmpty(); }))
        return;
    trap.step(112, [this] { beginBusy(); });
    // The pointer goes back to normal when the walk ends (folderAdded).
    if (!trap.step(116, [&] { m_filler->addFolder(folder, extension); }))
        trap.step(136, [this] { endBusy(); });
}

void Form1::folderAdded(const QStringList& unreadableFolders)
{
    endBusy(); // the pointer back to normal, as step 136 does
    tellUnreadable(unreadableFolders);
}

void Form1::PushButton5_Click()
{
    ErrorTrap trap = this->trap("PushButton5_Click");
    const QString samples =
        pathtext::joinRepaired(m_services.programFolder, QStringLiteral("Samples"));
    FolderListing listing;
    trap.step(100, [&] {
        listing = ListFolderFiles(samples, QStringLiteral("*.*"));
        if (!listing.readable)
            throw StepFailure(listing.why);
    });
    qsizetype count = 0;
    trap.step(102, [&] { count = listing.names.size(); });
    trap.step(104, [&] { m_filler->addSamples(samples, listing.names.mid(0, count)); });
    bool open = false;
    trap.step(106, [&] {
        open = m_services.dialogs->askYesNo(this, QLatin1String(kAppTitle), tr(kSamplesQuestion));
    });
    if (!open)
        return;
    trap.step(108, [&] {
        const QString folder = pathtext::withTrailingSeparator(samples);
        if (!m_services.dialogs->openFolder(folder))
            message(tr("The folder could not be opened. The sample files are stored "
                       "here:\n") +
                        folder,
                    Dialogs::Icon::Information);
    });
}

void Form1::PushButton6_Click()
{
    ErrorTrap trap = this->trap("PushButton6_Click");
    QString folder;
    trap.step(100, [&] { folder = PickFolder(*m_services.dialogs, this, tr(kPickFolderPrompt)); });
    if (!trap.test(102, [&] { return !folder.isEmpty(); }))
        return;
    // A root folder already ends in its separator.
    if (trap.test(104, [&] { return !pathtext::endsWithSeparator(folder); }))
        trap.step(106, [&] { ui->Text2->setText(folder + pathtext::separator()); });
    else
        trap.step(108, [&] { ui->Text2->setText(folder); });
}

void Form1::ListView1_OLEDragDrop(const QStringList& paths)
{
    m_filler->addDropped(paths);
}

void Form1::tellUnreadable(const QStringList& folders)
{
    if (folders.isEmpty())
        return;
    QString text = tr("These folders could not be read, so their files were not "
                      "added:\n");
    for (const QString& folder : folders.mid(0, kFoldersShown))
        text += QLatin1Char('\n') + folder;
    if (folders.size() > kFoldersShown)
        text += tr("\n... and %n more (see the details).", nullptr,
                   int(folders.size() - kFoldersShown));
    text += tr("\n\nEverything else was added. To add these too, make sure you may "
               "read them, then add them again.");
    message(text, Dialogs::Icon::Warning,
            folders.size() > kFoldersShown ? folders.join(QLatin1Char('\n')) : QString());
}

} // namespace bw
