#pragma once

#include <QString>

namespace tavrin {

// The barcode types a barcode object can carry. Code 39 is drawn by Tavrin's
// own encoder; the others are encoded by libzint.
enum class Symbology {
    Code39,
    Code128,    // automatic choice of subsets A, B and C
    Gs1_128,    // GS1 application identifiers in brackets: "[01]09501101530003[10]AB12"
    Ean13,      // with a 2- or 5-digit add-on after a "+": "950110153000+12"
    Ean8,
    UpcA,       // add-ons as EAN-13
    QrCode,
    DataMatrix, // ECC 200, square sizes
    Pdf417,
    Itf14,      // 13 digits, or 14 with the check digit
    Interleaved2of5, // digits; an odd count gets a leading zero
    UpcE,       // 7 digits (number system 0 or 1), or 8 with the check digit
    Codabar,    // begins and ends with one of A, B, C, D
    Code93,
    Gs1DataMatrix, // GS1 application identifiers in brackets, as GS1-128
    Gs1QrCode,     // the same
};

// Every type, in the order a type list shows them.
inline constexpr Symbology kAllSymbologies[] = {
    Symbology::Code39,     Symbology::Code93, Symbology::Code128,   Symbology::Gs1_128,
    Symbology::Ean13,      Symbology::Ean8,   Symbology::UpcA,      Symbology::UpcE,
    Symbology::Itf14,      Symbology::Interleaved2of5, Symbology::Codabar, Symbology::QrCode,
    Symbology::Gs1QrCode,  Symbology::DataMatrix, Symbology::Gs1DataMatrix, Symbology::Pdf417,
};

// The name shown to users: "Code 39", "Code 128", "GS1-128", "EAN-13",
// "EAN-8", "UPC-A", "QR Code", "Data Matrix", "PDF417", "ITF-14",
// "Interleaved 2 of 5", "UPC-E", "Codabar", "Code 93", "GS1 DataMatrix",
// "GS1 QR Code".
QString symbologyName(Symbology type);

// One row of bars that take the box's height (Code 39, Code 93, Code 128,
// GS1-128, EAN/UPC, ITF-14, Interleaved 2 of 5, Codabar); the others are
// two-dimensional grids of modules.
bool isLinear(Symbology type);

// GS1 data: application identifiers in brackets or parentheses.
bool isGs1(Symbology type);

// Whether the type has a human-readable text line (the linear types).
bool hasHumanReadableText(Symbology type);

} // namespace tavrin
