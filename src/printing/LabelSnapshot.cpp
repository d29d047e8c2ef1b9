/*
 * Copies the label's unit, size and elements, in painting order, into a plain value for the
 * printer. shift is the ruler margin unless the label prints as is, and furniture is left empty
 * here.
 */
#include "printing/LabelSnapshot.h"

namespace tavrin {

LabelSnapshot LabelSnapshot::take(const ElementPools &pools, ScaleMode unit, double width, double height, bool printAsIs)
{
    LabelSnapshot s;
    s.unit = unit;
    s.width = width;
    s.height = height;
    s.shift = printAsIs ? 0.0 : rulerMargin(unit);
    for (const ElementRef &ref : pools.paintingOrder())
        s.elements.append(pools.element(ref));
    return s;
}

} // namespace tavrin
