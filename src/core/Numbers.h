#pragma once

#include <QString>
#include <optional>

namespace tavrin {

// Nearest whole number, a half going to the even neighbour (100.5 -> 100, 101.5 -> 102).
double roundHalfEven(double x);

// The leading decimal number of a text: leading blanks skipped, an optional
// sign, digits with at most one '.' ("5.0x" -> 5.0, " 12" -> 12, "abc" -> 0).
double leadingNumber(const QString &text);

// leadingNumber rounded half-to-even and clamped into the int range.
int leadingWholeNumber(const QString &text);

// A number typed into a box: the user's locale first, then the C locale.
// Nothing when the text is not a finite number.
std::optional<double> readNumber(const QString &text);

} // namespace tavrin
