#include "designer/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>

namespace tavrin {

namespace {

class WheelGuard : public QObject {
public:
    explicit WheelGuard(QScrollArea *panel) : QObject(panel), m_panel(panel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // The panel's viewport scrolls the panel by the wheel.
        QCoreApplication::sendEvent(m_panel->viewport(), event);
        return true;
    }

private:
    QScrollArea *m_panel;
};

bool changesByWheel(QWidget *w)
{
    return qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w);
}

} // namespace

void scrollPanelOnWheel(QScrollArea *panel)
{
    auto *guard = new WheelGuard(panel);
    const QList<QWidget *> controls = panel->widget()->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (!changesByWheel(w))
            continue;
        // The wheel does not give the focus either: a click or Tab does.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(guard);
    }
}

} // namespace tavrin
