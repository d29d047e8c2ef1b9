#pragma once

#include <QString>

namespace tavrin {

// Nearest whole number, a half going to the even neighbour (100.5 -> 100, 101.5 -> 102).
double roundHalfEven(double x);

// The leading decimal number of a text: leading blanks skipped, an optional
// sign, digits with at most one '.' ("5.0x" -> 5.0, " 12" -> 12, "abc" -> 0).
double leadingNumber(const QString &text);

// leadingNumber rounded half-to-even and clamped into the int range.
int leadingWholeNumber(const QString &text);

} // namespace tavrin
