#include "window/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>

namespace bw {

namespace {

class PlainWindow : public QAccessibleWidget {
public:
    explicit PlainWindow(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessibleWidget::role();
    }
};

QAccessibleInterface* plainWindows(const QString& className, QObject* object)
{
    // Asked first with the object's own class: only a class of this program's
    // own made straight on QWidget is answered, so every Qt widget keeps its
    // own interface.
    const QMetaObject* own = object ? object->metaObject() : nullptr;
    if (!own || !object->isWidgetType() || className != QLatin1String(own->className()) ||
        !className.startsWith(QLatin1String("bw::")) ||
        own->superClass() != &QWidget::staticMetaObject)
        return nullptr;
    return new PlainWindow(static_cast<QWidget*>(object));
}

// Qt selects an entry only when the list opens, and leaves the entry that
// had the focus there with it once the list is hidden.
class ChosenEntry : public QObject {
public:
    explicit ChosenEntry(QComboBox* box) : QObject(box), m_box(box)
    {
        connect(box, &QComboBox::currentIndexChanged, this, &ChosenEntry::mark);
        box->view()->installEventFilter(this);
        mark();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once Qt has taken the entry chosen in the list: it hides the list
        // before it reads which entry that was.
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, &ChosenEntry::mark, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void mark()
    {
        QItemSelectionModel* entries = m_box->view()->selectionModel();
        const QModelIndex chosen = m_box->model()->index(
            m_box->currentIndex(), m_box->modelColumn(), m_box->rootModelIndex());
        entries->select(chosen, QItemSelectionModel::ClearAndSelect);
        if (!m_box->view()->isVisible())
            entries->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    QComboBox* m_box;
};

} // namespace

void announceWindowsAsWindows()
{
    static const bool installed = [] {
        QAccessible::installFactory(plainWindows);
        return true;
    }();
    Q_UNUSED(installed);
}

void markChosenEntry(QComboBox* box)
{
    new ChosenEntry(box);
}

} // namespace bw
