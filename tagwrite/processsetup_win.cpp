#include "tagwrite/processsetup.h"

#include <QProcess>

#include <qt_windows.h>

namespace bw {

namespace {

void applyWindowStyle(QProcess& process, int windowStyle)
{
    // Styles 0 to 6 map to the show commands hide, normal, minimised,
    // maximised, normal without focus, show, minimised without focus.
    static constexpr WORD kShow[] = {SW_HIDE,           SW_SHOWNORMAL,     SW_SHOWMINIMIZED,
                                     SW_SHOWMAXIMIZED,  SW_SHOWNOACTIVATE, SW_SHOW,
                                     SW_SHOWMINNOACTIVE};
    const int style = windowStyle < 0 || windowStyle > 6 ? 6 : windowStyle;
    process.setCreateProcessArgumentsModifier([style](QProcess::CreateProcessArguments* args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = kShow[style];
        // A console program gets no console window with style 0, and one
        // shown as asked otherwise (Qt hides it by default from a window program).
        if (style == 0)
            args->flags |= CREATE_NO_WINDOW;
        else
            args->flags &= ~DWORD(CREATE_NO_WINDOW);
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
    applyWindowStyle(process, setup.windowStyle);
    if (!setup.workingFolder.isEmpty())
        process.setWorkingDirectory(setup.workingFolder);
    // Right after the start, before the child has had time to start others.
    if (setup.endWithThisProgram)
        QObject::connect(&process, &QProcess::started, &process, [&process] { putInJob(process); });
}

} // namespace bw
