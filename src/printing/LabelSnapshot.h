#pragma once

#include "core/Units.h"
#include "label/SurfaceGeometry.h"
#include "label/ElementPools.h"

#include <QList>

namespace tavrin {

// What the design surface shows at the moment of a capture: the label's size
// and unit and its visible objects in painting order (bottom to top). The
// printer paints this, never a screen bitmap.
struct LabelSnapshot {
    ScaleMode unit = ScaleMode::Millimetres;
    double width = 0;   // label size in its unit
    double height = 0;
    // Moves every object up and left by the ruler margin so that the label's
    // corner lands on the paper's corner; 0 for "Print as is".
    double shift = 0;
    QList<LabelElement> elements;
    // "Print as is" prints the rulers and edge lines too.
    std::optional<SurfaceGeometry> furniture;

    static LabelSnapshot take(const ElementPools &pools, ScaleMode unit, double width, double height, bool printAsIs);
};

} // namespace tavrin
