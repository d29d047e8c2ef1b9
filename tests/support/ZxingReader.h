#pragma once

#include <QImage>
#include <QStringList>

namespace tavrin::test {

// The symbols zxing-cpp reads in an image, each as "FORMAT:text" in zxing's
// names ("Code128:Lot-42", "EAN-13:9501101530003", "QRCode:...",
// "DataMatrix:..."); EAN/UPC add-ons are read with their symbol and follow
// its digits after a blank; Codabar keeps its start and stop characters.
// Text as the symbol's ECI or character set gives it. GS1 data (led by
// FNC1) is marked "Code128 GS1:", "QRCode GS1:", "DataMatrix GS1:", its
// element strings as encoded, variable-length ones ended by GS (0x1d).
QStringList readWithZxing(const QImage &image);

} // namespace tavrin::test
