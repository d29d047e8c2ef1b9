#include "designer/ElementView.h"

#include "barcode/PixelScale.h"
#include "designer/FrmLayout.h"
#include "designer/ObjectEditing.h"
#include "label/ElementPainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace tavrin {

ElementView::ElementView(FrmLayout *surface, ElementRef ref) : QWidget(surface), m_surface(surface), m_ref(ref)
{
    setObjectName(objectNameFor(ref));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (isText())
        setFocusPolicy(Qt::ClickFocus);
}

QString ElementView::objectNameFor(ElementRef ref) { return QStringLiteral("%1(%2)").arg(Pools::name(ref.kind)).arg(ref.index); }

LabelElement &ElementView::element() const { return m_surface->pools().element(m_ref); }

// The characters typed into one text object, one after the other, are one edit.
QString ElementView::typingGesture() const { return QStringLiteral("type ") + objectName(); }

void ElementView::refresh()
{
    const LabelElement &e = element();
    const double dpi = m_surface->surfaceGeometry().dpi();
    // A widget cannot be larger than a window system allows; nonsense sizes
    // from a damaged row must not overflow the geometry.
    const QRectF limit(-kMaxBoxPixels, -kMaxBoxPixels, 2.0 * kMaxBoxPixels, 2.0 * kMaxBoxPixels);
    const QRect box = ElementPainter::deviceRect(e.record, m_surface->unit(), dpi).intersected(limit).toAlignedRect();
    setGeometry(box.x(), box.y(), std::clamp(box.width(), 1, kMaxBoxPixels), std::clamp(box.height(), 1, kMaxBoxPixels));
    setVisible(e.visible);
    update();
}

void ElementView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ElementPainter painter(p, m_surface->unit(), m_surface->surfaceGeometry().dpi(), QPointF(-x(), -y()));
    painter.paint(element());
    if (hasFocus()) {
        // The text being typed into: a dotted frame, never printed.
        p.setPen(QPen(palette().color(QPalette::Highlight), 0, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ElementView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // the bare surface must not see it
    Q_EMIT m_surface->objectPressed(m_ref);
}

void ElementView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT m_surface->objectDoubleClicked(m_ref);
}

void ElementView::keyPressEvent(QKeyEvent *event)
{
    if (!isText()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT m_surface->escapePressed();
        return;
    }
    LabelElement &e = element();
    const bool multiLine = m_ref.index >= Pools::MultiLineText.first;
    if (const std::optional<QString> edited = textAfterKey(e.text, event->key(), event->text(), multiLine)) {
        e.text = *edited;
        update();
        Q_EMIT m_surface->edited(typingGesture());
        return;
    }
    QWidget::keyPressEvent(event);
}

void ElementView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ElementView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (isText()) {
        element().text = textAfterLeaving(element().text);
        Q_EMIT m_surface->edited(typingGesture());
        Q_EMIT m_surface->editGestureEnded();
    }
    update();
}

} // namespace tavrin
