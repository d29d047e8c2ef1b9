#pragma once

#include "label/LabelRecord.h"

#include <QColor>
#include <QFont>

namespace tavrin {

// The colour a stored colour value stands for: 0x00BBGGRR for an RGB colour,
// 0x80000000 plus an index for a system colour (5 the window background, 8 the
// window text, ...). System colours map to fixed classic values, so a label
// looks and prints the same under every desktop theme.
QColor colourFromValue(quint32 value);
// The stored value of an RGB colour.
quint32 valueFromColour(const QColor &colour);

// The font an object carries: oTextFont (the application's default font when
// the name is empty or not installed), oTextSize in points (kept as it is when
// not a positive number), oTextBold, oTextItalic.
QFont objectFont(const LabelObjectRecord &record);

} // namespace tavrin
