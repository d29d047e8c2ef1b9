#pragma once

#include "core/Units.h"
#include "label/LabelRecord.h"

#include <QString>

namespace tavrin {

// Positions and sizes of an object lie within this many millimetres of the
// surface's corner (twice the largest label): beyond it nothing could be
// seen on any label, and device coordinates would no longer fit in integers.
constexpr double kMaxObjectExtentMm = 10000.0;

// Why the object's position or size cannot be laid out (not finite, or
// beyond kMaxObjectExtentMm either way); "" when they can.
QString placementProblem(const LabelObjectRecord &row, ScaleMode unit);

} // namespace tavrin
