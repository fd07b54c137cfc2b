#include "window/appearance.h"
#include "window/dialogs.h"
#include "window/form1.h"
#include "frame/pathbytes.h"
#include "frame/settings.h"
#include "frame/stopsignals.h"
#include "frame/translations.h"
#include "program/programidentity.h"
#include "window/selftest.h"
#include "cli/commandline.h"
#include "cli/windowoptions.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char* argv[])
{
    // With arguments the command line runs; it needs no display. Its paths
    // keep their exact bytes, which Qt's own decoding of them would not.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << bw::pathbytes::decode(QByteArray(argv[i]));
    if (bw::wantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        bw::nameTheProgram();
        bw::loadTranslations(QLocale::system());
#ifdef Q_OS_WIN
        arguments = QCoreApplication::arguments();
#endif
        return bw::runCommandLine(arguments);
    }

#if defined(Q_OS_LINUX)
    // No display to open the window on: say how to use the command line
    // rather than let Qt abort.
    if (argc == 1 && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QCoreApplication app(argc, argv);
        bw::loadTranslations(QLocale::system());
        std::fputs(QCoreApplication::translate(
                       "bw::Main",
                       "brindlewick: no display to open the window on. Without one, name the "
                       "files:\n"
                       "  brindlewick --tag LABEL --value TEXT --output DIR PATH...\n"
                       "Run 'brindlewick --help' for how to use it.\n")
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return 2;
    }
#endif
    QApplication app(argc, argv);
    bw::nameTheProgram();
    bw::loadTranslations(QLocale::system());
    QApplication::setWindowIcon(bw::programIcon());

    bw::QtDialogs dialogs;
    bw::Settings settings;
    bw::Form1 window({&dialogs, bw::programFolder(), &settings});
    window.Form_Load();
    window.show();

    // Start-up smoke test: build and show the window, say what was found
    // beside the program, leave once the window is on screen.
    if (QCoreApplication::arguments().contains(QStringLiteral("--self-test"))) {
        std::fputs(qPrintable(bw::selfTestReport(bw::programFolder())), stdout);
        bw::quitOnceOnScreen(window);
    }

    // Ended from outside (the session closing, SIGTERM), the window goes the
    // way it goes when closed: a run's processes end and its unfinished
    // copies are removed.
    bw::StopSignals stopSignals;
    QObject::connect(&stopSignals, &bw::StopSignals::received, &app, &QCoreApplication::quit);

    return app.exec();
}
