#pragma once

#include "core/Result.h"
#include "core/Units.h"
#include "label/ElementPools.h"

#include <QRectF>

namespace tavrin {

// Whether every barcode of a laid-out label prints whole on a device of
// `dpi` dots per inch. It does not when
// - its module width is automatic and no whole number of dots within the
//   type's limits lets the symbol with its quiet zones and text line fit its
//   box: the error says how large the box must be;
// - its bars, at the module width printed, or its human-readable line run
//   past the label's edge (`label`, in surface coordinates of `unit`): the
//   symbol would be cut.
// The first such barcode is the error.
Status checkBarcodesFit(const ElementPools &pools, const QRectF &label, ScaleMode unit, double dpi);

} // namespace tavrin
