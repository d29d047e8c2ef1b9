#pragma once

#include "core/Numbers.h"
#include "core/Result.h"
#include "core/Units.h"

#include <QSizeF>
#include <QString>
#include <optional>

namespace tavrin {

// Texts and numbers of the "LABEL" frame that depend on the unit, and the
// reading of its two size boxes. Numbers are read and written in the user's
// locale.

// "LABEL [Metric]" / "LABEL [Imperial]".
QString labelFrameCaption(ScaleMode unit);

// Scroll-bar steps per unit: 10 in millimetres, 100 in inches.
double scrollStep(ScaleMode unit);

// A length in the unit's number format: "0.0" in millimetres, "0.00" in
// inches (the size boxes after a unit switch, the pointer readout).
QString formatSize(double value, ScaleMode unit);

// The shortest text that reads back as exactly this number (a restored size,
// a plain number text such as "12.4").
QString sizeBoxText(double value);

// A number as plain text with up to seven significant digits ("5.027083").
QString plainNumberText(double value);

// A number with a fixed count of decimals ("0.0", "0.00").
QString formatFixed(double value, int decimals);

// The unit a click on the unit button switches to: inches when it shows "mm",
// millimetres for any other caption.
ScaleMode unitAfterSwitch(const QString &unitButtonCaption);

// The number in a size box. The user's locale is tried first, then the
// C locale, so that "152.4" reads the same everywhere. A text that is not a
// finite number, or a size that is not above 0, is an error naming the box
// ("width" or "height").
Result<double> readSizeBox(const QString &text, const QString &dimension);

// Both size boxes: width first, then height.
Result<QSizeF> readLabelSize(const QString &widthText, const QString &heightText);

} // namespace tavrin
