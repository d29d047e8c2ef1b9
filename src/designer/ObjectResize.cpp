/*
 * Works out where the resize handles sit on an object's box and what box a handle drag produces.
 * resizedBox first moves only the sides the dragged handle holds, clamping each side against the
 * opposite side plus `smallest`. Only when proportions are kept and the box has a positive size
 * does it pass that clamped box to proportional, which scales the original box by a single factor.
 * The holds* tests serve both paths, so a middle handle such as Top holds neither left nor right.
 */
#include "designer/ObjectResize.h"

#include <algorithm>

namespace tavrin {

namespace {

bool holdsLeft(Handle h) { return h == Handle::TopLeft || h == Handle::Left || h == Handle::BottomLeft; }
bool holdsRight(Handle h) { return h == Handle::TopRight || h == Handle::Right || h == Handle::BottomRight; }
bool holdsTop(Handle h) { return h == Handle::TopLeft || h == Handle::Top || h == Handle::TopRight; }
bool holdsBottom(Handle h) { return h == Handle::BottomLeft || h == Handle::Bottom || h == Handle::BottomRight; }

// The box's size times the handle's stretch, its opposite corner or side fixed.
QRectF proportional(const QRectF &box, const QRectF &dragged, Handle h, QSizeF smallest)
{
    const bool sideways = holdsLeft(h) || holdsRight(h);
    const bool upDown = holdsTop(h) || holdsBottom(h);
    double factor = 1;
    if (sideways)
        factor = dragged.width() / box.width();
    // A corner handle takes the larger of the two stretches: a 20 x 10 box dragged to 30 x 12
    // gives max(1.5, 1.2) = 1.5, so the result is 30 x 15.
    if (upDown)
        factor = sideways ? std::max(factor, dragged.height() / box.height()) : dragged.height() / box.height();
    // Raising the factor to the smallest-size ratios keeps both sides at least `smallest` after
    // scaling: for a 20 x 10 box and smallest 5 x 5, the floor is max(0.25, 0.5) = 0.5.
    factor = std::max({factor, smallest.width() / box.width(), smallest.height() / box.height()});
    const QSizeF size = box.size() * factor;
    // A left or top handle keeps the right or bottom edge fixed; otherwise the left or top edge
    // stays.
    const double left = holdsLeft(h) ? box.right() - size.width() : box.left();
    const double top = holdsTop(h) ? box.bottom() - size.height() : box.top();
    return {QPointF(left, top), size};
}

} // namespace

QPointF handlePoint(const QRectF &box, Handle handle)
{
    const double x = holdsLeft(handle) ? box.left() : holdsRight(handle) ? box.right() : box.center().x();
    const double y = holdsTop(handle) ? box.top() : holdsBottom(handle) ? box.bottom() : box.center().y();
    return {x, y};
}

QRectF resizedBox(const QRectF &box, Handle handle, QPointF moved, bool keepProportions, QSizeF smallest)
{
    QRectF r = box;
    if (holdsLeft(handle))
        r.setLeft(std::min(box.left() + moved.x(), box.right() - smallest.width()));
    if (holdsRight(handle))
        r.setRight(std::max(box.right() + moved.x(), box.left() + smallest.width()));
    if (holdsTop(handle))
        r.setTop(std::min(box.top() + moved.y(), box.bottom() - smallest.height()));
    if (holdsBottom(handle))
        r.setBottom(std::max(box.bottom() + moved.y(), box.top() + smallest.height()));
    // A zero or negative width or height would divide by zero in proportional, so the clamped box
    // is returned as it is.
    if (!keepProportions || box.width() <= 0 || box.height() <= 0)
        return r;
    return proportional(box, r, handle, smallest);
}

} // namespace tavrin
