#pragma once

#include "core/Result.h"

#include <QImage>

namespace tavrin {

enum class Turn { Clockwise, CounterClockwise };

// A quarter turn of a 32-bit image; every pixel keeps its value exactly.
// Clockwise the pixel at (x, y) moves to (H - 1 - y, x), so the top-left corner
// lands at the top-right; counter-clockwise it moves to (y, W - 1 - x), so the
// top-left corner lands at the bottom-left. A null image gives a null image;
// any other depth gives the error "Invalid number of bits per pixel: " and the
// depth.
Result<QImage> turnImage(const QImage &image, Turn turn);

// The rotation count (clockwise quarter turns, 0 to 3) after one more turn.
int turnedRotationCount(int count, Turn turn);

} // namespace tavrin
