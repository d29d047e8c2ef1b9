#pragma once

#include "barcode/EncodedSymbol.h"
#include "barcode/ModuleSizing.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSizeF>

class QPainter;

namespace tavrin {

// How a symbol is painted.
struct SymbolLook {
    QColor dark = Qt::black;  // bars and dark modules
    QColor light = Qt::white; // spaces, light modules, and the quiet zones as far as they lie in the box
    QColor background;        // the rest of the box; an invalid colour leaves it as it is
    // Write the human-readable line (only types that have one: the linear ones).
    bool humanReadable = false;
    QFont font;               // the line's font; its point size is kept at any resolution
    QColor textColour = Qt::black;
    // The printer's bar width adjustment: dots added to every dark run (and
    // taken from the light one after it), -2 to +2.
    int barWidthAdjustment = 0;
};

// Where a symbol lands in a box, in device dots.
//
// The module width is choice.xDimensionMm rounded to whole dots (at least one);
// with no X-dimension it is the largest whole number of dots, within the
// type's limits at this resolution (moduleLimits), with which the symbol, its
// quiet zones and its human-readable line fit the box (width, and height for
// two-dimensional symbols). When none does, the module is the smallest one
// and noModuleFits tells. The symbol with its quiet zones and its text line
// is centred in the box when it fits, otherwise the symbol alone is centred,
// and its quiet zones run past the box: quietZoneFits tells whether they stay
// within an area. A symbol wider or higher than its box is painted whole,
// past the box's edges, never cut: fitsBox tells.
//
// Linear symbols: the bars run from the box's top down to the text band, which
// is 1.5 line heights of the look's font when the line is written (and for
// Code 39 of labels stored before types could be chosen, always); the line's
// top lies a quarter line height below the bars; long bars (EAN/UPC guards)
// reach half an ascent into the line.
struct SymbolLayout {
    int moduleDots = 0;
    QRect box;        // the box, its edges rounded to whole dots
    QRect symbol;     // all modules, first to last column; linear: the bars' height
    QRect quietZone;  // the symbol and its quiet zones (linear: left and right only)
    bool textWritten = false;
    int textTop = 0;
    int longBarBottom = 0; // one past the last row of long bars
    // Where the human-readable line is written: every piece whole, from the
    // line's top to the box's bottom; empty when no line is written. It may
    // reach past a box too narrow for it.
    QRect textArea;
    // The symbol with its quiet zones and its text line at this module width
    // (linear symbols: its width only, the height being 0).
    QSize neededDots;
    // Automatic module width only: no width within the type's limits fits.
    bool noModuleFits = false;
    int barWidthAdjustment = 0; // the look's: dots added to every dark run

    bool fitsBox() const { return box.contains(symbol); }
    bool quietZoneFits(const QRect &area) const { return area.contains(quietZone, false); }
    bool quietZoneFitsBox() const { return quietZoneFits(box); }
};

// Lays a symbol out in a box given in device dots at `dpi` dots per inch.
SymbolLayout layoutSymbol(const EncodedSymbol &symbol, const QRectF &deviceBox, double dpi, const SymbolLook &look);

// The natural size of a symbol at an X-dimension on a device of `dpi`: the
// module width in whole dots, and the symbol without and with its quiet zones
// in dots and in millimetres (of those whole dots). Linear symbols take the
// height of their box: their heights are 0 here.
struct SymbolSize {
    int moduleDots = 0;
    QSize symbolDots;
    QSize withQuietZoneDots;
    QSizeF symbolMm;
    QSizeF withQuietZoneMm;
};
SymbolSize naturalSize(const EncodedSymbol &symbol, double xDimensionMm, double dpi);

// Paints a symbol into a box as layoutSymbol lays it out. The painter's
// coordinates must be device dots at `dpi` (any turn by quarter turns about a
// whole-dot point keeps them so): every module is then a whole number of dots
// without anti-aliasing. The human-readable line is drawn as text
// (QPainter::drawText), so PDF output keeps it as text; it is clipped to the
// box and its own area (textArea), so that no digit is cut in half. An empty symbol paints only the background.
void paintSymbol(QPainter &painter, const QRectF &deviceBox, double dpi, const EncodedSymbol &symbol,
                 const SymbolLook &look);

// Paints a symbol turned by clockwise quarter turns into its footprint on the
// device (the box as it stands after turning), turning about whole-dot
// corners so that the modules stay whole dots.
void paintSymbolTurned(QPainter &painter, const QRect &footprint, int quarterTurns, double dpi,
                       const EncodedSymbol &symbol, const SymbolLook &look);

} // namespace tavrin
