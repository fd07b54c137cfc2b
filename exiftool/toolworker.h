#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

// What the batch run asks of ExifTool, and the one kind of worker that runs
// it: a persistent session, or a process of its own for each command.
namespace bw {

// One ExifTool command over one or more files.
struct ToolCommand {
    QStringList arguments;
    // The time each file may take, in the order ExifTool takes them. The
    // limit starts again as each file starts (ExifTool's -progress lines).
    QList<std::chrono::milliseconds> fileLimits;

    // The limit of the file ExifTool began last (from 0); a minute without any.
    std::chrono::milliseconds limitOf(int file) const;
};

struct ToolReply {
    QByteArray out;       // standard output of the command, without our marker
    QByteArray err;       // standard error of the command, without our marker
    int status = -1;      // ExifTool's status, or the exit code of a process of its own
    int filesStarted = 0; // files ExifTool began, by its -progress lines
    // Set when no whole answer came: a crash, a time-out, a flood, a stop.
    // Files before the last one started were finished.
    QString failure;
};

// Everything is driven by the process's signals: nothing waits, not even the
// destructor, which kills what is left. Every signal arrives queued, never
// from inside a call into the worker, so that a receiver may call the worker,
// or what drives it, again at once.
class ToolWorker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // idle(), or failed() and then ended(), follows.
    virtual void start() = 0;
    virtual bool isIdle() const = 0;
    // Only while idle. answered() follows; with a failure the worker is
    // lost, and ended() follows that.
    virtual void run(const ToolCommand& command) = 0;
    // Ends the running command: answered() follows, with the reason as its
    // failure.
    virtual void interrupt(const QString& reason) = 0;
    // Ends the worker; ended() follows. A running command is interrupted.
    virtual void end() = 0;

signals:
    void idle();
    // ExifTool began another file of the running command: those before it are done.
    void fileStarted(int filesStarted);
    void answered(const bw::ToolReply& reply);
    // It could not start, did not answer its first hello, or died idle.
    void failed(const QString& reason);
    void ended();

protected:
    // The signals, each emitted once control is back in the event loop.
    void postIdle();
    void postFileStarted(int filesStarted);
    void postAnswered(const ToolReply& reply);
    void postFailed(const QString& reason);
    void postEnded();
};

// The answer to one command as it arrives: bounded in size, with ExifTool's
// "======== FILE" progress lines counted.
class AnswerReader {
public:
    explicit AnswerReader(qint64 maxBytes) : m_maxBytes(maxBytes) {}

    void clear();
    // Answers how many more files started with these bytes of standard output.
    int addOut(const QByteArray& bytes);
    void addErr(const QByteArray& bytes);
    bool tooLong() const { return m_out.size() + m_err.size() > m_maxBytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    int filesStarted() const { return m_filesStarted; }
    QByteArray& out() { return m_out; }
    QByteArray& err() { return m_err; }
    const QByteArray& outView() const { return m_out; }
    const QByteArray& errView() const { return m_err; }
    // The answer so far, and the reader cleared.
    ToolReply take();

private:
    qint64 m_maxBytes;
    QByteArray m_out;
    QByteArray m_err;
    qsizetype m_scanned = 0;
    int m_filesStarted = 0;
};

// The first lines of what a program printed, for a message.
QString printedText(const QByteArray& printed);

} // namespace bw
