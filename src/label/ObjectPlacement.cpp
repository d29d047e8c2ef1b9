/*
 * Tells why an object's position or size cannot be laid out, checking each value against a
 * millimetre limit converted into the label's unit.
 */
#include "label/ObjectPlacement.h"

#include <cmath>

namespace tavrin {

QString placementProblem(const LabelObjectRecord &row, ScaleMode unit)
{
    const double limit = convertUnits(kMaxObjectExtentMm, ScaleMode::Millimetres, unit);
    // The limit holds on both sides of zero because the magnitude is compared, and NaN or infinity
    // fail std::isfinite before any comparison.
    const auto within = [limit](double value) { return std::isfinite(value) && std::abs(value) <= limit; };
    if (within(row.oLeft) && within(row.oTop) && within(row.oWidth) && within(row.oHeight))
        return {};
    return QStringLiteral("its position (%1, %2) or size %3 x %4 lies beyond %5 %6")
        .arg(row.oLeft)
        .arg(row.oTop)
        .arg(row.oWidth)
        .arg(row.oHeight)
        .arg(limit)
        .arg(unitCaption(unit));
}

} // namespace tavrin
