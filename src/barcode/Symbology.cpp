/*
 * Gives each barcode type its user-facing name and sorts types into linear and two-dimensional,
 * with or without a human-readable line, and with or without GS1 input. isLinear lists the five
 * grid types and treats every other type as linear, so a type added later counts as linear unless
 * it is listed. hasHumanReadableText follows isLinear directly.
 */
#include "barcode/Symbology.h"

namespace tavrin {

QString symbologyName(Symbology type)
{
    switch (type) {
    case Symbology::Code39: return QStringLiteral("Code 39");
    case Symbology::Code128: return QStringLiteral("Code 128");
    case Symbology::Gs1_128: return QStringLiteral("GS1-128");
    case Symbology::Ean13: return QStringLiteral("EAN-13");
    case Symbology::Ean8: return QStringLiteral("EAN-8");
    case Symbology::UpcA: return QStringLiteral("UPC-A");
    case Symbology::QrCode: return QStringLiteral("QR Code");
    case Symbology::DataMatrix: return QStringLiteral("Data Matrix");
    case Symbology::Pdf417: return QStringLiteral("PDF417");
    case Symbology::Itf14: return QStringLiteral("ITF-14");
    case Symbology::Interleaved2of5: return QStringLiteral("Interleaved 2 of 5");
    case Symbology::UpcE: return QStringLiteral("UPC-E");
    case Symbology::Codabar: return QStringLiteral("Codabar");
    case Symbology::Code93: return QStringLiteral("Code 93");
    case Symbology::Gs1DataMatrix: return QStringLiteral("GS1 DataMatrix");
    case Symbology::Gs1QrCode: return QStringLiteral("GS1 QR Code");
    }
    // This is reached only for a value outside the listed enumerators, and yields an empty name.
    return {};
}

bool isLinear(Symbology type)
{
    switch (type) {
    case Symbology::QrCode:
    case Symbology::DataMatrix:
    case Symbology::Pdf417:
    case Symbology::Gs1DataMatrix:
    case Symbology::Gs1QrCode:
        return false;
    // Any type not listed above counts as linear, so it also gets a text line through
    // hasHumanReadableText.
    default:
        return true;
    }
}

bool hasHumanReadableText(Symbology type) { return isLinear(type); }

bool isGs1(Symbology type)
{
    return type == Symbology::Gs1_128 || type == Symbology::Gs1DataMatrix || type == Symbology::Gs1QrCode;
}

} // namespace tavrin
