#pragma once

#include "barcode/EncodedSymbol.h"
#include "barcode/SymbolChoice.h"
#include "core/Result.h"

namespace tavrin {

// The libzint side of encodeSymbol (every type but Code 39): the module rows
// from libzint's module matrix, the quiet zones, the long bars and the
// human-readable pieces from its vector layout.
Result<EncodedSymbol> encodeWithZint(const SymbolChoice &choice, const QString &value);

} // namespace tavrin
