#include "window/pointerrules.h"

#include <QMouseEvent>
#include <QWidget>

namespace bw {

PointerRules::PointerRules(std::function<int()> current, std::function<void(int)> set, int busy,
                           QObject* parent)
    : QObject(parent), m_current(std::move(current)), m_set(std::move(set)), m_busy(busy)
{
}

void PointerRules::watch(QWidget* widget, Rule rule)
{
    // Without tracking, moves with no button held never reach the widget.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    m_rules.insert(widget, rule);
}

void PointerRules::watchWhole(QWidget* control, int pointer)
{
    watch(control, {pointer, false});
    for (QWidget* part : control->findChildren<QWidget*>())
        watch(part, {pointer, false});
}

void PointerRules::watchBackground(QWidget* container, int pointer)
{
    watch(container, {pointer, true});
}

bool PointerRules::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto rule = m_rules.constFind(watched);
    if (rule == m_rules.cend() || m_current() == m_busy)
        return false;
    if (rule->backgroundOnly) {
        // A move that a child let pass up to its container is not over the
        // container's own background.
        const auto* container = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (container->childAt(at))
            return false;
    }
    if (m_current() != rule->pointer)
        m_set(rule->pointer);
    return false;
}

} // namespace bw
