/*
 * Wraps one BatchRun at a time for the window: start() builds the run's options from the program
 * folder, forwards its started signal and turns its file counts into a percentage, and finish()
 * drops the run and passes its summary on. m_run is a QPointer, so isRunning() also turns false if
 * the run object is destroyed.
 */
#include "tagwrite/batchcontroller.h"

#include <QCoreApplication>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::BatchController)
};

} // namespace

QString BatchController::startCaption()
{
    return Text::tr("Start Changing");
}

QString BatchController::stopCaption()
{
    return Text::tr("Stop Changing");
}

QString BatchController::stoppingCaption()
{
    return Text::tr("Stopping...");
}

BatchController::BatchController(QObject* parent) : QObject(parent) {}

bool BatchController::start(const BatchRequest& request, const QString& programFolder)
{
    if (m_run)
        return false;
    BatchOptions options;
    options.programFolder = programFolder;
    auto* run = new BatchRun(options, this);
    connect(run, &BatchRun::started, this, &BatchController::started);
    connect(run, &BatchRun::progress, this, [this](int finished, int total) {
        // The count is widened to 64 bits before multiplying so a large count cannot overflow; 3
        // of 8 gives 300 / 8 = 37. A zero total emits nothing, which avoids a division by zero.
        if (total > 0)
            emit progressChanged(int(qint64(finished) * 100 / total));
    });
    connect(run, &BatchRun::finished, this, &BatchController::finish);
    m_run = run;
    run->start(request);
    return true;
}

void BatchController::stop()
{
    if (!m_run)
        return;
    m_run->stop();
    emit stopping();
}

void BatchController::finish(const BatchSummary& summary)
{
    if (m_run) {
        // deleteLater, because finish runs inside the run's own finished signal.
        m_run->deleteLater();
        m_run = nullptr;
    }
    emit runFinished(summary);
}

} // namespace bw
