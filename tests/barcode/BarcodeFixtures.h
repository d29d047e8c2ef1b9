#pragma once

#include "label/BarCode39.h"
#include "barcode/PixelScale.h"
#include "label/ElementPools.h"

#include <QImage>

namespace tavrin::test {

// The test screen: 96 dpi, label in millimetres.
inline const PixelScale kScreen{ScaleMode::Millimetres, 96.0};

// A visible barcode element whose box is the given number of pixels high.
inline LabelElement barcodeElement(int heightPx, quint32 backColour = kColourWhite)
{
    LabelElement e;
    e.visible = true;
    e.record.oName = Pools::BarCodeName;
    e.record.oHeight = kScreen.toUnits(heightPx);
    e.record.oWidth = kScreen.toUnits(1);
    e.record.oBackC = backColour;
    return e;
}

// Reads `count` modules of `moduleWidth` pixels from row y, starting at x0:
// '1' where every pixel of the module is black, '0' where every pixel is white,
// 'b' where every pixel has the given background colour, '?' otherwise (a
// module that is not a whole number of pixels shows up as '?').
inline QByteArray readModules(const QImage &image, int y, int x0, int moduleWidth, int count,
                              QRgb background = qRgb(255, 255, 255))
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const QRgb first = image.pixel(x0 + i * moduleWidth, y);
        bool same = true;
        for (int k = 1; k < moduleWidth; ++k)
            same = same && image.pixel(x0 + i * moduleWidth + k, y) == first;
        char c = '?';
        if (same && first == qRgb(0, 0, 0))
            c = '1';
        else if (same && first == qRgb(255, 255, 255))
            c = '0';
        else if (same && first == background)
            c = 'b';
        out.append(c);
    }
    return out;
}

// The number of rows from the top in which column x is black.
inline int blackRowsFromTop(const QImage &image, int x)
{
    int y = 0;
    while (y < image.height() && image.pixel(x, y) == qRgb(0, 0, 0))
        ++y;
    return y;
}

} // namespace tavrin::test
