#pragma once

#include "tagwrite/writeplan.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <set>
#include <vector>

// The batch run: writes one tag with one value into a copy of every listed
// file, on several ExifTool sessions side by side, driven by their signals.
namespace bw {

class ExifToolSession;
class ToolRunner;
struct FileOutcome;
struct TagOption;
struct ToolReply;

// What a run works on, taken when it starts.
struct BatchRequest {
    QStringList rows;
    QString tagLabel;
    QString value;
    QString outputFolder;
};

struct FileResult {
    int index = 0; // position in the list, from 0
    QString source;
    QString output;
    bool written = false;
    QString reason; // ExifTool's own words, when not written
};

struct BatchSummary {
    int total = 0;
    int written = 0;
    int failed = 0;
    int notStarted = 0;
    bool stopped = false;
    QList<FileResult> failures; // in list order
};

struct BatchOptions {
    QString program;  // ExifTool
    int sessions = 0; // side by side; 0: defaultSessionCount()
    std::function<int(qint64 sourceBytes)> timeLimitMs = defaultTimeLimitMs;
    std::chrono::milliseconds gracePeriod{2000}; // for ending a session
};

// As many as there are cores, at most 4.
int defaultSessionCount();

// Its signals come while it works: a receiver may call stop() or abort(), but
// must not delete the run other than by deleteLater(). Destroyed while it
// works, it kills its ExifTool processes without waiting for them and removes
// the copies they had not finished.
class BatchRun : public QObject {
    Q_OBJECT

public:
    explicit BatchRun(BatchOptions options, QObject* parent = nullptr);
    ~BatchRun() override;

    // False, and nothing starts, when the label names no tag or a run is
    // going on. finished() always follows a start, also for an empty list.
    bool start(const BatchRequest& request);
    // Files being written finish; no more start. finished() follows.
    void stop();
    // As stop(), but files being written are not waited for: ExifTool is
    // ended at once, and they fail with their unfinished copies removed.
    void abort();
    bool isRunning() const { return m_running; }

signals:
    void progress(int finished, int total);
    void fileFinished(const bw::FileResult& result);
    // Comes once every ExifTool process of the run has ended.
    void finished(const bw::BatchSummary& summary);

private:
    struct Worker {
        ExifToolSession* session = nullptr;
        ToolRunner* runner = nullptr;
        bool perProcess = false; // its session could not be started
        int job = -1;            // the running job, -1 when idle
        int limitMs = 0;
        QString staging; // what ExifTool writes for the running job
    };

    void pump();
    bool runJob(Worker& worker, int job);
    void startSession(int worker);
    void onReply(int worker, ExifToolSession* session, const ToolReply& reply, bool lost);
    void onSessionEnded(int worker, ExifToolSession* session);
    void onRunnerFinished(int worker, int result);
    void complete(int job, FileOutcome outcome, const QString& staging);
    QString alreadyExists(const WriteJob& job) const;
    bool discard(const QString& staging);
    void removeLeftovers();
    void maybeFinish();
    bool anyRunning() const;

    BatchOptions m_options;
    const TagOption* m_tag = nullptr;
    QString m_value;
    WritePlan m_plan;
    QString m_folderProblem;
    std::vector<Worker> m_workers;
    std::set<ExifToolSession*> m_retiring; // lost sessions not yet ended
    // Copies of this run that a process still held open (Windows): removed once it is gone.
    QStringList m_leftovers;

    std::vector<int> m_groupOf;
    std::vector<std::deque<int>> m_groups;
    std::set<std::pair<int, int>> m_ready; // (next job, group) of groups free to run

    BatchSummary m_summary;
    int m_started = 0;
    int m_finished = 0;
    bool m_running = false;
    bool m_stopping = false;
    bool m_ending = false;
};

} // namespace bw
