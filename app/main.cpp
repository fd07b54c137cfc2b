#include "app/dialogs.h"
#include "app/form1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QApplication::setOrganizationName(QStringLiteral("Quorvant"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLEWICK_VERSION));

    bw::QtDialogs dialogs;
    bw::Form1 window({&dialogs, QCoreApplication::applicationDirPath()});
    window.Form_Load();
    window.show();

    // Start-up smoke test: build and show the window, then leave.
    if (QCoreApplication::arguments().contains(QStringLiteral("--self-test")))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);

    return app.exec();
}
