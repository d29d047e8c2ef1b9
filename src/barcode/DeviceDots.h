#pragma once

#include <QRect>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace tavrin {

// Where edges land on a device: every edge painted for a printer lies on a
// whole dot, so that a rasteriser has no partly covered dot to decide about
// and a bar, space or line keeps its width on every side.

// A rectangle in device dots with each edge moved to the nearest whole dot.
inline QRect wholeDots(const QRectF &r)
{
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    return QRect(left, top, int(std::lround(r.right())) - left, int(std::lround(r.bottom())) - top);
}

// A line width in whole dots: the nearest whole number, at least one dot.
inline int wholeDotWidth(double dots) { return std::max(1, int(std::lround(dots))); }

// Whole device dots that cover `mm` at `dpi`: rounded up, so that a page is
// never smaller than the label (a near-whole value counts as whole).
inline int dotsCovering(double mm, double dpi) { return std::max(1, int(std::ceil(mm * dpi / 25.4 - 1e-6))); }

// The largest bar width adjustment, in dots either way.
constexpr int kMaxBarWidthAdjustment = 2;

// A bar's width after the printer's bar width adjustment (dots added to every
// bar and taken from the space after it, for heads that spread or thin bars):
// at least one dot.
inline int adjustedBarWidth(int dots, int adjustment) { return std::max(1, dots + adjustment); }

} // namespace tavrin
