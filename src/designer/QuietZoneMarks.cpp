/*
 * Rebuilds on each refresh the red marks and per-barcode reasons from the pools, then paints them
 * over the surface. refresh walks the barcodes in painting order. It records an outline around a
 * quiet zone that is not clear, or, when the barcode has no bars and barcodeProblem gives a
 * reason, a crossed box over the element. paint and reasonFor only read what the last refresh
 * stored.
 */
#include "designer/QuietZoneMarks.h"

#include "designer/BarcodeObject.h"
#include "label/QuietZoneCheck.h"
#include "label/SurfaceGeometry.h"

#include <QPainter>

namespace tavrin {

namespace {

const QColor kMarkColour(220, 0, 0);

bool hasBars(const LabelElement &e) { return (e.symbol && !e.symbol->isEmpty()) || e.barcode || !e.picture.isNull(); }

} // namespace

void QuietZoneMarks::refresh(const ElementPools &pools, const SurfaceGeometry &g)
{
    const auto toPixels = [&g](const QRectF &r) { return g.labelBoxToPixels(r); };
    // Clearing first drops marks of barcodes that were deleted or fixed since the last refresh.
    m_marks.clear();
    m_reasons.clear();
    for (const ElementRef ref : pools.paintingOrder()) {
        if (ref.kind != PoolKind::BarCode)
            continue;
        const LabelElement &e = pools.element(ref);
        QString why;
        // The check uses the whole label from its origin in label units. A failing quiet zone
        // takes precedence, and the missing-bars test runs only otherwise.
        if (const std::optional<QuietZoneCheck> check = checkQuietZone(pools, ref, QRectF(0, 0, g.labelWidth(), g.labelHeight()), g.unit());
            check && !check->clear()) {
            m_marks << Mark{toPixels(check->area), false};
            why = check->reason();
        } else if (!hasBars(e)) {
            why = barcodeProblem(e.record);
            if (!why.isEmpty())
                m_marks << Mark{toPixels(QRectF(e.record.oLeft, e.record.oTop, e.record.oWidth, e.record.oHeight)), true};
        }
        if (!why.isEmpty())
            m_reasons.insert(ref.index, why);
    }
}

QString QuietZoneMarks::reasonFor(ElementRef ref) const
{
    // Reasons are keyed by index alone, so a ref of another kind always gets an empty string.
    return ref.kind == PoolKind::BarCode ? m_reasons.value(ref.index) : QString();
}

void QuietZoneMarks::paint(QPainter &p) const
{
    // A pen width of 0 draws a cosmetic one-pixel line whatever the painter's transform.
    p.setPen(QPen(kMarkColour, 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (const Mark &m : m_marks) {
        // Shrinking by one pixel keeps the right and bottom lines inside the marked area.
        const QRectF r = m.area.adjusted(0, 0, -1, -1);
        p.drawRect(r);
        if (m.cross) {
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
        }
    }
}

} // namespace tavrin
