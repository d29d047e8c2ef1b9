#pragma once

#include "barcode/Code39Drawing.h"
#include "barcode/PixelScale.h"
#include "core/Result.h"
#include "label/ElementPools.h"

namespace tavrin {

// Font and colour of the text line under the bars.
struct Code39TextLine {
    QString fontName;
    double fontSize = 8.25;   // points
    bool bold = false;
    bool italic = false;
    quint32 colour = kColourWindowText;
};

// The object takes the line's font and colour (when its line is written).
void applyTextLine(LabelObjectRecord &record, const Code39TextLine &line);

// Draws the Code 39 symbol of a text into a barcode element at screen
// resolution and keeps it as the element's picture:
// - an empty text changes nothing;
// - the text is encoded in upper case; characters without a pattern are
//   skipped without a gap, but the text line shows them;
// - n follows from the element's height, the element's width is fitted to the
//   symbol: 13n per character, start and stop included, plus 2n;
// - the bars end 1.5 text heights above the bottom, the text height and width
//   being measured in the font the element carries on entry;
// - with humanReadable the text line is written centred under the bars in the
//   line's font and colour, which the element then takes; oHumanRead becomes 1
//   or 0.
// A symbol wider than kMaxBoxPixels, or an element whose height is not 1 to
// kMaxBoxPixels pixels, is an error; the element then has no picture, and its
// width and text line settings are unchanged.
// With BarcodeBitmap::None the element keeps only the drawing (what a printer
// paints at its own resolution) and gets no screen picture.
enum class BarcodeBitmap { Screen, None };
Status DrawBarcode39(const QString &text, LabelElement &box, const Code39TextLine &line, bool humanReadable,
                     const PixelScale &scale, BarcodeBitmap bitmap = BarcodeBitmap::Screen);

// A 32-bit image of the given size whose resolution is the given dots per inch,
// so that fonts given in points come out at their size.
QImage screenImage(const QSize &size, double dpi);

} // namespace tavrin
