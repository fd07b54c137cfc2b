/*
 * Lets killed processes finish ending without blocking the caller, and retries removing files they
 * may still hold. A single holder object, found by name among the application's children or made
 * there, becomes the parent of each killed QProcess and keeps a list of paths. Each process's
 * finished signal deletes it and retries the list. When the application object deletes the holder,
 * the holder waits briefly for the rest and tries the list once more.
 */
#include "tagwrite/processrelease.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace bw {

namespace {

constexpr char kHolderName[] = "bw-released-processes";

class ReleasedProcesses : public QObject {
public:
    using QObject::QObject;

    ~ReleasedProcesses() override
    {
        // Each was killed: the wait is for the system to finish them off.
        for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly))
            process->waitForFinished(1000);
        removeFiles();
    }

    void removeLater(const QString& path) { m_files << path; }

    void removeFiles()
    {
        // A path leaves the list once removed or once no longer there; the rest wait for the next
        // retry.
        m_files.removeIf(
            [](const QString& path) { return QFile::remove(path) || !QFileInfo::exists(path); });
    }

private:
    QStringList m_files;
};

ReleasedProcesses* holder()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is nothing to hang the holder on, so callers fall back
    // to acting at once.
    if (!app)
        return nullptr;
    if (auto* existing =
            app->findChild<QObject*>(QLatin1String(kHolderName), Qt::FindDirectChildrenOnly))
        return static_cast<ReleasedProcesses*>(existing);
    auto* created = new ReleasedProcesses(app);
    created->setObjectName(QLatin1String(kHolderName));
    return created;
}

} // namespace

void killAndRelease(QProcess* process)
{
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    process->kill();
    ReleasedProcesses* owner = holder();
    // Reparenting needs the same thread; otherwise the delete here blocks until the process ends.
    if (!owner || owner->thread() != process->thread()) {
        delete process; // QProcess waits for it
        return;
    }
    process->setParent(owner);
    QObject::connect(process, &QProcess::finished, owner, [owner, process] {
        process->deleteLater();
        owner->removeFiles();
    });
}

void removeOnceReleased(const QString& path)
{
    if (QFile::remove(path) || !QFileInfo::exists(path))
        return;
    if (ReleasedProcesses* owner = holder())
        owner->removeLater(path);
}

} // namespace bw
