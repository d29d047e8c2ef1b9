#pragma once

#include <QRect>

class QPainter;

namespace tavrin {

// Turns the painter so that a frame at the origin, of the returned size,
// lands on the footprint after the given clockwise quarter turns (any whole
// number; taken modulo 4). The turn is about whole-dot corners, so what is
// painted on whole dots in the frame stays on whole dots of the device.
QSize turnOntoFootprint(QPainter &painter, const QRect &footprint, int quarterTurns);

} // namespace tavrin
