#include "exiftool/processsetup.h"

#include <QProcess>

#include <qt_windows.h>

namespace bw {

namespace {

// ExifTool is a console program: it runs without a console window.
void hideConsole(QProcess& process)
{
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_HIDE;
        args->flags |= CREATE_NO_WINDOW;
    });
}

// Closing the job, which the system does at the latest when this program
// ends, ends every process in it: the child and any it started (exiftool.exe
// may start perl), which killing the child alone would leave running.
class JobHandle : public QObject {
public:
    JobHandle(HANDLE job, QObject* parent) : QObject(parent), m_job(job) {}
    ~JobHandle() override { ::CloseHandle(m_job); }

private:
    HANDLE m_job;
};

void putInJob(QProcess& process)
{
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    HANDLE child =
        ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(process.processId()));
    const bool assigned = child &&
                          ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                                    DWORD(sizeof limits)) &&
                          ::AssignProcessToJobObject(job, child);
    if (child)
        ::CloseHandle(child);
    if (!assigned) {
        ::CloseHandle(job);
        return;
    }
    auto* holder = new JobHandle(job, &process);
    QObject::connect(&process, &QProcess::finished, holder, &QObject::deleteLater);
}

} // namespace

void prepareChild(QProcess& process, const ChildSetup& setup)
{
    hideConsole(process);
    if (!setup.workingFolder.isEmpty())
        process.setWorkingDirectory(setup.workingFolder);
    // Right after the start, before the child has had time to start others.
    if (setup.endWithThisProgram)
        QObject::connect(&process, &QProcess::started, &process, [&process] { putInJob(process); });
}

} // namespace bw
