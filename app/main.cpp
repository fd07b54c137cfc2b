#include "app/appearance.h"
#include "app/commandline.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "app/selftest.h"
#include "app/settings.h"

#include <QApplication>

#include <cstdio>

namespace {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLEWICK_VERSION));
}

} // namespace

int main(int argc, char* argv[])
{
    // With arguments the command line runs; it needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (bw::wantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        nameTheProgram();
        return bw::runCommandLine(QCoreApplication::arguments());
    }

    QApplication app(argc, argv);
    nameTheProgram();
    QApplication::setWindowIcon(bw::programIcon());

    bw::QtDialogs dialogs;
    bw::Settings settings;
    bw::Form1 window({&dialogs, QCoreApplication::applicationDirPath(), &settings});
    window.Form_Load();
    window.show();

    // Start-up smoke test: build and show the window, say what was found
    // beside the program, leave once the window is on screen.
    if (QCoreApplication::arguments().contains(QStringLiteral("--self-test"))) {
        std::fputs(qPrintable(bw::selfTestReport(QCoreApplication::applicationDirPath())), stdout);
        bw::quitOnceOnScreen(window);
    }

    return app.exec();
}
