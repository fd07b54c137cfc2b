/*
 * Gives each named, non-editable QComboBox its own accessibility interface. Its Value text is the
 * current entry, its state tells whether the popup list shows, and that list view is its one
 * child. Every other box, or any box without a name, gets nullptr, so Qt's own interface answers.
 */
#include "window/accessiblecombo.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace bw {

namespace {

class NamedDropDown : public QAccessibleWidget {
public:
    explicit NamedDropDown(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded follows the popup's visibility and collapsed is its opposite, so the two flags
        // never disagree.
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    // The entries' list, as Qt's own drop-down shows it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedDropDowns(const QString& className, QObject* object)
{
    auto* box = qobject_cast<QComboBox*>(object);
    // Returning nullptr here hands the object back to Qt's other factories and its built-in
    // interface.
    if (className != QLatin1String("QComboBox") || !box || box->accessibleName().isEmpty() ||
        box->isEditable())
        return nullptr;
    return new NamedDropDown(box);
}

} // namespace

void announceDropDownsByName()
{
    // A function-local static is initialised only once, so the factory is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(namedDropDowns);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace bw
