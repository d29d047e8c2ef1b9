#pragma once

#include <QString>

namespace tavrin {

// The barcode types a barcode object can carry. Code 39 is drawn by Tavrin's
// own encoder; the others are encoded by libzint.
enum class Symbology {
    Code39,
    Code128,    // automatic choice of subsets A, B and C
    Gs1_128,    // GS1 application identifiers in brackets: "[01]09501101530003[10]AB12"
    Ean13,
    Ean8,
    UpcA,
    QrCode,
    DataMatrix, // ECC 200, square sizes
    Pdf417,
};

// Every type, in the order a type list shows them.
inline constexpr Symbology kAllSymbologies[] = {
    Symbology::Code39, Symbology::Code128, Symbology::Gs1_128, Symbology::Ean13, Symbology::Ean8,
    Symbology::UpcA,   Symbology::QrCode,  Symbology::DataMatrix, Symbology::Pdf417,
};

// The name shown to users: "Code 39", "Code 128", "GS1-128", "EAN-13",
// "EAN-8", "UPC-A", "QR Code", "Data Matrix", "PDF417".
QString symbologyName(Symbology type);

// One row of bars that take the box's height (Code 39, Code 128, GS1-128,
// EAN/UPC); the others are two-dimensional grids of modules.
bool isLinear(Symbology type);

// Whether the type has a human-readable text line (the linear types).
bool hasHumanReadableText(Symbology type);

} // namespace tavrin
