#pragma once

#include "barcode/SymbolPainter.h"
#include "core/Units.h"
#include "label/ElementPools.h"

#include <QRectF>
#include <QStringList>
#include <optional>

namespace tavrin {

// The light margin a reader needs around a barcode object's bars (Code 39:
// ten modules on each side; the other types as their encoder gives them), in
// the coordinates of the object's own position, turned with the object. Linear
// symbols have it left and right of the bars, as high as the bars; the
// two-dimensional ones all around. Nothing for an object without bars (no
// value, or a value its type cannot encode).
std::optional<QRectF> quietZoneArea(const LabelElement &element, ScaleMode unit);

// A barcode object of a chosen type as a device of `dpi` prints it: its
// layout in device dots, and where its bars, its quiet zone and its
// human-readable line lie in surface coordinates of the label's unit, turned
// with the object. Nothing for an object without such a symbol.
struct PlacedSymbol {
    SymbolLayout layout;
    QRectF bars;
    QRectF quietZone;
    QRectF text; // empty without a line
};
std::optional<PlacedSymbol> placedSymbol(const LabelElement &element, ScaleMode unit, double dpi);

// Whether a barcode object's quiet zone stays clear: on the label, and under
// no other object.
struct QuietZoneCheck {
    QRectF area;
    bool pastEdge = false;
    QStringList underObjects; // "Text1.3", as the panel names objects

    bool clear() const { return !pastEdge && underObjects.isEmpty(); }
    // Why the zone is not clear, for a tool tip; empty when it is.
    QString reason() const;
};

// Checks the barcode element `barcode` against the label (its rectangle in
// the coordinates of the objects' positions) and the other visible objects. Nothing when the
// element has no bars.
std::optional<QuietZoneCheck> checkQuietZone(const ElementPools &pools, ElementRef barcode, const QRectF &label,
                                             ScaleMode unit);

} // namespace tavrin
