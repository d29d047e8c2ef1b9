#include "designer/ElementView.h"

#include "barcode/PixelScale.h"
#include "designer/FrmLayout.h"
#include "label/ElementPainter.h"

#include <QPainter>
#include <algorithm>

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
    const LabelElement &e = m_surface->pools().element(m_ref);
    QPainter p(this);
    ElementPainter painter(p, m_surface->unit(), m_surface->surfaceGeometry().dpi(), QPointF(-x(), -y()));
    painter.paint(e);
}

} // namespace tavrin
