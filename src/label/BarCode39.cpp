/*
 * Draws a Code 39 symbol into a label element. DrawBarcode39 encodes the text at a size taken from
 * the element's height in whole pixels, checks the limits, and measures the text line in the
 * element's font at the scale's dpi. It then writes the width and text settings back into the
 * record and stores the drawing, plus a screen bitmap when asked. screenImage makes images whose
 * dots per metre match a dpi, so fonts given in points measure and paint at their size.
 */
#include "label/BarCode39.h"

#include "label/ObjectLook.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrin {

namespace {

constexpr double kMetresPerInch = 0.0254;

// The width comes as qint64, so a very wide symbol is compared without overflowing int; the height
// is checked first.
Status checkSize(qint64 width, int height)
{
    if (height < 1 || height > kMaxBoxPixels)
        return Error{QStringLiteral("The barcode box must be 1 to %1 pixels high, not %2.").arg(kMaxBoxPixels).arg(height)};
    if (width > kMaxBoxPixels)
        return Error{QStringLiteral("The barcode is %1 pixels wide; a barcode box holds at most %2.")
                         .arg(width)
                         .arg(kMaxBoxPixels)};
    return {};
}

} // namespace

void applyTextLine(LabelObjectRecord &record, const Code39TextLine &line)
{
    record.oTextFont = line.fontName;
    record.oTextSize = line.fontSize;
    record.oTextBold = line.bold;
    record.oTextItalic = line.italic;
    record.oForeC = line.colour;
}

// Example: 96 dpi / 0.0254 = 3779.53, rounded to 3780 dots per metre on both axes.
QImage screenImage(const QSize &size, double dpi)
{
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dpi / kMetresPerInch);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

Status DrawBarcode39(const QString &text, LabelElement &box, const Code39TextLine &line, bool humanReadable,
                     const PixelScale &scale, BarcodeBitmap bitmap)
{
    // Returning before anything is cleared leaves an element with empty text exactly as it was.
    if (text.isEmpty())
        return {};
    LabelObjectRecord &record = box.record;
    // Picture and drawing are cleared before the checks, so a size error leaves the element with
    // neither, while the record's width and text settings stay as they were.
    box.picture = QImage();
    box.barcode.reset();

    Code39Drawing d;
    d.height = scale.wholePixels(record.oHeight);
    d.symbol = code39::encode(text, d.height);
    if (Status fits = checkSize(d.width(), d.height); !fits)
        return fits;

    // A 1×1 image at scale.dpi is the paint device, so the font is measured at the label's
    // resolution, not the screen's.
    const QImage measuringDevice = screenImage(QSize(1, 1), scale.dpi);
    // Measured before applyTextLine, so the sizes come from the font the element had on entry.
    const QFontMetrics metrics(objectFont(record), &measuringDevice);
    d.textHeight = metrics.height();
    d.textWidth = metrics.horizontalAdvance(d.symbol.text);

    record.oWidth = scale.toUnits(double(d.width()));
    if (humanReadable)
        applyTextLine(record, line);
    record.oHumanRead = humanReadable ? 1 : 0;

    // Read after applyTextLine, so with humanReadable the text colour and font are the line's.
    d.background = colourFromValue(record.oBackC);
    d.humanReadable = humanReadable;
    d.font = objectFont(record);
    d.textColour = colourFromValue(record.oForeC);

    if (bitmap == BarcodeBitmap::Screen) {
        // checkSize has already limited the width to kMaxBoxPixels, so int() receives a value no
        // larger than that limit.
        QImage image = screenImage(QSize(int(d.width()), d.height), scale.dpi);
        QPainter painter(&image);
        paintCode39(painter, image.rect(), d);
        painter.end();
        box.picture = image;
    }
    box.barcode = d;
    return {};
}

} // namespace tavrin
