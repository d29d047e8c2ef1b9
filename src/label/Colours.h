#pragma once

#include <QColor>
#include <QtGlobal>

namespace tavrin {

// Stored colours are 32-bit values: 0x00BBGGRR for an RGB colour, or
// 0x80000000 + n for system colour n (5 window background, 8 window text...).
// System colours map to fixed classic values so that print is the same on
// every desktop theme.
QColor colourFromStored(quint32 stored);
quint32 storedFromColour(const QColor &colour);

} // namespace tavrin
