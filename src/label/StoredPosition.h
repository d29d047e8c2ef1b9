#pragma once

#include "core/Units.h"
#include "label/LabelRecord.h"

#include <optional>

namespace tavrin {

// Stored object rows count Top and Left from the design surface's corner,
// which lies the ruler margin above and left of the label's corner. In memory
// a label's objects count from the label's corner, as the pointer readout,
// the panel and the print do. Rows are converted when they are read into
// element pools and when they are written from them, and nowhere else.

// A stored row's Top and Left counted from the label's corner.
LabelObjectRecord atLabelCorner(LabelObjectRecord row, ScaleMode unit);

// The stored form of one position counted from the label's corner. `loaded`
// is the stored value the position was read from: it is written back as it
// was while the object has not moved, since taking the margin off and adding
// it again can change the last bit of a number.
double storedPosition(double fromLabelCorner, ScaleMode unit, std::optional<double> loaded = std::nullopt);

} // namespace tavrin
