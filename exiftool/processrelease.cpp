/*
 * Kills a child process without blocking the caller. A process still running is handed to one
 * holder object under the application object and deletes itself once it reports finished. The
 * holder's destructor briefly waits for any process that has not finished when the application
 * object goes.
 */
#include "exiftool/processrelease.h"

#include <QCoreApplication>
#include <QProcess>

namespace bw {

namespace {

constexpr char kHolderName[] = "bw-released-processes";

class ReleasedProcesses : public QObject {
public:
    using QObject::QObject;

    // The wait is up to one second per process, so three that are still ending can delay exit by
    // up to three seconds.
    ~ReleasedProcesses() override
    {
        // Each was killed: the wait is for the system to finish them off.
        for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly))
            process->waitForFinished(1000);
    }
};

ReleasedProcesses* holder()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // The holder is found by its object name among the application's direct children, so every
    // call shares the same one.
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
    // Without an application object there is no holder, and reparenting needs both objects in one
    // thread, so the blocking delete is used instead.
    if (!owner || owner->thread() != process->thread()) {
        delete process; // QProcess waits for it
        return;
    }
    process->setParent(owner);
    // deleteLater runs in the process's thread once finished arrives, which also takes it out of
    // the holder.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

} // namespace bw
