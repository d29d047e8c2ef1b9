#pragma once

#include "barcode/Code39.h"

#include <QColor>
#include <QFont>

class QPainter;
class QRect;

namespace tavrin {

// A drawn barcode as laid out in screen pixels: all that is needed to paint it
// again, on the screen or on a printer of any resolution.
struct Code39Drawing {
    code39::Symbol symbol;
    // H: the box's height in pixels.
    int height = 0;
    // TH and TW: the text line measured in the font the box carried when it
    // was drawn (which is not necessarily the font the line is written in).
    int textHeight = 0;
    int textWidth = 0;
    // The box's background: it shows under the text band and in the last module.
    QColor background;
    // Whether the text line is written, in which font and colour.
    bool humanReadable = false;
    QFont font;
    QColor textColour;
    // Clockwise quarter turns applied to the element's picture since it was drawn.
    int quarterTurns = 0;

    qint64 width() const { return symbol.width(); }
    // The bars run from the top down to H - 1.5 TH: the band below stays free
    // for the text line, also when no line is written.
    double barBottom() const { return height - 1.5 * textHeight; }
};

// Paints a drawing into a rectangle given in device pixels; the painter must
// have no transformation. The rectangle is the element's footprint as it
// stands, turned by the drawing's quarter turns. Every narrow module is the same
// whole number of device pixels: as many as fit the rectangle's (unturned)
// width, at least 1, so that a rectangle exactly as wide as the drawing gives
// the drawing's own module width. The bar height and the text line scale with
// the rectangle's height; the text keeps its font, which the device resolves
// at its own resolution.
// `barWidthAdjustment` dots are added to every bar (see adjustedBarWidth).
void paintCode39(QPainter &painter, const QRect &target, const Code39Drawing &drawing, int barWidthAdjustment = 0);

} // namespace tavrin
