/*
 * Predicts, without writing anything, what a run would do with each listed file and hands each
 * verdict to the sink as soon as it is made. The state lives on from one predict call to the next.
 * m_folders caches each output folder's problem and listing, so each folder is read once.
 * m_outputs keeps the output identities already claimed, so a later row with the same output fails
 * even when it comes in another call. m_anyFails stays set once any file fails, and outputEntry
 * answers from the cached listing where it can.
 */
#include "tagwrite/runprediction.h"

#include "frame/pathbytes.h"
#include "frame/pathtext.h"
#include "tagwrite/fileverdict.h"
#include "tagwrite/preflight.h"
#include "tagwrite/writeplan.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>

namespace bw {

namespace {

struct Text {
    // Gives this file a tr() in the bw::CommandLine translation context.
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

// As the file system compares names: exactly on POSIX, without case on Windows.
QString outputIdentity(const QString& output)
{
#ifdef Q_OS_WIN
    // Folded, "Out\A.JPG" and "out\a.jpg" give the same key in m_outputs.
    return output.toCaseFolded();
#else
    return output;
#endif
}

} // namespace

RunPrediction::RunPrediction(QString outputFolder, QString keepFoldersBase, bool skipExisting)
    : m_outputFolder(std::move(outputFolder)), m_keepFoldersBase(std::move(keepFoldersBase)),
      m_skipExisting(skipExisting)
{
}

fileops::Status RunPrediction::outputEntry(const Folder& folder, const QString& output) const
{
#ifdef Q_OS_WIN
    // On Windows each output name is asked of the file system, and the listing is not used.
    Q_UNUSED(folder);
    return fileops::linkStatus(output);
#else
    if (!folder.listed)
        return fileops::linkStatus(output);
    fileops::Status entry;
    const QByteArray bytes = pathbytes::encode(output);
    // With no '/', cut is -1 and mid(0) is the whole output as its name.
    const qsizetype cut = output.lastIndexOf(QLatin1Char('/'));
    // A listed folder still reports ENAMETOOLONG for a name the system could not take: the path at
    // PATH_MAX bytes or more, or the last part over NAME_MAX bytes.
    if (bytes.size() >= PATH_MAX || pathbytes::encode(output.mid(cut + 1)).size() > NAME_MAX) {
        entry.error = ENAMETOOLONG;
        return entry;
    }
    const auto found = folder.entries.constFind(output.mid(cut + 1));
    // Absent from the listing counts as ENOENT, without asking the disk.
    if (found == folder.entries.cend()) {
        entry.error = ENOENT;
        return entry;
    }
    switch (*found) {
    case fileops::EntryKind::File:
        entry.isFile = true;
        break;
    case fileops::EntryKind::Dir:
        entry.isDir = true;
        break;
    case fileops::EntryKind::Link:
        entry.isLink = true;
        break;
    case fileops::EntryKind::Unknown:
        // The listing could not tell the kind, so this name is asked by itself.
        return fileops::linkStatus(output);
    case fileops::EntryKind::Other:
        break;
    }
    entry.exists = true;
    return entry;
#endif
}

void RunPrediction::predict(const QStringList& rows,
                            const std::function<void(const FilePrediction&)>& sink)
{
    const WritePlan plan = planWrite(rows, m_outputFolder, m_keepFoldersBase);
    for (const WriteJob& job : plan.jobs) {
        FilePrediction prediction{FilePrediction::Verdict::Writes, job.source, job.output, {}};
        const QString folderPath =
            job.output.left(job.output.lastIndexOf(pathtext::separator()) + 1);
        auto known = m_folders.find(folderPath);
        if (known == m_folders.end()) {
            Folder folder{folderProblem(folderPath), {}, false};
            folder.entries = fileops::entryKinds(folderPath, &folder.listed);
            // A folder not there yet holds nothing; one that cannot be read
            // is asked name by name.
            folder.listed = folder.listed || !fileops::linkStatus(folderPath).exists;
            known = m_folders.emplace(folderPath, std::move(folder)).first;
        }
        const FileLook look{fileops::examine(job.source), outputEntry(known->second, job.output)};
        // What was there before the run is skipped, however often it is listed.
        if (m_skipExisting && outputHoldsFile(job, look)) {
            // Skipped files claim no identity in m_outputs and never set m_anyFails.
            prediction.verdict = FilePrediction::Verdict::Skipped;
            sink(prediction);
            continue;
        }
        // Only the first reason counts: the folder's problem, then the file's own refusal, then a
        // repeated output.
        prediction.reason = known->second.problem;
        if (prediction.reason.isEmpty())
            prediction.reason = refusalBeforeWriting(job, look);
        // The identity is inserted only for a file with no earlier reason, so a failing file does
        // not block a later one with the same name; insert(...).second is false when an earlier
        // row already claimed it.
        if (prediction.reason.isEmpty() && !m_outputs.insert(outputIdentity(job.output)).second)
            prediction.reason = Text::tr("Its output name is listed before it.");
        if (!prediction.reason.isEmpty()) {
            prediction.verdict = FilePrediction::Verdict::Fails;
            m_anyFails = true;
        }
        sink(prediction);
    }
}

} // namespace bw
