#pragma once

#include <QSizeF>
#include <QString>

namespace tavrin::SurfaceZoom {

// The zooms of the design surface, as factors of the label's real size.
constexpr double kSmallest = 0.1;
constexpr double kLargest = 8.0;

// The next zoom step above or below a zoom (which need not be a step
// itself); the largest or smallest step stays where it is.
double larger(double zoom);
double smaller(double zoom);
// The zoom at which content of that size (in pixels at real size) fills the
// room without scrolling, within the smallest and the largest zoom.
double toFit(QSizeF content, QSizeF room);
// "150 %".
QString percentText(double zoom);

} // namespace tavrin::SurfaceZoom
