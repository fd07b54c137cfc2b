#include "tagwrite/batchcontroller.h"

#include "app/dialogs.h"
#include "app/errorreport.h"
#include "tagwrite/batchreport.h"
#include "tagwrite/preflight.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>

namespace bw {

QString BatchController::startCaption()
{
    return QStringLiteral("Start Changing");
}

QString BatchController::stopCaption()
{
    return QStringLiteral("Stop Changing");
}

QString BatchController::stoppingCaption()
{
    return QStringLiteral("Stopping...");
}

BatchController::BatchController(View view, QString programFolder, QObject* parent)
    : QObject(parent), m_view(std::move(view)), m_programFolder(std::move(programFolder))
{
}

void BatchController::message(const QString& text, Dialogs::Icon icon, const QString& details)
{
    m_view.dialogs->message(m_view.window, QLatin1String(kAppTitle), text, icon, details);
}

void BatchController::click(ErrorTrap& trap, const std::function<BatchRequest()>& snapshot)
{
    if (m_run) {
        trap.step(100, [this] {
            m_run->stop();
            if (m_view.button)
                m_view.button->setText(stoppingCaption());
        });
        return;
    }

    BatchRequest request;
    if (!trap.test(102, [&] {
            request = snapshot();
            return !request.rows.isEmpty();
        })) {
        trap.step(154, [this] { message(QStringLiteral("No files added."), Dialogs::Icon::None); });
        return;
    }

    // Checks of our own, numbered apart from the steps of the run itself.
    QString mistake;
    trap.step(156, [&] {
        mistake = outputFolderMistake(request.outputFolder);
        if (!mistake.isEmpty())
            message(mistake, Dialogs::Icon::Warning);
    });
    if (!mistake.isEmpty())
        return;

    // A value the tag cannot hold, ExifTool and the output folder, checked as
    // the command line checks them; the message box shows in the step of its check.
    Preflight check;
    trap.step(158, [&] { check = preflight(request, m_programFolder); });
    // An unknown tag fails where the run starts, as it always has.
    if (!check.ok() && check.problem != Preflight::Problem::UnknownTag) {
        trap.step(stepOf(check.problem), [&] {
            QString text = check.message;
            if (check.problem == Preflight::Problem::FolderUnusable)
                text += QStringLiteral("\n\nPlease choose another folder under \"Save Results "
                                       "To This Folder\", or pick one with the \"...\" button.");
            message(text, Dialogs::Icon::Warning);
        });
        return;
    }

    trap.step(104, [this] {
        if (m_view.beginBusy)
            m_view.beginBusy();
        m_busy = true;
    });
    BatchOptions options = m_options;
    trap.step(106, [&] { options.program = check.program; });
    trap.step(108, [&] {
        auto* run = new BatchRun(options, this);
        connect(run, &BatchRun::progress, this, [this](int finished, int total) {
            if (m_view.progressBar && total > 0)
                m_view.progressBar->setValue(int(qint64(finished) * 100 / total));
        });
        connect(run, &BatchRun::finished, this, &BatchController::finish);
        if (!run->start(request)) {
            delete run;
            endBusy();
            throw StepFailure(QStringLiteral("The tag \"%1\" is not one of the thirteen tags")
                                  .arg(request.tagLabel));
        }
        m_run = run;
        if (m_view.progressBar)
            m_view.progressBar->setValue(0);
        if (m_view.button)
            m_view.button->setText(stopCaption());
    });
    if (!m_run)
        endBusy();
}

int BatchController::stepOf(Preflight::Problem problem)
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

QString BatchController::outputFolderMistake(const QString& folder)
{
    // An empty folder would put every copy into the root folder.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("Please enter the folder that receives the changed copies under "
                              "\"Save Results To This Folder\", or pick one with the \"...\" "
                              "button.");
    if (QDir::isRelativePath(folder))
        return QStringLiteral("The output folder \"%1\" is not a full path. Please enter a full "
                              "path, or pick a folder with the \"...\" button.")
            .arg(folder);
    return {};
}

void BatchController::endBusy()
{
    if (std::exchange(m_busy, false) && m_view.endBusy)
        m_view.endBusy();
}

void BatchController::finish(const BatchSummary& summary)
{
    if (m_run) {
        m_run->deleteLater();
        m_run = nullptr;
    }
    ErrorTrap trap(QStringLiteral("PushButton3_Click"), m_view.reportFailure);
    trap.step(148, [this] {
        endBusy();
        if (m_view.button)
            m_view.button->setText(startCaption());
    });
    trap.step(150, [this] {
        if (m_view.progressBar)
            m_view.progressBar->setValue(0);
    });
    trap.step(152, [&] {
        const bool clean = summary.failed == 0 && !summary.stopped && summary.warnings.isEmpty();
        message(summaryMessage(summary), clean ? Dialogs::Icon::None : Dialogs::Icon::Warning,
                runDetails(summary));
    });
    emit runFinished(summary);
}

} // namespace bw
