#pragma once

#include <QRectF>
#include <QTransform>

namespace tavrin {

// A text object turned by quarter turns clockwise (its oRotation). Its
// stored box is the turned one, as it lies on the label; the text is laid
// out upright in a box of the same centre whose sides are swapped after an
// odd number of turns, and turned about that centre onto the label. Screen
// and printer use the same turn, and text stays text.
struct TextTurn {
    QRectF upright;       // the box the text is laid out in, device units
    QTransform toDevice;  // upright-box coordinates -> device coordinates

    // box: the stored box in device units; any count of turns (taken modulo 4).
    static TextTurn of(const QRectF &box, int quarterTurns);
};

} // namespace tavrin
