#include "designer/ElementView.h"

#include "designer/FrmLayout.h"
#include "label/ElementPainter.h"

#include <QPainter>

namespace tavrin {

ElementView::ElementView(FrmLayout *surface, ElementRef ref) : QWidget(surface), m_surface(surface), m_ref(ref)
{
    setObjectName(objectNameFor(ref));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QString ElementView::objectNameFor(ElementRef ref) { return QStringLiteral("%1(%2)").arg(Pools::name(ref.kind)).arg(ref.index); }

void ElementView::refresh()
{
    const LabelElement &e = m_surface->pools().element(m_ref);
    const double dpi = m_surface->surfaceGeometry().dpi();
    const QRect box = ElementPainter::deviceRect(e.record, m_surface->unit(), dpi).toAlignedRect();
    setGeometry(box.x(), box.y(), std::max(1, box.width()), std::max(1, box.height()));
    setVisible(e.visible);
    update();
}

void ElementView::paintEvent(QPaintEvent *)
{
    const LabelElement &e = m_surface->pools().element(m_ref);
    QPainter p(this);
    ElementPainter painter(p, m_surface->unit(), m_surface->surfaceGeometry().dpi(), QPointF(-x(), -y()));
    painter.paint(e);
}

} // namespace tavrin
