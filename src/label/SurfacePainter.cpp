/*
 * Draws both rulers of a SurfaceGeometry with a QPainter, converting each line's position and
 * length to pixels at the given dpi so the same geometry serves screen and printer. Edge lines are
 * dotted in red and ticks use the caller's colour. The painter's pen is saved and restored around
 * the drawing.
 */
#include "label/SurfacePainter.h"

#include <QPainter>

namespace tavrin {

namespace {
const QColor kEdgeColour(192, 0, 0);
QPen linePen(const QColor &colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(colour, width, style);
}
} // namespace

void paintRulers(QPainter &p, const SurfaceGeometry &g, double dpi, const QColor &tickColour)
{
    // Uses the dpi passed in rather than g.dpi(), so a printer's resolution can differ from the
    // surface's.
    const auto px = [&](double units) { return unitsToPixels(units, g.unit(), dpi); };
    // On screen a cosmetic pen (width 0: one pixel); on a printer the width
    // of one screen pixel.
    const double width = dpi > 150 ? dpi / 96.0 : 0;
    const QPen tick = linePen(tickColour, width);
    const QPen edge = linePen(kEdgeColour, width, Qt::DotLine);
    p.save();
    for (const RulerLine &line : g.leftRuler()) {
        p.setPen(line.edge ? edge : tick);
        p.drawLine(QPointF(0, px(line.position)), QPointF(px(line.length), px(line.position)));
    }
    for (const RulerLine &line : g.topRuler()) {
        p.setPen(line.edge ? edge : tick);
        p.drawLine(QPointF(px(line.position), 0), QPointF(px(line.position), px(line.length)));
    }
    p.restore();
}

} // namespace tavrin
