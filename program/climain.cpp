// The console program for the command line on Windows (brindlewick-cli.exe):
// it prints to the console it was started from, waits, returns the status
// and hears Ctrl+C. The window program cannot: Windows gives a program
// linked for windows no console.

#include "frame/translations.h"
#include "program/programidentity.h"
#include "cli/commandline.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bw::nameTheProgram();
    bw::loadTranslations(QLocale::system());
    return bw::runCommandLine(QCoreApplication::arguments());
}
