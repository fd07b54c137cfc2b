// Start-up time with the splash switched off ("ShowAgain"=1 in a temporary
// settings store): from launching the program to its window on screen.
//
//   startup_bench [runs]        (offscreen when there is no display;
//                                under xvfb-run it uses the X server)
//
// "launch" runs the real program with --self-test, which leaves as soon as
// its window is exposed, and times the whole process, so it also counts
// loading the libraries and tearing down. "in process" times building the
// window, Form_Load and showing it until exposed, in this process.

#include "window/dialogs.h"
#include "window/form1.h"
#include "frame/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGoalMs = 500.0;

void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-12s runs %3zu   median %7.1f ms   min %7.1f ms   max %7.1f ms\n", what,
                ms.size(), median, ms.front(), ms.back());
}

double launchOnce(const QString& program, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {QStringLiteral("--self-test")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "The program did not start and end cleanly: %s\n",
                     qPrintable(process.errorString()));
        return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

double buildOnce(const QString& programFolder)
{
    QElapsedTimer clock;
    clock.start();
    bw::QtDialogs dialogs;
    bw::Settings settings;
    bw::Form1 window({&dialogs, programFolder, &settings});
    window.Form_Load();
    window.show();
    while (!window.windowHandle()->isExposed() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 20;

    QTemporaryDir config;
    {
        QFile store(config.filePath(QStringLiteral("Quorvant.ini")));
        if (!store.open(QIODevice::WriteOnly)
            || store.write("[Brindlewick]\nShowAgain=1\nCombo=Artist\nText2=/tmp/out/\n") < 0)
            return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config.path()); // private (0700), quiet
    const QString programFolder = QStringLiteral(BRINDLEWICK_PROGRAM_DIR);
    const QString program = programFolder + QStringLiteral("/brindlewick");

    std::printf("Start-up with no splash on the \"%s\" platform\n",
                qPrintable(QGuiApplication::platformName()));
    launchOnce(program, env); // warm the file cache
    std::vector<double> launched;
    for (int i = 0; i < runs; ++i) {
        const double ms = launchOnce(program, env);
        if (ms < 0)
            return 1;
        launched.push_back(ms);
    }
    report("launch", launched);

    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    std::vector<double> built;
    for (int i = 0; i < runs; ++i)
        built.push_back(buildOnce(programFolder));
    report("in process", built);

    std::sort(launched.begin(), launched.end());
    std::printf("Goal: window on screen within %.0f ms of launch: %s\n", kGoalMs,
                launched[launched.size() / 2] < kGoalMs ? "met" : "NOT met");
    return 0;
}
