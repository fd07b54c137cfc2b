/*
 * Ends the program once a window is really on screen. If the window has no native handle or is
 * already exposed, quit is queued; otherwise a filter owned by the window quits on the first
 * expose event that finds it exposed.
 */
#include "app/selftest.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace bw {

namespace {

class QuitOnExpose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QCoreApplication::quit();
        // Returning false passes the expose event on to the window unchanged.
        return false;
    }
};

} // namespace

void quitOnceOnScreen(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    if (!handle || handle->isExposed())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    else
        handle->installEventFilter(new QuitOnExpose(&window));
}

} // namespace bw
