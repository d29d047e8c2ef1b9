#pragma once

#include "label/SurfaceGeometry.h"

#include <QColor>

class QPainter;

namespace tavrin {

// Paints the rulers and the dotted edge lines of a surface geometry on any
// device: the design surface on screen, and the page of a label printed
// "as is", at that device's own resolution.
void paintRulers(QPainter &painter, const SurfaceGeometry &geometry, double dpi, const QColor &tickColour);

} // namespace tavrin
