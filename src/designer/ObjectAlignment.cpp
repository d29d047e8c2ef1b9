/*
 * Computes new top-left corners that line up a set of boxes on a shared edge or centre line, or
 * move them together onto the middle of the label. alignedCorners returns early on an empty set,
 * then works out the set's bounds and the label-centring offset once. It asks cornerFor for each
 * box, and boundsOf and meanOf rely on that early return to never see an empty list.
 */
#include "designer/ObjectAlignment.h"

#include <algorithm>
#include <numeric>

namespace tavrin {

namespace {

QRectF boundsOf(const QList<QRectF> &boxes)
{
    // Starts from the first box and unites the rest into it, so an empty list must never reach
    // here.
    return std::accumulate(boxes.begin() + 1, boxes.end(), boxes.front(),
                           [](const QRectF &all, const QRectF &box) { return all.united(box); });
}

double meanOf(const QList<QRectF> &boxes, double (*coordinate)(const QRectF &))
{
    double sum = 0;
    for (const QRectF &box : boxes)
        sum += coordinate(box);
    return sum / double(boxes.size());
}

double centreX(const QRectF &box) { return box.center().x(); }
double centreY(const QRectF &box) { return box.center().y(); }

// Where one box goes; `offset` is the shift of the whole set for the label.
QPointF cornerFor(const QRectF &box, Alignment alignment, const QList<QRectF> &boxes, QPointF offset)
{
    switch (alignment) {
    case Alignment::Left: return {boundsOf(boxes).left(), box.top()};
    case Alignment::Centre: return {meanOf(boxes, centreX) - box.width() / 2, box.top()};
    case Alignment::Right: return {boundsOf(boxes).right() - box.width(), box.top()};
    case Alignment::Top: return {box.left(), boundsOf(boxes).top()};
    case Alignment::Middle: return {box.left(), meanOf(boxes, centreY) - box.height() / 2};
    case Alignment::Bottom: return {box.left(), boundsOf(boxes).bottom() - box.height()};
    case Alignment::LabelCentre: return box.topLeft() + offset;
    }
    return box.topLeft();
}

} // namespace

QList<QPointF> alignedCorners(const QList<QRectF> &boxes, Alignment alignment, QSizeF labelSize)
{
    QList<QPointF> corners;
    if (boxes.isEmpty())
        return corners;
    const QRectF bounds = boundsOf(boxes);
    // For example, a label of 100 x 50 and a set centred at (30, 10) give an offset of (20, 15),
    // which is added to every corner.
    const QPointF offset = QPointF(labelSize.width() / 2, labelSize.height() / 2) - bounds.center();
    for (const QRectF &box : boxes) {
        const QPointF corner = cornerFor(box, alignment, boxes, offset);
        // The clamp also applies after centring, so a box pushed past the top or left edge stops
        // at 0 and no longer keeps its place in the set.
        corners.append({std::max(0.0, corner.x()), std::max(0.0, corner.y())});
    }
    return corners;
}

} // namespace tavrin
