/*
 * Places a frame at the origin onto a footprint by moving the painter to the footprint corner
 * where the frame's origin lands and rotating about it.
 */
#include "barcode/QuarterTurn.h"

#include <QPainter>

namespace tavrin {

QSize turnOntoFootprint(QPainter &painter, const QRect &footprint, int quarterTurns)
{
    // Brings any count, negative ones too, into 0 to 3: -1 becomes 3.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    switch (turns) {
    case 0: painter.translate(footprint.left(), footprint.top()); break;
    // right() is left + width - 1, so adding 1 puts the pivot on the edge past the last pixel, a
    // whole-dot corner.
    case 1: painter.translate(footprint.right() + 1, footprint.top()); break;
    case 2: painter.translate(footprint.right() + 1, footprint.bottom() + 1); break;
    case 3: painter.translate(footprint.left(), footprint.bottom() + 1); break;
    }
    painter.rotate(90.0 * turns);
    return turns % 2 ? footprint.size().transposed() : footprint.size();
}

} // namespace tavrin
