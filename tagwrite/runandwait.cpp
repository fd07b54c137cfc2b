#include "tagwrite/runandwait.h"

#include "tagwrite/toolrunner.h"

#include <QEventLoop>

namespace bw {

namespace {

constexpr int kStillActive = 259;

} // namespace

int RunAndWait(const QString& commandLine, int windowStyle)
{
    ToolRunner runner;
    QEventLoop loop;
    int result = kStillActive;
    QObject::connect(&runner, &ToolRunner::finished, &loop, [&](int code) {
        result = code;
        loop.quit();
    });
    runner.startCommandLine(commandLine, ToolRunner::settleWindowStyle(windowStyle));
    // The documented contract is a blocking call that keeps the window alive.
    // When the application quits first, the child runs on and the answer is
    // the code for a process that is still active.
    if (runner.isRunning())
        loop.exec();
    return result;
}

} // namespace bw
