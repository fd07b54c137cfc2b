#pragma once

#include "exiftool/sessionworker.h"
#include "tagwrite/jobqueue.h"
#include "tagwrite/preflight.h"
#include "tagwrite/tagset.h"
#include "tagwrite/writeplan.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// The batch run: writes one tag with one value into a copy of every listed
// file, on several ExifTool workers side by side, driven by their signals.
// ExifTool writes each copy into the run's staging folder; a copy takes its
// real name only once it is checked (see copycheck.h), with its source's
// permissions, and never in place of anything.
namespace bw {

class StagedCopies;
class StagingFolder;
class ToolWorker;
struct CopyOutcome;
struct TagOption;
struct ToolReply;

// A tag written beside the request's first: by a key of the tag table, or
// by ExifTool's own name with an optional group ("Copyright",
// "XMP-dc:Rights", "IPTC:By-line").
struct TagAssignment {
    QString tag;
    QString value;
    bool byExifToolName = false;
};

// What a run works on, taken when it starts.
struct BatchRequest {
    QStringList rows;
    QString tagKey; // the tag by its key (see tagtable.h)
    QString value;
    QString outputFolder;
    bool keepDates = false; // each copy gets its source's modification time
    // A file whose output name holds a file from before the run is skipped,
    // not failed: a stopped run finishes where it stopped.
    bool skipExisting = false;
    // More tags into the same copies, each checked and verified as the first;
    // with them tagKey may be empty.
    QList<TagAssignment> moreTags = {};
};

struct FileResult {
    int index = 0; // position in the list, from 0
    QString source;
    QString output;
    bool written = false;
    bool started = true;  // false: the run stopped before this file
    QString reason;       // why not written; empty when skipped
    QString warning;      // ExifTool's warnings about a copy that was written
    bool skipped = false; // its output held a file from before the run
};

struct BatchSummary {
    int total = 0;
    int written = 0;
    int failed = 0;
    int notStarted = 0;
    int skipped = 0; // left alone by skipExisting
    bool stopped = false;
    // Set when the run stopped itself: the output folder failed, or ExifTool
    // kept failing.
    QString stopReason;
    int leftoversRemoved = 0;   // unfinished copies of killed runs removed first
    // What the checks found before the first file: when not ok, the run was
    // refused, nothing was made and every file counts as not started.
    Preflight check = {};
    QList<FileResult> failures; // in list order
    QList<FileResult> warnings; // written with ExifTool's warnings, in list order
};

struct BatchOptions {
    QString program; // ExifTool; empty: found beside programFolder, or on the PATH
    QString programFolder;
    int sessions = 0; // side by side; 0: defaultSessionCount()
    std::function<int(qint64 sourceBytes)> timeLimitMs = defaultTimeLimitMs;
    WorkerLimits limits;
    int filesPerCommand = 25;
    // Workers lost in a row with no file written before the run gives up.
    int failuresBeforeGivingUp = 3;
    QString keepFoldersBase; // copies keep their paths under it; empty: flat
    // False: the summary's failures and warnings stay empty, for a receiver
    // that takes each file from fileFinished() (a result a file would be kept).
    bool keepResults = true;
};

// The most sessions that run side by side, asked for or by default.
inline constexpr int kMaxSessions = 16;
// One a core, as ExifTool's work keeps a core busy; at most kMaxSessions.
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

    // Only schedules: the request is checked (see preflight.h), planned and
    // its output and staging folders made off the caller's thread, then
    // started() and the files follow. finished() always ends it, with the
    // checks' verdict in its summary: on a problem nothing was made and no
    // file started. False, and nothing happens, while a run goes on.
    bool start(const BatchRequest& request);
    // Files being written finish; no more start. finished() follows.
    void stop();
    // As stop(), but files being written are not waited for: ExifTool is
    // ended at once, and the file it was writing fails with its unfinished
    // copy removed.
    void abort();
    bool isRunning() const { return m_phase != RunPhase::Idle; }

    struct Prepared;

signals:
    // The checks passed: copies are being made.
    void started();
    void progress(int finished, int total);
    // Once for every listed file: as it is settled, and for files never
    // started, when the run ends.
    void fileFinished(const bw::FileResult& result);
    // Comes once every ExifTool process of the run has ended.
    void finished(const bw::BatchSummary& summary);

private:
    // ByUser: what is being written finishes and is checked. Aborted and
    // ByRun: nothing more is asked of ExifTool.
    enum class StopKind { None, ByUser, Aborted, ByRun };
    enum class RunPhase { Idle, Checking, Running, Ending };
    // Where a listed file is. A copy only ExifTool can read is Unchecked
    // until a worker is free to read it back.
    enum class Phase : quint8 { Queued, Writing, Unchecked, ReadingBack, Written, Failed, Skipped };
    static constexpr int kPhases = 7;

    struct FileRecord {
        Phase phase = Phase::Queued;
        // Its read-back together with others was lost: it goes alone.
        bool readAlone = false;
        // A file before it of the same output name was written by this run:
        // what stands there now is no file from before the run.
        bool outputOurs = false;
        TagMask readBackTags = 0; // Unchecked: what ExifTool must read back
    };

    struct Slot {
        ToolWorker* worker = nullptr;
        bool perProcess = false; // for files that cannot travel in a session
        QList<int> command;      // the files of the command in flight, in order
        // Stopping: the command is ended as soon as its file being written is done.
        bool endAtNextFile = false;
        int filesBegun = 0; // of the command, as ExifTool's progress lines said so far
    };

    void begin(Prepared& prepared);
    void pump();
    void startCommands();
    bool mayWrite() const { return m_stopKind == StopKind::None; }
    bool mayReadBack() const
    {
        return m_stopKind == StopKind::None || m_stopKind == StopKind::ByUser;
    }
    bool hasWork(const Slot& slot) const;
    int commandSize() const;
    // The files of the next command, and each source's size, as looked at once.
    QList<int> takeCommand(bool perProcess, QList<qint64>* sizes);
    QList<int> takeReadBacks(bool perProcess);
    void startWrite(Slot& slot, const QList<int>& jobs, const QList<qint64>& sizes);
    void startReadBack(Slot& slot, const QList<int>& jobs);
    void startWorker(int slot);
    Slot* slotOf(ToolWorker* worker);
    void retire(Slot& slot);
    void onAnswered(ToolWorker* worker, const ToolReply& reply);
    void onFileStarted(ToolWorker* worker, int filesStarted);
    void onFailed(ToolWorker* worker, const QString& reason);
    void onEnded(ToolWorker* worker);
    void finishWrite(const QList<int>& jobs, const ToolReply& reply, bool cutAtStart);
    void finishReadBack(const QList<int>& jobs, const ToolReply& reply);
    void moveTo(int job, Phase phase);
    Phase phaseOf(int job) const { return m_files[size_t(job)].phase; }
    int count(Phase phase) const { return m_inPhase[size_t(phase)]; }
    void requeue(int job);
    // tags: what ExifTool must read back; 0 keeps what the file had.
    void awaitReadBack(int job, bool alone, TagMask tags);
    void settle(int job, bool written, const QString& reason, const QString& warning = {});
    void skip(int job);
    // Emits fileFinished() and progress() for each file settled since, in
    // the order they were: after each answer, never from inside its loops.
    void tellSettled();
    void settle(int job, const CopyOutcome& outcome);
    void noteToolFailure(const QString& reason);
    void stopBecause(const QString& reason);
    void interruptAll();
    QString shownFolder() const;
    void maybeFinish();
    bool anyBusy() const;

    BatchOptions m_options;
    QString m_program;
    QStringList m_tagArguments; // -TAG=VALUE for each tag, as every write command gives them
    bool m_keepDates = false;
    bool m_skipExisting = false;
    WritePlan m_plan;
    std::unique_ptr<StagingFolder> m_staging;
    std::unique_ptr<StagedCopies> m_copies; // uses m_staging
    std::vector<Slot> m_slots;
    std::set<ToolWorker*> m_retiring; // lost workers not yet ended

    // One record per listed file; the counts follow from them and change
    // only in moveTo().
    std::vector<FileRecord> m_files;
    std::array<int, kPhases> m_inPhase{};
    // Queued files that travel in a session [0] or alone [1]: a slot of a
    // kind none is left of asks the queue nothing, which it would otherwise
    // walk whole at every answer.
    std::array<int, 2> m_queuedOfKind{};
    JobQueue m_queue;               // the Queued files, in the order they go
    std::deque<int> m_unchecked[2]; // Unchecked, in a session [0] or alone [1]

    BatchSummary m_summary;
    int m_failuresInARow = 0;
    RunPhase m_phase = RunPhase::Idle;
    std::vector<FileResult> m_settled; // not yet told
    std::unique_ptr<QFutureWatcher<std::shared_ptr<Prepared>>> m_preparing;
    int m_requestedRows = 0;
    StopKind m_stopKind = StopKind::None;
};

} // namespace bw
