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
    }
    return {};
}

bool isLinear(Symbology type)
{
    switch (type) {
    case Symbology::QrCode:
    case Symbology::DataMatrix:
    case Symbology::Pdf417:
        return false;
    default:
        return true;
    }
}

bool hasHumanReadableText(Symbology type) { return isLinear(type); }

} // namespace tavrin
