#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>
#include <vector>

// What each listed file becomes: its source and output paths, the name its
// copy has in the staging folder, and how the file must travel.
namespace bw {

struct WritePlan;

struct WriteJob {
    int index = 0;  // position in the list, from 0
    QString source; // absolute, as listed otherwise
    // absolute: output folder + separator + the source's file name, or with
    // kept folders, its path under their base
    QString output;
    QString name;   // the source's file name
    // What the copy is called in the staging folder: its name, or, for a
    // name with "%" (which ExifTool would expand as a format code), one of
    // our own, which then travels alone with its own -o.
    QString stagedName;
    bool alone = false;
    // A path with a line break cannot travel as a line of a session's stream.
    bool ownProcess = false;
    // Why the file cannot be written at all (a source outside the kept
    // folders' base); empty when it can.
    QString refusal;
};

// The jobs of a plan, each made from its row when asked for: a file costs
// its row, shared with the list, and a byte of flags. A list of WriteJobs,
// with their name, output and key strings, took 420 bytes a file more
// (heaptrack, a run of 100,000 listed files).
class WriteJobs {
public:
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    WriteJob at(qsizetype index) const;
    WriteJob operator[](qsizetype index) const { return at(index); }
    // What at() would say, without making the rest of the job.
    bool ownProcess(qsizetype index) const { return m_flags[size_t(index)] & kOwnProcess; }
    bool alone(qsizetype index) const { return m_flags[size_t(index)] & kAlone; }
    // Equal for files whose copies a file system may take for one: the same
    // name in the staging folder in any letter case. Files of one key go
    // one after another.
    QString groupKey(qsizetype index) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = WriteJob;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = WriteJob;
        const_iterator(const WriteJobs* jobs, qsizetype index) : m_jobs(jobs), m_index(index) {}
        WriteJob operator*() const { return m_jobs->at(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator& other) const { return m_index != other.m_index; }

    private:
        const WriteJobs* m_jobs;
        qsizetype m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend WritePlan planWrite(const QStringList&, const QString&, const QString&);
    static constexpr quint8 kOwnProcess = 1;
    static constexpr quint8 kAlone = 2;

    QString name(qsizetype index) const;

    QStringList m_rows;
    QString m_currentFolder;   // relative rows are taken from it
    QString m_outputDirectory; // as WritePlan's
    QString m_base;            // of kept folders, clean, with "/" at its end; empty: flat
    QString m_refusal;         // of a source outside the base
    std::vector<quint8> m_flags;
};

struct WritePlan {
    WriteJobs jobs;
    QString outputDirectory; // absolute, the folder part of every output path
};

// The plan for the rows in list order, with outputs joined as the path module
// does. With a base folder, each output keeps the source's path under it
// (folders made as the copy takes its name); a source outside it is refused.
WritePlan planWrite(const QStringList& rows, const QString& outputFolder,
                    const QString& keepFoldersBase = {});

// What planWrite() makes of paths, one at a time, for lists too long to
// plan: a path made absolute against `currentFolder`, and the folder part of
// every output path (with its separator). An output path is that folder
// followed by the row's file name.
QString absolutePath(const QString& path, const QString& currentFolder);
QString outputDirectoryOf(const QString& outputFolder, const QString& currentFolder);

// What follows -o: the staging folder relative to the output folder, where
// ExifTool runs, so that a "%" in the output folder's path is never expanded;
// for a job that travels alone, its staged name too.
QString outputArgument(const QString& stagingName, const WriteJob* alone = nullptr);

// The arguments of one command: the common ones, -o, -TAG=VALUE for each
// tag with the value encoded for -E, -P when the copies keep their sources'
// dates, and the sources.
QStringList writeArguments(const QString& outputArgument, const QStringList& tagArguments,
                           bool keepDates, const QStringList& sources);

// The default time limit for a source of this size: far beyond honest work.
int defaultTimeLimitMs(qint64 sourceBytes);

} // namespace bw
