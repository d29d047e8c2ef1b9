/*
 * Sets a panel's tab order to reading order and gives frameless buttons a visible focus frame.
 * tabInReadingOrder styles tool buttons and flat push buttons at once but defers the ordering to a
 * ReadingOrder filter. On the panel's first Show event that filter collects visible tab-focusable
 * controls, groups them into rows, chains setTabOrder, and removes itself as a filter.
 */
#include "designer/ReadingOrder.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace tavrin {

namespace {

// The focus frame of buttons that draw no frame of their own.
const char *const kFlatFocus = "QToolButton:focus, QPushButton[flat=\"true\"]:focus { border: 1px solid palette(highlight); }";

// Positions are mapped into panel coordinates so that controls nested in different containers
// compare on one scale.
QRect placeIn(const QWidget *panel, const QWidget *w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); }

// Rows: controls whose middles lie within the height of the row's first
// control; the rows from the top, each from the left.
QList<QWidget *> readingOrder(QWidget *panel, QList<QWidget *> controls)
{
    // The stable sort keeps the found order for controls whose middles share a height.
    std::stable_sort(controls.begin(), controls.end(), [panel](const QWidget *a, const QWidget *b) {
        return placeIn(panel, a).center().y() < placeIn(panel, b).center().y();
    });
    QList<QWidget *> ordered;
    for (qsizetype start = 0; start < controls.size();) {
        const QRect first = placeIn(panel, controls[start]);
        qsizetype end = start + 1;
        // For a first control spanning y 10 to 29, a control centred at 25 joins its row, while
        // one centred at 31 starts the next row.
        while (end < controls.size() && placeIn(panel, controls[end]).center().y() <= first.bottom())
            ++end;
        QList<QWidget *> row = controls.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(),
                         [panel](const QWidget *a, const QWidget *b) { return placeIn(panel, a).x() < placeIn(panel, b).x(); });
        ordered << row;
        start = end;
    }
    return ordered;
}

class ReadingOrder : public QObject {
public:
    explicit ReadingOrder(QWidget *panel) : QObject(panel), m_panel(panel) { panel->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Ordering waits for Show so that layouts have placed the controls; the filter is then
        // removed, so later shows keep this order.
        if (event->type() == QEvent::Show) {
            apply();
            m_panel->removeEventFilter(this);
        }
        return false;
    }

private:
    void apply()
    {
        QList<QWidget *> controls;
        for (QWidget *w : m_panel->findChildren<QWidget *>()) {
            // Controls with a focus proxy and controls hidden within the panel are left out of the
            // chain.
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(m_panel))
                controls << w;
        }
        const QList<QWidget *> ordered = readingOrder(m_panel, controls);
        // Each control is linked to the one after it, giving n - 1 setTabOrder calls for n
        // controls.
        for (qsizetype i = 1; i < ordered.size(); ++i)
            QWidget::setTabOrder(ordered[i - 1], ordered[i]);
    }

    QWidget *m_panel;
};

} // namespace

void tabInReadingOrder(QWidget *panel)
{
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
        auto *push = qobject_cast<QPushButton *>(button);
        if (qobject_cast<QToolButton *>(button) || (push && push->isFlat()))
            button->setStyleSheet(button->styleSheet() + QLatin1String(kFlatFocus));
    }
    // The filter object is parented to the panel, so it is deleted together with the panel.
    new ReadingOrder(panel);
}

} // namespace tavrin
