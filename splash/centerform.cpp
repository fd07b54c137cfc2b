/*
 * Moves a window so that its outer frame is centred on the primary screen's full geometry; without
 * a window or a screen nothing moves.
 */
#include "splash/centerform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace bw {

void CenterForm(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    // For example, a 1920-wide screen and a 201-wide frame give 859.5, which rounds to 860.
    const float left = (float(area.width()) - float(outer.width())) / 2.0f;
    const float top = (float(area.height()) - float(outer.height())) / 2.0f;
    window->move(area.x() + qRound(left), area.y() + qRound(top));
}

} // namespace bw
