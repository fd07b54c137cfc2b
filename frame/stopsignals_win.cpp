#include "frame/stopsignals.h"

#include <qt_windows.h>

#include <mutex>

namespace bw {

namespace {

// The handler runs on a thread of its own; the lock keeps the instance alive
// while the request is handed to its thread.
std::mutex g_lock;
StopSignals* g_instance = nullptr;
int g_received = 0; // requests handed on so far

BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    const std::lock_guard<std::mutex> hold(g_lock);
    // A third request ends the program as usual.
    if (!g_instance || g_received >= 2)
        return FALSE;
    ++g_received;
    StopSignals* instance = g_instance;
    const QString name =
        event == CTRL_C_EVENT ? QStringLiteral("Ctrl+C") : QStringLiteral("Ctrl+Break");
    QMetaObject::invokeMethod(
        instance, [instance, name] { emit instance->received(name); }, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_instance)
        return;
    g_instance = this;
    g_received = 0;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignals::~StopSignals()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_instance != this)
        return;
    g_instance = nullptr;
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

} // namespace bw
