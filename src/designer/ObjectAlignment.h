#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tavrin {

// How a set of objects is lined up. The edges and centre lines are those of
// the set: its leftmost left edge, the mean of its horizontal centres, its
// rightmost right edge, and the same downwards. Centring on the label moves
// the set as one block to the middle of the label.
enum class Alignment { Left, Centre, Right, Top, Middle, Bottom, LabelCentre };

// The new top-left corners of the objects, in the order given, for boxes
// (left, top, width, height) in the label's unit. A corner never goes
// below 0. An empty set stays empty.
QList<QPointF> alignedCorners(const QList<QRectF> &boxes, Alignment alignment, QSizeF labelSize = {});

} // namespace tavrin
