/*
 * Turns 32-bit images a quarter turn pixel by pixel, and keeps the stored count of clockwise turns
 * in step with such turns.
 */
#include "barcode/Rotation.h"

namespace tavrin {

Result<QImage> turnImage(const QImage &image, Turn turn)
{
    if (image.isNull())
        return QImage();
    if (image.depth() != 32)
        return Error{QStringLiteral("Invalid number of bits per pixel: %1").arg(image.depth())};

    const int w = image.width();
    const int h = image.height();
    // Width and height swap; the resolutions swap below as well, so the picture keeps its physical
    // size.
    QImage out(h, w, image.format());
    if (out.isNull())
        return Error{QStringLiteral("Not enough memory to turn a picture of %1 x %2 pixels.").arg(w).arg(h)};
    out.setDotsPerMeterX(image.dotsPerMeterY());
    out.setDotsPerMeterY(image.dotsPerMeterX());

    // The stride is counted in pixels, not bytes, so one step of stride moves one row down in the
    // output.
    const qsizetype stride = out.bytesPerLine() / qsizetype(sizeof(quint32));
    quint32 *dst = reinterpret_cast<quint32 *>(out.bits());
    for (int y = 0; y < h; ++y) {
        const quint32 *src = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        if (turn == Turn::Clockwise) {
            // Clockwise, source row y becomes output column H - 1 - y, and source x becomes the
            // output row.
            quint32 *column = dst + (h - 1 - y);
            for (int x = 0; x < w; ++x)
                column[x * stride] = src[x];
        } else {
            quint32 *column = dst + y;
            for (int x = 0; x < w; ++x)
                column[(w - 1 - x) * stride] = src[x];
        }
    }
    return out;
}

int turnedRotationCount(int count, Turn turn)
{
    if (turn == Turn::Clockwise)
        return count < 3 ? count + 1 : 0;
    return count > 0 ? count - 1 : 3;
}

} // namespace tavrin
