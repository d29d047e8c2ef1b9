#include "ZxingReader.h"

// Results as UTF-8 text (std::string) rather than wide strings.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace tavrin::test {

QStringList readWithZxing(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    hints.setReturnCodabarStartEnd(true);
    QStringList found;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        // The symbology identifiers of GS1 data: Code 128, QR Code and Data Matrix led by FNC1.
        const std::string id = result.symbologyIdentifier();
        const bool gs1 = id == "]C1" || id == "]Q3" || id == "]d2";
        found << QStringLiteral("%1%2:%3")
                     .arg(QLatin1String(ZXing::ToString(result.format())), gs1 ? QStringLiteral(" GS1") : QString(),
                          QString::fromStdString(result.text()));
    }
    return found;
}

} // namespace tavrin::test
