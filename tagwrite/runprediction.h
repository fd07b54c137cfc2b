#pragma once

#include "frame/fileops.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>

// The dry run: what a run of the same request would do with each file,
// without ExifTool and without writing anything. It plans the rows as the
// run plans them and asks each file the run's own questions (see
// fileverdict.h), with the run's output identity: the exact output path,
// compared as the file system compares names.
namespace bw {

struct FilePrediction {
    enum class Verdict { Writes, Skipped, Fails };
    Verdict verdict = Verdict::Writes;
    QString source;
    QString output;
    QString reason; // why it fails
};

class RunPrediction {
public:
    RunPrediction(QString outputFolder, QString keepFoldersBase, bool skipExisting);

    // The next rows of the list, in list order, each file's prediction given
    // to `sink` as it is made: lists too long to keep go a folder at a time.
    void predict(const QStringList& rows, const std::function<void(const FilePrediction&)>& sink);

    bool anyFails() const { return m_anyFails; }

private:
    QString m_outputFolder;
    QString m_keepFoldersBase;
    bool m_skipExisting;
    bool m_anyFails = false;
    std::set<QString> m_outputs; // of the files before, that the run writes
    // Each output folder, listed once instead of a look at every output name.
    struct Folder {
        QString problem; // why it cannot take copies
        QHash<QString, fileops::EntryKind> entries;
        bool listed = false; // else each name is looked up
    };
    std::map<QString, Folder> m_folders;

    fileops::Status outputEntry(const Folder& folder, const QString& output) const;
};

} // namespace bw
