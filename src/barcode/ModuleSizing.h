#pragma once

#include "barcode/Symbology.h"

namespace tavrin {

// The module widths, in whole device dots, that automatic sizing may choose
// for a type on a printer of `dpi` dots per inch.
//
// The smallest is what a printer of that resolution prints readably: at
// least two dots (a single dot's width varies with the print head's heat and
// the media; below kLowestPrinterDpi, a screen or a preview, one dot) and at
// least kSmallestReadableMm; for EAN and UPC at least 80 %
// of their nominal 0.33 mm. The largest is the type's own limit: EAN/UPC
// 200 % of nominal (0.66 mm); the other types have none (0).
struct ModuleLimits {
    int smallestDots = 2;
    int largestDots = 0; // 0: no upper limit
};

// The narrowest module, in millimetres, that ordinary scanners resolve.
constexpr double kSmallestReadableMm = 0.16;
// Label printers print at least this many dots per inch; lower resolutions
// are screens and previews, whose dots are large enough one by one.
constexpr double kLowestPrinterDpi = 150;

ModuleLimits moduleLimits(Symbology type, double dpi);

// A typed module width as whole dots: the nearest whole number, at least 1.
int moduleDotsFor(double xDimensionMm, double dpi);

// How far the whole-dot module width printed for a typed X-dimension lies
// from it, as a fraction (0.2 for 20 %).
double moduleRounding(double xDimensionMm, double dpi);

// A rounding beyond this is worth a warning: the symbol prints noticeably
// larger or smaller than asked.
constexpr double kNoticeableRounding = 0.10;

// Millimetres of whole dots.
double dotsToMm(int dots, double dpi);

} // namespace tavrin
