/*
 * Converts barcode module widths between millimetres and whole device dots. moduleLimits turns a
 * type's millimetre bounds into bounds in whole dots, and moduleDotsFor with moduleRounding show
 * how far a typed width moves when it is rounded to whole dots.
 */
#include "barcode/ModuleSizing.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr double kMmPerInch = 25.4;
// Sizes in millimetres that are whole dots must not round up to the next dot.
constexpr double kDotTolerance = 1e-6;

struct TypeLimitsMm {
    double smallest = 0;
    double largest = 0; // 0: none
};

TypeLimitsMm typeLimits(Symbology type)
{
    switch (type) {
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::UpcA:
    case Symbology::UpcE:
        return {0.264, 0.66};
    default:
        return {};
    }
}

double dotsOf(double mm, double dpi) { return mm * dpi / kMmPerInch; }

} // namespace

ModuleLimits moduleLimits(Symbology type, double dpi)
{
    const TypeLimitsMm mm = typeLimits(type);
    ModuleLimits limits;
    const double smallest = dotsOf(std::max(kSmallestReadableMm, mm.smallest), dpi);
    // At 203 dpi the EAN minimum of 0.264 mm is 2.11 dots, which rounds up to 3. Below 150 dpi the
    // floor is 1 dot instead of 2.
    limits.smallestDots = std::max(dpi < kLowestPrinterDpi ? 1 : 2, int(std::ceil(smallest - kDotTolerance)));
    if (mm.largest > 0)
        limits.largestDots = std::max(limits.smallestDots, int(std::floor(dotsOf(mm.largest, dpi) + kDotTolerance)));
    return limits;
}

int moduleDotsFor(double xDimensionMm, double dpi) { return std::max(1, int(std::lround(dotsOf(xDimensionMm, dpi)))); }

double moduleRounding(double xDimensionMm, double dpi)
{
    // Zero means automatic sizing, so there is no rounding to report; returning here also avoids
    // dividing by zero.
    if (xDimensionMm <= 0)
        return 0;
    // For 0.33 mm at 203 dpi: 2.64 dots round to 3, which is 0.375 mm, about 13.7 % off and so
    // above kNoticeableRounding.
    return std::abs(dotsToMm(moduleDotsFor(xDimensionMm, dpi), dpi) - xDimensionMm) / xDimensionMm;
}

double dotsToMm(int dots, double dpi) { return dots * kMmPerInch / dpi; }

} // namespace tavrin
