#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

namespace bw {

// The window's hover rules: moving the mouse over a watched control sets the
// window's pointer to that control's value, unless the busy pointer shows.
// Controls that are not watched leave the pointer as it is, so the hand of a
// push button stays across them until the mouse reaches a control that
// resets it.
class PointerRules : public QObject {
public:
    PointerRules(std::function<int()> current, std::function<void(int)> set, int busy,
                 QObject* parent);

    // Moves anywhere over the control, its viewport and header included.
    void watchWhole(QWidget* control, int pointer);
    // Moves over the container's own background only, not over its children.
    void watchBackground(QWidget* container, int pointer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rule {
        int pointer;
        bool backgroundOnly;
    };

    void watch(QWidget* widget, Rule rule);

    std::function<int()> m_current;
    std::function<void(int)> m_set;
    int m_busy;
    QHash<QObject*, Rule> m_rules;
};

} // namespace bw
