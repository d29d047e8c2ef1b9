#pragma once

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
