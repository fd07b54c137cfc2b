#include "app/appearance.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "app/selftest.h"
#include "app/settings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QApplication::setOrganizationName(QStringLiteral("Quorvant"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLEWICK_VERSION));
    QApplication::setWindowIcon(bw::programIcon());

    bw::QtDialogs dialogs;
    bw::Settings settings;
    bw::Form1 window({&dialogs, QCoreApplication::applicationDirPath(), &settings});
    window.Form_Load();
    window.show();

    // Start-up smoke test: build and show the window, leave once it is on screen.
    if (QCoreApplication::arguments().contains(QStringLiteral("--self-test")))
        bw::quitOnceOnScreen(window);

    return app.exec();
}
