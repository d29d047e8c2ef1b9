#pragma once

#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

// Converts an element's geometry (in the label's unit) to pixels of the
// screen the design surface is shown on, and back.
struct PixelScale {
    ScaleMode unit = ScaleMode::Millimetres;
    double dpi = 96.0;

    double toPixels(double value) const { return unitsToPixels(value, unit, dpi); }
    double toUnits(double pixels) const { return pixelsToUnits(pixels, unit, dpi); }

    // Whole pixels, nearest; NaN gives 0 and values beyond a billion pixels are
    // held there, so that callers can test them against kMaxBoxPixels safely.
    int wholePixels(double value) const
    {
        const double p = std::round(toPixels(value));
        if (std::isnan(p))
            return 0;
        return int(std::clamp(p, -1e9, 1e9));
    }
};

// The largest width or height of an element's bitmap: an X11 window or pixmap
// cannot be larger than 32767 pixels, and the limit keeps an absurd size from
// allocating gigabytes.
constexpr int kMaxBoxPixels = 32767;

} // namespace tavrin
