#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tavrin {

// The eight handles around a selected object: its corners and the middles of
// its sides.
enum class Handle { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };

inline constexpr Handle kHandles[] = {Handle::TopLeft, Handle::Top,        Handle::TopRight, Handle::Left,
                                      Handle::Right,   Handle::BottomLeft, Handle::Bottom,   Handle::BottomRight};

// Where a handle sits on a rectangle.
QPointF handlePoint(const QRectF &box, Handle handle);

// An object's box after its handle was dragged by `moved` (both in the
// label's unit): the sides the handle holds follow it and the others stay.
// No side is dragged past the opposite one: the box keeps at least `smallest`.
// With `keepProportions` the box keeps its width to height ratio, the corner
// or side opposite the handle staying where it was.
QRectF resizedBox(const QRectF &box, Handle handle, QPointF moved, bool keepProportions, QSizeF smallest);

} // namespace tavrin
