/*
 * Computes the upright layout box and the rotation about the box centre that puts the text onto
 * the label.
 */
#include "label/TextTurn.h"

namespace tavrin {

TextTurn TextTurn::of(const QRectF &box, int quarterTurns)
{
    // Any count is normalised: -1 gives 3 and 5 gives 1.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const QSizeF size = turns % 2 == 1 ? box.size().transposed() : box.size();
    const QPointF centre = box.center();
    TextTurn t;
    t.upright = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    t.toDevice.translate(centre.x(), centre.y());
    t.toDevice.rotate(90.0 * turns);
    t.toDevice.translate(-centre.x(), -centre.y());
    return t;
}

} // namespace tavrin
