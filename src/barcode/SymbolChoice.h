#pragma once

#include "barcode/Symbology.h"
#include "core/Result.h"

namespace tavrin {

// QR Code error-correction levels: about 7, 15, 25 and 30 per cent of the
// symbol may be damaged and still read.
enum class QrErrorCorrection { L, M, Q, H };

// The barcode type of a barcode object and its options. Whether the
// human-readable line is written is not part of it: that switch is stored on
// its own (oHumanRead) and passed to the painter with the colours and font.
//
// Stored as a short text (see toText) in the spare column of the object's row.
// An object stored before types could be chosen has no such text; it reads as
// fromText("") = storedBeforeTypes(): Code 39 as it always was drawn.
struct SymbolChoice {
    Symbology symbology = Symbology::Code39;

    // Code 39: append the modulo-43 check character.
    bool checkCharacter = false;
    // Code 39: characters that Code 39 cannot encode are left out of the bars
    // (the text line still shows them) instead of refusing the value. Only
    // labels stored before types could be chosen work this way, so that they
    // print as they always did; a new Code 39 object refuses such a value.
    bool skipUnencodable = false;

    // QR Code error-correction level.
    QrErrorCorrection qrLevel = QrErrorCorrection::M;

    // The module width (X-dimension) in millimetres; 0 chooses the largest
    // whole number of device dots with which the symbol fills its box.
    double xDimensionMm = 0;

    // An empty value prints the label without this barcode. Without it an
    // empty value is an error wherever the label is printed, so that a label
    // never leaves the printer silently lacking its barcode.
    bool mayBeEmpty = false;

    // Code 39 as a label stored before types could be chosen draws it.
    static SymbolChoice storedBeforeTypes();

    // The stored form: the type name, then options separated by ";":
    //   code39 | code128 | gs1-128 | ean13 | ean8 | upca | qr | datamatrix | pdf417
    //   | itf14 | i2of5 | upce | codabar | code93 | gs1-datamatrix | gs1-qr
    //   "check"      Code 39 check character
    //   "skip"       Code 39 skips characters it cannot encode
    //   "ec=L|M|Q|H" QR Code and GS1 QR Code error correction (M when not given)
    //   "x=0.33"     X-dimension in millimetres, '.' as decimal point (automatic when not given)
    //   "empty"      the value may be empty (any type)
    // for example "qr;ec=H;x=0.5" or "code39;check". Options at their defaults
    // are left out, and storedBeforeTypes() is the empty text, so an old label
    // saved again stores nothing new.
    QString toText() const;

    // Reads the stored form, ignoring case and surrounding blanks. An empty
    // text is storedBeforeTypes(). An unknown type or option, an option that
    // does not belong to the type, or a bad value is an error naming it, so
    // that a label written by a newer version is not printed wrongly.
    static Result<SymbolChoice> fromText(const QString &text);

    bool operator==(const SymbolChoice &) const = default;
};

// QR Code and GS1 QR Code have a choice of error-correction level.
bool hasErrorCorrectionLevel(Symbology type);

// The X-dimension limits fromText accepts, in millimetres.
constexpr double kMinXDimensionMm = 0.05;
constexpr double kMaxXDimensionMm = 25.4;

} // namespace tavrin
