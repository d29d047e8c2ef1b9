#pragma once

#include "barcode/EncodedSymbol.h"
#include "barcode/SymbolChoice.h"
#include "core/Result.h"

namespace tavrin {

// Encodes a value as the symbol the choice describes. The value is taken as it
// stands (callers trim bound values as they always did). Code 39 is drawn by
// Tavrin's own encoder, every other type by libzint.
//
// The value is refused, with a message naming the type and the fault, when:
// - it is empty (except for a Code 39 label stored before types could be
//   chosen, which gives an empty symbol that paints nothing, as before);
// - Code 39: it holds a "*" (the start and stop character), or a character
//   outside the Code 39 set unless choice.skipUnencodable; lower-case ASCII
//   letters are encoded and shown as capitals, any other character is taken
//   as it stands (with skipUnencodable, as labels stored before types could
//   be chosen: the value in capitals as Unicode writes them, as always);
// - Code 128: it holds a character outside ISO 8859-1;
// - GS1-128: the application identifiers are not in brackets ("[01]..." or
//   "(01)..."), are unknown, or their data has a wrong length, a bad character
//   or a wrong check digit;
// - EAN-13, EAN-8, UPC-A, UPC-E, ITF-14: it is not 12, 7, 11, 7, 13 digits,
//   or one more with the check digit, or the check digit given is wrong;
//   EAN-13 and UPC-A may end in an add-on of 2 or 5 digits after a "+";
// - Interleaved 2 of 5: it holds anything but digits;
// - Codabar: it does not begin and end with A, B, C or D, or holds a
//   character other than digits and - $ : / . +;
// - Code 93: a character outside ASCII;
// - GS1 DataMatrix, GS1 QR Code: as GS1-128;
// - QR Code, Data Matrix, PDF417: it does not fit the largest symbol. QR Code
//   and Data Matrix take any Unicode text, characters beyond ISO 8859-1 as
//   UTF-8 (ECI 26).
//
// Code 39 of a chosen type has wide elements three narrow modules wide;
// with skipUnencodable two, as labels always printed it.
//
// The symbol carries the module rows, the type's quiet zones, the
// human-readable line (Code 39: the value in capitals, without the check
// character; the others as libzint writes it, e.g. "(01)09501101530003" for
// GS1-128 and the check digit for EAN/UPC), and choice.xDimensionMm.
Result<EncodedSymbol> encodeSymbol(const SymbolChoice &choice, const QString &value);

} // namespace tavrin
