#include "frame/stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace bw {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCount = int(sizeof kStopSignals / sizeof kStopSignals[0]);

// The handler may do almost nothing: it writes the signal's number into a
// pipe that the event loop watches.
int g_pipe[2] = {-1, -1};
const StopSignals* g_owner = nullptr; // one instance at a time
struct sigaction g_previous[kCount];
bool g_caught[kCount] = {}; // false: ignored when the instance was made, and left so
struct sigaction g_previousPipe;

volatile sig_atomic_t g_delivered = 0;

void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    // The second request is still handed on; a third ends the program as usual.
    if (++g_delivered >= 2) {
        for (int i = 0; i < kCount; ++i) {
            if (g_caught[i])
                ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
        }
    }
    errno = saved;
}

QString nameOf(int number)
{
    switch (number) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("SIGQUIT");
    }
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (g_owner || ::pipe(g_pipe) != 0)
        return;
    g_owner = this;
    for (int fd : g_pipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    for (int fd : g_pipe)
        ::fcntl(fd, F_SETFL, O_NONBLOCK);

    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    // Every request that has come, in order: a second one that came with the
    // first is not left behind the first one's work.
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1)
            emit received(nameOf(byte));
    });

    g_delivered = 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal ignored from the start stays ignored (nohup, a script's job
    // without job control), as POSIX asks of a program that catches it.
    for (int i = 0; i < kCount; ++i) {
        g_caught[i] = ::sigaction(kStopSignals[i], nullptr, &g_previous[i]) == 0 &&
                      g_previous[i].sa_handler != SIG_IGN;
        if (g_caught[i])
            ::sigaction(kStopSignals[i], &action, nullptr);
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &g_previousPipe);
}

StopSignals::~StopSignals()
{
    if (g_owner != this)
        return;
    g_owner = nullptr;
    for (int i = 0; i < kCount; ++i) {
        if (g_caught[i])
            ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
    }
    ::sigaction(SIGPIPE, &g_previousPipe, nullptr);
    for (int& fd : g_pipe) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace bw
