/*
 * Holds two helpers for checking an installed program from the outside. quitOnceOnScreen ends the
 * event loop when the window is exposed, either through a queued call or through an event filter
 * on the window's native handle. selfTestReport builds one text line each for the program folder,
 * the sample files, the splash picture, the hand pointer and ExifTool.
 */
#include "window/selftest.h"

#include "window/appearance.h"
#include "frame/besideprogram.h"
#include "filelist/folderwalk.h"
#include "splash/splash.h"
#include "exiftool/exiftoollocator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace bw {

namespace {

// Gives these free functions the bw::SelfTest translation context, so Text::tr works without a
// QObject.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::SelfTest)
};

class QuitOnExpose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An Expose event also arrives when a window stops being visible, so the quit happens only
        // once isExposed is true.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QCoreApplication::quit();
        return false;
    }
};

} // namespace

void quitOnceOnScreen(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    // With no native handle, or a window already exposed, no Expose event is waited for; the quit
    // is queued so that it runs from the event loop.
    if (!handle || handle->isExposed())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    else
        handle->installEventFilter(new QuitOnExpose(&window));
}

QString selfTestReport(const QString& programFolder)
{
    const QString samples = besideProgram(programFolder, QStringLiteral("Samples"));
    const QString splash = Splash::firstPicture(programFolder);
    const QString cursor = besideProgram(programFolder, QStringLiteral("HAND-M.CUR"));
    const ExifToolLocation exiftool = locateExifTool(programFolder);
    QString report;
    report += Text::tr("Program folder: %1\n").arg(programFolder);
    // Counts the names that ListFolderFiles returns for the "*.*" pattern in the Samples folder
    // next to the program.
    report += Text::tr("Sample files: %1 in %2\n")
                  .arg(ListFolderFiles(samples, QStringLiteral("*.*")).names.size())
                  .arg(samples);
    report += Text::tr("Splash picture: %1\n").arg(splash.isEmpty() ? Text::tr("none") : splash);
    // The cursor path is computed in every case but is reported only when LoadHandCursor succeeds.
    report += Text::tr("Hand pointer: %1\n")
                  .arg(LoadHandCursor(programFolder) ? cursor : Text::tr("none"));
    report += QStringLiteral("ExifTool: %1\n")
                  .arg(exiftool.found() ? exiftool.program : Text::tr("not found"));
    return report;
}

} // namespace bw
