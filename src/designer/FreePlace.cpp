/*
 * Scans a grid over the visible part of the label for the first footprint (the object plus its
 * room) that overlaps no taken box. It returns the object's own corner inside that footprint.
 */
#include "designer/FreePlace.h"

#include <algorithm>

namespace tavrin {

std::optional<QPointF> freePlace(QSizeF size, QMarginsF room, QSizeF label, const QRectF &visible,
                                 const QList<QRectF> &taken, double step)
{
    const QRectF area = QRectF(QPointF(), label).intersected(visible);
    if (area.isEmpty() || step <= 0)
        return std::nullopt;
    const QSizeF needed(size.width() + room.left() + room.right(), size.height() + room.top() + room.bottom());
    // Only footprints that fit inside the area are tried: with an area 50 wide, a needed width of
    // 20 and a step of 5, left runs from 0 to 30.
    for (double top = area.top(); top + needed.height() <= area.bottom(); top += step) {
        for (double left = area.left(); left + needed.width() <= area.right(); left += step) {
            const QRectF footprint(QPointF(left, top), needed);
            const bool clear = std::none_of(taken.begin(), taken.end(),
                                            [&footprint](const QRectF &box) { return footprint.intersects(box); });
            if (clear)
                return QPointF(left + room.left(), top + room.top());
        }
    }
    return std::nullopt;
}

} // namespace tavrin
