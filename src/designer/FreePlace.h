#pragma once

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace tavrin {

// Where a new object of `size` goes: the first place, row by row from the
// label's top left in steps of `step`, where the object with the room it
// needs around it (`room`, a barcode's quiet zone) lies on the label, within
// `visible` (the part of the label the window shows), and clear of every box
// in `taken`. All in the label's unit, counted from the label's corner.
// Nothing when there is no such place.
std::optional<QPointF> freePlace(QSizeF size, QMarginsF room, QSizeF label, const QRectF &visible,
                                 const QList<QRectF> &taken, double step);

} // namespace tavrin
