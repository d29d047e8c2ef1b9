/*
 * Turns elements a quarter turn at a time. drawnImage renders a box as its background with its
 * picture at the corner, and rotatePicture puts that rendering, turned, into another element.
 * redrawInTurn draws an element upright and then turns it clockwise once for each quarter of its
 * rotation. rotateSelectedObject turns a text in place, but it moves a barcode or picture box to a
 * free element of its range and hides the old one.
 */
#include "label/ElementRotation.h"

#include "label/ObjectLook.h"

#include <QPainter>

namespace tavrin {

Result<QImage> drawnImage(const LabelElement &element, const PixelScale &scale)
{
    const int w = scale.wholePixels(element.record.oWidth);
    const int h = scale.wholePixels(element.record.oHeight);
    if (w > kMaxBoxPixels || h > kMaxBoxPixels)
        return Error{QStringLiteral("The object is too large to turn: %1 x %2 pixels, at most %3 x %3.")
                         .arg(w)
                         .arg(h)
                         .arg(kMaxBoxPixels)};
    if (w <= 0 || h <= 0)
        return QImage();
    // RGB32 has no alpha, so the fill covers every pixel, and a picture larger than the box is cut
    // off at its edges.
    QImage shown(w, h, QImage::Format_RGB32);
    shown.fill(colourFromValue(element.record.oBackC));
    if (!element.picture.isNull()) {
        QPainter painter(&shown);
        painter.drawImage(0, 0, element.picture);
    }
    return shown;
}

Status rotatePicture(const LabelElement &source, LabelElement &target, Turn turn, const PixelScale &scale)
{
    const Result<QImage> shown = drawnImage(source, scale);
    if (!shown)
        return shown.error();
    const Result<QImage> turned = turnImage(*shown, turn);
    if (!turned)
        return turned.error();

    // The size is read back from the turned image: a 200 x 80 pixel box gives a target of 80 x 200
    // pixels, converted to units.
    target.record.oWidth = scale.toUnits(turned->width());
    target.record.oHeight = scale.toUnits(turned->height());
    target.picture = *turned;
    target.barcode = source.barcode;
    target.symbol = source.symbol; // painted turned by the record's rotation
    target.text = source.text;
    if (target.barcode)
        target.barcode->quarterTurns = (target.barcode->quarterTurns + (turn == Turn::Clockwise ? 1 : 3)) % 4;
    return {};
}

Status redrawInTurn(LabelElement &element, const PixelScale &scale, const std::function<Status(LabelElement &)> &drawUpright)
{
    // The count is brought into 0..3 even when it is negative: a rotation of -1 gives 3 turns, and
    // 5 gives 1.
    const int turns = ((element.record.oRotation % 4) + 4) % 4;
    const bool sideways = turns % 2 == 1;
    if (sideways)
        std::swap(element.record.oWidth, element.record.oHeight);
    if (Status drawn = drawUpright(element); !drawn) {
        if (sideways)
            std::swap(element.record.oWidth, element.record.oHeight);
        return drawn;
    }
    for (int i = 0; i < turns; ++i) {
        // Each pass copies the element first, because rotatePicture reads its source while it
        // writes its target, and here both are the same element.
        const LabelElement upright = element;
        if (Status turned = RotatePictureCW(upright, element, scale); !turned)
            return turned;
    }
    return {};
}

void turnText(LabelElement &text, Turn turn)
{
    LabelObjectRecord &r = text.record;
    r.oRotation = turnedRotationCount(r.oRotation, turn);
    std::swap(r.oWidth, r.oHeight);
}

Result<ElementRef> rotateSelectedObject(ElementPools &pools, ElementRef selected, Turn turn, const PixelScale &scale)
{
    if (selected.kind != PoolKind::BarCode && selected.kind != PoolKind::Picture && selected.kind != PoolKind::Text)
        return selected;
    ElementPool &pool = pools.pool(selected.kind);
    if (!pool.contains(selected.index) || !pool.at(selected.index).visible)
        return selected;
    if (selected.kind == PoolKind::Text) {
        turnText(pool.at(selected.index), turn);
        return selected;
    }

    const PoolRange range = selected.kind == PoolKind::BarCode ? Pools::BarCodes : Pools::Pictures;
    const std::optional<int> free = pool.findFreeIndex(range);
    if (!free)
        return Error{QStringLiteral("All %1 elements of %2 are in use: the object cannot be turned.")
                         .arg(range.last - range.first + 1)
                         .arg(pool.name())};

    const ElementRef next{selected.kind, *free};
    const LabelElement &old = pool.at(selected.index);
    // The work is done on a copy, so the pool does not change until the turn has succeeded.
    LabelElement turned = pool.at(next.index);
    if (Status ok = rotatePicture(old, turned, turn, scale); !ok)
        return ok.error();

    turned.visible = true;
    if (selected.kind == PoolKind::Picture)
        turned.record.oBorder = 0;
    turned.record.oRotation = turnedRotationCount(old.record.oRotation, turn);
    turned.record.oHumanRead = old.record.oHumanRead;
    turned.record.oValue = old.record.oValue;
    turned.record.oReserved = old.record.oReserved; // the barcode's type and options
    turned.record.oLeft = old.record.oLeft;
    turned.record.oTop = old.record.oTop;

    // The free index is never the selected one, because the selected element is visible, so
    // writing the new element cannot overwrite the old one before it is hidden.
    pool.at(next.index) = std::move(turned);
    pool.at(selected.index).visible = false;
    pools.bringToFront(next);
    return next;
}

} // namespace tavrin
