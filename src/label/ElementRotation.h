#pragma once

#include "barcode/PixelScale.h"
#include "barcode/Rotation.h"
#include "core/Result.h"
#include "label/ElementPools.h"

#include <functional>

namespace tavrin {

// What an element's box shows, as a 32-bit image of the box's size in pixels:
// its background colour with its picture at the top-left corner. A box of no
// width or height gives a null image; one larger than kMaxBoxPixels an error.
Result<QImage> drawnImage(const LabelElement &element, const PixelScale &scale);

// Turns what the source box shows into the target: the target gets the turned
// image as its picture and the turned size (the source's height becomes its
// width). A drawn barcode keeps its description, with the turn counted. On an
// error the target is unchanged.
Status rotatePicture(const LabelElement &source, LabelElement &target, Turn turn, const PixelScale &scale);
inline Status RotatePictureCW(const LabelElement &source, LabelElement &target, const PixelScale &scale)
{
    return rotatePicture(source, target, Turn::Clockwise, scale);
}
inline Status RotatePictureCCW(const LabelElement &source, LabelElement &target, const PixelScale &scale)
{
    return rotatePicture(source, target, Turn::CounterClockwise, scale);
}

// Draws a turned element anew where it is: `drawUpright` draws it unturned
// into its box stood upright (the turned height is then the width and the
// other way round), and the drawing is turned back by the element's quarter
// turns, so that the element keeps its turn and its turned box. When the
// drawing fails the box is put back as it was.
Status redrawInTurn(LabelElement &element, const PixelScale &scale, const std::function<Status(LabelElement &)> &drawUpright);

// A text turns where it is, a quarter turn: its letters are painted turned
// (TextTurn), its rotation count is counted on and its box turns about its
// top-left corner (width and height swap).
void turnText(LabelElement &text, Turn turn);

// The "Rotate CW" / "Rotate CCW" tools on the selected object. A visible
// text turns in place (turnText). A visible
// barcode or picture box moves, turned, to the first free element of its range
// (a picture box without border); the new element takes the object's rotation
// count (counted on), human-readable flag, stored value, barcode type and
// options, left and top, and the
// next front stacking key; it keeps its own colours, font and bound field. The
// old element is hidden. Gives the element that is now the selected object:
// the same one when the selection is of another kind or not visible. A full
// range or a failed turn is an error, and then nothing has changed.
Result<ElementRef> rotateSelectedObject(ElementPools &pools, ElementRef selected, Turn turn, const PixelScale &scale);

} // namespace tavrin
