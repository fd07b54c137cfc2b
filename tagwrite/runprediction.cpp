#include "tagwrite/runprediction.h"

#include "frame/pathtext.h"
#include "tagwrite/fileverdict.h"
#include "tagwrite/preflight.h"
#include "tagwrite/writeplan.h"

#include <QCoreApplication>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

// As the file system compares names: exactly on POSIX, without case on Windows.
QString outputIdentity(const QString& output)
{
#ifdef Q_OS_WIN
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

void RunPrediction::predict(const QStringList& rows,
                            const std::function<void(const FilePrediction&)>& sink)
{
    const WritePlan plan = planWrite(rows, m_outputFolder, m_keepFoldersBase);
    for (const WriteJob& job : plan.jobs) {
        FilePrediction prediction{FilePrediction::Verdict::Writes, job.source, job.output, {}};
        const FileLook look = lookAt(job);
        // What was there before the run is skipped, however often it is listed.
        if (m_skipExisting && outputHoldsFile(job, look)) {
            prediction.verdict = FilePrediction::Verdict::Skipped;
            sink(prediction);
            continue;
        }
        const QString folder = job.output.left(job.output.lastIndexOf(pathtext::separator()) + 1);
        auto known = m_folders.find(folder);
        if (known == m_folders.end())
            known = m_folders.emplace(folder, folderProblem(folder)).first;
        prediction.reason = known->second;
        if (prediction.reason.isEmpty())
            prediction.reason = refusalBeforeWriting(job, look);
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
