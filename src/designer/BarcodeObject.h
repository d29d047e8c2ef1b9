#pragma once

#include "barcode/PixelScale.h"
#include "barcode/SymbolChoice.h"
#include "core/Result.h"
#include "label/BarCode39.h"
#include "label/ElementPools.h"

namespace tavrin {

// A barcode object of the design surface drawn as its type: what the barcode
// tool and the property panel's barcode frame do to it.

// Draws a barcode object anew: its value and its type with options (kept in
// oReserved, so that saving keeps them) become the given ones.
//
// A Code 39 of a label stored before types could be chosen is drawn as Tavrin
// always drew it (DrawBarcode39). Every other choice is encoded and painted by
// the symbol painter: the object's height stays, and its box is fitted to the
// symbol with its quiet zones and its human-readable line: linear symbols
// take that width; two-dimensional ones that width and height. The module
// width is the choice's X-dimension, or with
// none, whole screen pixels following the box's height (linear types: one
// pixel per 40 of height, as Code 39 always did; the others: as many as let
// the module rows fill the height).
//
// A value the type cannot encode is an error naming the fault; the object
// then shows no bars at all (an empty box), never a wrong symbol. An empty
// value of an old Code 39 changes nothing, as it always did.
Status drawBarcodeObject(LabelElement &element, const SymbolChoice &choice, const QString &value,
                         const Code39TextLine &line, bool humanReadable, const PixelScale &scale);

// The stored type and options of a barcode object: its oReserved, or the old
// Code 39 when it holds none. A text a newer version wrote is an error.
Result<SymbolChoice> barcodeChoiceOf(const LabelObjectRecord &record);

// Why the object's stored value cannot be drawn as its type; empty when it can.
QString barcodeProblem(const LabelObjectRecord &record);

// The options the barcode frame shows for a type.
struct BarcodeOptionSet {
    bool checkCharacter = false;  // Code 39
    bool errorCorrection = false; // QR Code
    bool xDimension = true;       // every type
};
BarcodeOptionSet optionsOf(Symbology type);

// The X-dimension typed in the label's unit, as millimetres; a blank text is
// 0 (automatic). Anything else that is no width within the limits is an error.
Result<double> readXDimension(const QString &text, ScaleMode unit);
// Millimetres shown in the label's unit; 0 (automatic) as a blank text.
QString xDimensionText(double millimetres, ScaleMode unit);

// What a typed X-dimension prints as on a printer of `dpi`: "prints as
// 0.250 mm (2 dots at 203 dpi)", in the label's unit, and when the whole dots
// differ from it by more than kNoticeableRounding, how much larger or
// smaller the symbol prints. Empty for an automatic width.
struct PrintedModule {
    QString text;
    bool warning = false;
};
PrintedModule printedModule(double xDimensionMm, ScaleMode unit, double dpi);

} // namespace tavrin
