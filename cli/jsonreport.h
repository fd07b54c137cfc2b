#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// The run's report for programs: JSON Lines, one object per listed file in
// list order, with "source", "output", "status" ("written", "failed",
// "skipped" for a file --skip-existing left alone, "not started"), "written",
// "skipped", "reason" (why it failed or was not started, else null),
// "warning" (ExifTool's, or null) and "tags" (the tags the run writes, as
// given, on a written row; [] on the others); "source_bytes" and "output_bytes", the
// base64 of a name's exact bytes, only where the name is not valid UTF-8.
// Each line is written as soon as its file and every file before it are
// settled, so that a run that is stopped, or killed, keeps what was done.
namespace bw {

struct FileResult;

class JsonReport {
public:
    // "-" writes to standard output. Never replaces a file that is there:
    // null with the reason then, or when it cannot be made.
    static std::unique_ptr<JsonReport> create(const QString& path, const QStringList& tags,
                                              QString* why);

    void add(const FileResult& result, bool skipped = false);
    // Every row not yet reported, as not started, with this reason.
    void finish(const QList<FileResult>& rows, const QString& reason);
    // Why a line could not be written (the disk is full, the pipe closed):
    // no more are tried. Empty while all went well.
    QString error() const { return m_error; }

private:
    JsonReport() = default;
    void flush();

    QFile m_file;
    QStringList m_tags;
    bool m_toStandardOutput = false;
    int m_next = 0;
    std::map<int, QByteArray> m_waiting; // lines of files settled out of order
    QString m_error;
};

// One line of the report, with its newline. Names that are not valid UTF-8
// keep each such byte as the escape \udcXX (as Python's surrogateescape
// reads it).
QByteArray reportLine(const FileResult& result, const QStringList& tags, bool skipped = false);

} // namespace bw
