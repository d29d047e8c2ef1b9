/*
 * Shifts object positions by the unit's ruler margin between the stored and in-memory origins, and
 * returns a loaded value unchanged when its position has not moved.
 */
#include "label/StoredPosition.h"

namespace tavrin {

LabelObjectRecord atLabelCorner(LabelObjectRecord row, ScaleMode unit)
{
    row.oLeft -= rulerMargin(unit);
    row.oTop -= rulerMargin(unit);
    return row;
}

double storedPosition(double fromLabelCorner, ScaleMode unit, std::optional<double> loaded)
{
    if (loaded && *loaded - rulerMargin(unit) == fromLabelCorner)
        return *loaded;
    return fromLabelCorner + rulerMargin(unit);
}

} // namespace tavrin
