#pragma once

#include "tagwrite/batchrun.h"

#include <QObject>
#include <QPointer>

// "Start Changing" seen from the run's side: one run at a time on a snapshot
// of the list, tag, value and folder, and what the window shows of it,
// emitted as it happens. It knows no widget; the window connects it.
namespace bw {

class BatchController : public QObject {
    Q_OBJECT

public:
    static QString startCaption();
    static QString stopCaption();
    static QString stoppingCaption();

    explicit BatchController(QObject* parent = nullptr);

    bool isRunning() const { return m_run != nullptr; }

    // Schedules a run with the ExifTool found beside programFolder or on the
    // PATH: started() follows once its checks pass, runFinished() always,
    // with a refusal in the summary's check. False while a run goes on.
    bool start(const BatchRequest& request, const QString& programFolder);
    // Files being written finish; no more start. runFinished() follows.
    void stop();

signals:
    void started();
    // From 0 to 100, as files finish.
    void progressChanged(int percent);
    void stopping();
    void runFinished(const bw::BatchSummary& summary);

private:
    void finish(const BatchSummary& summary);

    QPointer<BatchRun> m_run;
};

} // namespace bw
