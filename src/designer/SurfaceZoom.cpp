/*
 * Steps the design surface's zoom up and down a fixed ladder of factors, fits content into a room,
 * and prints a zoom as a whole percentage. Every function is free-standing and keeps no state.
 */
#include "designer/SurfaceZoom.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

namespace tavrin::SurfaceZoom {

namespace {

// Ascending order matters: larger scans it forward and smaller scans it backward, each taking the
// first step past the zoom.
constexpr std::array kSteps{0.1, 0.125, 0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};
// A zoom this close to a step counts as that step.
constexpr double kSameStep = 1e-6;

} // namespace

double larger(double zoom)
{
    // A zoom within kSameStep of a step counts as that step. For example, 1.0000001 is compared as
    // 1.0000011, so 1.0 does not qualify and the result is 1.25.
    const auto next = std::find_if(kSteps.cbegin(), kSteps.cend(), [zoom](double step) { return step > zoom + kSameStep; });
    return next == kSteps.cend() ? kLargest : *next;
}

double smaller(double zoom)
{
    const auto next = std::find_if(kSteps.crbegin(), kSteps.crend(), [zoom](double step) { return step < zoom - kSameStep; });
    return next == kSteps.crend() ? kSmallest : *next;
}

double toFit(QSizeF content, QSizeF room)
{
    if (content.isEmpty() || room.isEmpty())
        return 1.0;
    // The tighter axis decides. Content 200x100 in a 400x400 room gives min(2, 4) = 2, which the
    // clamp keeps within 0.1 to 8.
    const double zoom = std::min(room.width() / content.width(), room.height() / content.height());
    return std::clamp(zoom, kSmallest, kLargest);
}

QString percentText(double zoom) { return QStringLiteral("%1 %").arg(std::lround(zoom * 100)); }

} // namespace tavrin::SurfaceZoom
