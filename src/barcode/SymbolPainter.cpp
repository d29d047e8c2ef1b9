/*
 * Lays out and paints an encoded symbol in whole device dots. layoutSymbol picks the module width,
 * either from the X-dimension or as the largest one that fits the box (autoModuleDots). It then
 * centres the symbol across the box with its quiet zones and text span, and places it vertically
 * by the linear or the grid rules. paintSymbol paints from that layout in a fixed order:
 * background, light areas, dark runs, then text, so dark runs lie over light. Text widths are
 * measured on a 1×1 image set to the target resolution, so layout and painting agree on the text's
 * extent.
 */
#include "barcode/SymbolPainter.h"

#include "barcode/DeviceDots.h"
#include "barcode/QuarterTurn.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMargins>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr double kMmPerInch = 25.4;

// The font at `dpi` on a device that resolves points at its own resolution.
QFont fontAt(const QFont &font, double relativeSize, double dpi, const QPaintDevice &device)
{
    QFont f(font);
    // Point sizes are rescaled so the font keeps its point size at dpi. For example, 10 pt at 600
    // dpi on a device of logical DPI 96 becomes 62.5 pt, which that device draws as 83 dots, as 10
    // pt at 600 dpi should be. Pixel sizes get only relativeSize, rounded and at least 1. A font
    // with neither keeps its size.
    if (font.pointSizeF() > 0)
        f.setPointSizeF(font.pointSizeF() * relativeSize * dpi / device.logicalDpiY());
    else if (font.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * relativeSize))));
    return f;
}

// A device of the given resolution to measure text on.
QImage measuringDevice(double dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    // For example, 300 dpi gives 11811 dots per metre, so the image's logical DPI comes out at the
    // requested resolution.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

// The widths, in dots, of the human-readable pieces as they are written.
QList<double> textWidths(const EncodedSymbol &s, const SymbolLook &look, double dpi)
{
    QList<double> widths;
    const QImage device = measuringDevice(dpi);
    for (const TextPiece &piece : s.textPieces)
        widths << QFontMetricsF(fontAt(look.font, piece.relativeSize, dpi, device), &device).horizontalAdvance(piece.text);
    return widths;
}

// Where the text line runs at a module width of m dots, in dots from the
// symbol's first column: first and one past the last dot, whole dots around
// every piece. Empty without pieces.
std::pair<int, int> textSpan(const EncodedSymbol &s, int m, const QList<double> &widths)
{
    // The first piece replaces this start value, so the span stays {0, 0} only when there are no
    // widths.
    std::pair<int, int> span{0, 0};
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const TextPiece &piece = s.textPieces[i];
        // piece.x is in modules from the first column. For example, x 47.5 at m 3 with a centred
        // width of 40 starts at 102.5, so the span runs from 102 to 143.
        double start = piece.x * m;
        if (piece.anchor == TextPiece::Anchor::Centre)
            start -= widths[i] / 2;
        else if (piece.anchor == TextPiece::Anchor::Right)
            start -= widths[i];
        const int first = int(std::floor(start));
        const int end = int(std::ceil(start + widths[i]));
        span = i == 0 ? std::make_pair(first, end) : std::make_pair(std::min(span.first, first), std::max(span.second, end));
    }
    return span;
}

// The dots the quiet zones and the text line take beside the modules at a
// module width of m dots: on each side, whichever reaches further.
QMargins surroundings(const EncodedSymbol &s, int m, const QList<double> &widths)
{
    // Quiet zones are stored in modules. Linear symbols get no top or bottom margin because their
    // bars take the box's height.
    QMargins out(s.quietZone.left * m, s.isLinear() ? 0 : s.quietZone.top * m, s.quietZone.right * m,
                 s.isLinear() ? 0 : s.quietZone.bottom * m);
    if (!widths.isEmpty()) {
        const auto [first, end] = textSpan(s, m, widths);
        // A text start left of column 0 needs -first dots on the left, and a text end past the
        // last column needs the excess on the right. For example, a quiet zone of 11 modules at m
        // 2 is 22 dots, but text starting at -30 makes the left margin 30.
        out.setLeft(std::max(out.left(), -first));
        out.setRight(std::max(out.right(), end - s.columns * m));
    }
    return out;
}

QSize neededAt(const EncodedSymbol &s, int m, const QList<double> &widths)
{
    const QMargins around = surroundings(s, m, widths);
    // Linear symbols need no height here, so only their width decides whether they fit.
    const int height = s.isLinear() ? 0 : around.top() + s.heightInModules() * m + around.bottom();
    return QSize(around.left() + s.columns * m + around.right(), height);
}

bool fitsIn(const QSize &needed, const QRect &box) { return needed.width() <= box.width() && needed.height() <= box.height(); }

// The largest module width within the type's limits with which the symbol
// and its surroundings fit the box; the smallest when none does.
int autoModuleDots(const EncodedSymbol &s, const QRect &box, double dpi, const QList<double> &widths, bool &noneFits)
{
    const ModuleLimits limits = moduleLimits(s.symbology, dpi);
    // The bare columns bound the module width. std::max avoids dividing by zero columns, and a
    // largestDots of 0 or less adds no upper limit.
    const int roomiest = box.width() / std::max(1, s.columns);
    const int largest = limits.largestDots > 0 ? std::min(limits.largestDots, roomiest) : roomiest;
    // Counting down makes the first fit the largest. If smallestDots exceeds largest, the loop
    // never runs and noneFits is set.
    for (int m = largest; m >= limits.smallestDots; --m) {
        if (fitsIn(neededAt(s, m, widths), box)) {
            noneFits = false;
            return m;
        }
    }
    noneFits = true;
    return limits.smallestDots;
}

// The start of a span of `length` dots in a box edge, with `before` and
// `after` dots of quiet zone: the span and its quiet zones centred when they
// fit, else the span alone.
int centredStart(int boxStart, int boxLength, int length, int before, int after)
{
    const int withQuiet = before + length + after;
    // For example, a box 300 long with a span of 190 and quiet zones of 20 each needs 230, which
    // fits, so the start is 0 + 35 + 20 = 55. In a box 200 long it does not fit, and the start is
    // 5. Integer division puts an odd leftover dot after the span.
    if (withQuiet <= boxLength)
        return boxStart + (boxLength - withQuiet) / 2 + before;
    return boxStart + (boxLength - length) / 2;
}

void layOutLinear(const EncodedSymbol &s, const SymbolLook &look, double dpi, SymbolLayout &out)
{
    int band = 0;
    double ascent = 0;
    double lineHeight = 0;
    // With no line written and no kept band, band stays 0 and the bars take the whole box height.
    if (out.textWritten || s.keepsTextBand) {
        const QImage device = measuringDevice(dpi);
        const QFontMetricsF metrics(fontAt(look.font, 1.0, dpi, device), &device);
        lineHeight = metrics.height();
        ascent = metrics.ascent();
        band = int(std::lround(1.5 * lineHeight));
    }
    // A box shorter than the band leaves a bar height of 0, and paintModules then paints no bars.
    const int barHeight = std::max(0, out.box.height() - band);
    out.symbol.setTop(out.box.top());
    out.symbol.setHeight(barHeight);
    // QRect's bottom is inclusive, so bottom() + 1 is the first dot below the bars. The line
    // starts a quarter line height further down.
    out.textTop = out.symbol.bottom() + 1 + int(std::lround(0.25 * lineHeight));
    // Long bars reach half an ascent into the line only when it is written; otherwise they end
    // with the other bars.
    out.longBarBottom = out.textWritten ? out.textTop + int(std::lround(0.5 * ascent)) : out.symbol.bottom() + 1;
    out.quietZone = out.symbol.adjusted(-s.quietZone.left * out.moduleDots, 0, s.quietZone.right * out.moduleDots, 0);
}

void layOutGrid(const EncodedSymbol &s, SymbolLayout &out)
{
    const int m = out.moduleDots;
    const int height = s.heightInModules() * m;
    // The grid is centred vertically together with its top and bottom quiet zones, by the same
    // rule as the horizontal centring.
    out.symbol.setTop(centredStart(out.box.top(), out.box.height(), height, s.quietZone.top * m, s.quietZone.bottom * m));
    out.symbol.setHeight(height);
    out.longBarBottom = out.symbol.bottom() + 1;
    out.quietZone = out.symbol.adjusted(-s.quietZone.left * m, -s.quietZone.top * m, s.quietZone.right * m,
                                        s.quietZone.bottom * m);
}

// Fills the dark modules of one row: runs of dark columns, a long bar being
// a run of its own that reaches down to longBarBottom.
void paintRow(QPainter &painter, const EncodedSymbol &s, int row, int top, int height, const SymbolLayout &layout,
              const QColor &dark)
{
    const QByteArray &modules = s.rows[row];
    // isLong is false for every column when the encoder found no long bars.
    const auto isLong = [&](int c) { return !s.longBars.isEmpty() && s.longBars[c] == '1'; };
    const int m = layout.moduleDots;
    for (int c = 0; c < s.columns;) {
        if (modules[c] != '1') {
            ++c;
            continue;
        }
        int end = c + 1;
        // A run stops where long-ness changes, so a guard bar next to a normal one becomes its own
        // rectangle with its own bottom.
        while (end < s.columns && modules[end] == '1' && isLong(end) == isLong(c))
            ++end;
        // std::max keeps a long bar at least as tall as the row, even when longBarBottom lies
        // above the row's end.
        const int bottom = isLong(c) ? std::max(layout.longBarBottom, top + height) : top + height;
        // The run's width in dots goes through adjustedBarWidth with the printer adjustment. The
        // light fill is already painted, so a wider dark run covers light.
        painter.fillRect(QRect(layout.symbol.left() + c * m, top, adjustedBarWidth((end - c) * m, layout.barWidthAdjustment), bottom - top), dark);
        c = end;
    }
}

void paintModules(QPainter &painter, const EncodedSymbol &s, const SymbolLayout &layout, const QColor &dark)
{
    if (s.isLinear()) {
        if (layout.symbol.height() > 0)
            paintRow(painter, s, 0, layout.symbol.top(), layout.symbol.height(), layout, dark);
        return;
    }
    int top = layout.symbol.top();
    // Grid rows are stacked downward, and each row is rowHeights[r] modules tall, so one row can
    // span several module heights.
    for (int r = 0; r < s.rows.size(); ++r) {
        const int height = s.rowHeights[r] * layout.moduleDots;
        paintRow(painter, s, r, top, height, layout, dark);
        top += height;
    }
}

void paintText(QPainter &painter, const EncodedSymbol &s, const SymbolLayout &layout, double dpi, const SymbolLook &look)
{
    const QPaintDevice &device = *painter.device();
    // Every piece shares the baseline of the full-size font, so smaller pieces sit on the same
    // line as the main text.
    const double baseline = layout.textTop + QFontMetricsF(fontAt(look.font, 1.0, dpi, device), &device).ascent();
    painter.save();
    // The line is written whole, also where it reaches past a narrow box.
    painter.setClipRect(layout.box.united(layout.textArea), Qt::IntersectClip);
    painter.setPen(look.textColour);
    for (const TextPiece &piece : s.textPieces) {
        const QFont font = fontAt(look.font, piece.relativeSize, dpi, device);
        const double width = QFontMetricsF(font, &device).horizontalAdvance(piece.text);
        // This is the same anchor arithmetic as textSpan, from the symbol's left edge, so the text
        // lands inside textArea.
        double x = layout.symbol.left() + piece.x * layout.moduleDots;
        if (piece.anchor == TextPiece::Anchor::Centre)
            x -= width / 2;
        else if (piece.anchor == TextPiece::Anchor::Right)
            x -= width;
        painter.setFont(font);
        painter.drawText(QPointF(x, baseline), piece.text);
    }
    painter.restore();
}

} // namespace

SymbolLayout layoutSymbol(const EncodedSymbol &s, const QRectF &deviceBox, double dpi, const SymbolLook &look)
{
    SymbolLayout out;
    out.box = wholeDots(deviceBox);
    out.barWidthAdjustment = look.barWidthAdjustment;
    // A line is written only if the look asks for one, the type has one, and the encoder produced
    // pieces.
    out.textWritten = look.humanReadable && hasHumanReadableText(s.symbology) && !s.textPieces.isEmpty();
    const QList<double> widths = out.textWritten ? textWidths(s, look, dpi) : QList<double>();
    // An empty symbol takes a 1-dot module without searching for one.
    if (s.isEmpty())
        out.moduleDots = 1;
    else if (s.xDimensionMm > 0)
        out.moduleDots = moduleDotsFor(s.xDimensionMm, dpi);
    else
        out.moduleDots = autoModuleDots(s, out.box, dpi, widths, out.noModuleFits);
    const int m = out.moduleDots;
    const int width = s.columns * m;
    out.neededDots = neededAt(s, m, widths);
    const QMargins around = surroundings(s, m, widths);
    // The centring uses surroundings, so a text line wider than the quiet zones is what gets
    // centred.
    out.symbol.setLeft(centredStart(out.box.left(), out.box.width(), width, around.left(), around.right()));
    out.symbol.setWidth(width);
    if (s.isLinear())
        layOutLinear(s, look, dpi, out);
    else
        layOutGrid(s, out);
    if (out.textWritten) {
        const auto [first, end] = textSpan(s, m, widths);
        // The area runs from textTop to the box's bottom, with its height clamped at 0 when the
        // line starts below the box.
        out.textArea = QRect(out.symbol.left() + first, out.textTop, end - first, std::max(0, out.box.bottom() + 1 - out.textTop));
    }
    return out;
}

SymbolSize naturalSize(const EncodedSymbol &s, double xDimensionMm, double dpi)
{
    SymbolSize size;
    size.moduleDots = moduleDotsFor(xDimensionMm, dpi);
    const int m = size.moduleDots;
    const QuietZone &q = s.quietZone;
    const int height = s.isLinear() ? 0 : s.heightInModules();
    const int quietHeight = s.isLinear() ? 0 : q.top + height + q.bottom;
    size.symbolDots = QSize(s.columns * m, height * m);
    size.withQuietZoneDots = QSize((q.left + s.columns + q.right) * m, quietHeight * m);
    // For example, at 300 dpi a dot is 0.0847 mm, so 95 columns at 4 dots (380 dots) measure 32.17
    // mm.
    const double mmPerDot = kMmPerInch / dpi;
    size.symbolMm = QSizeF(size.symbolDots) * mmPerDot;
    size.withQuietZoneMm = QSizeF(size.withQuietZoneDots) * mmPerDot;
    return size;
}

void paintSymbol(QPainter &painter, const QRectF &deviceBox, double dpi, const EncodedSymbol &s, const SymbolLook &look)
{
    const SymbolLayout layout = layoutSymbol(s, deviceBox, dpi, look);
    painter.save();
    // Anti-aliasing is off so that whole-dot rectangles keep hard edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (look.background.isValid())
        painter.fillRect(layout.box, look.background);
    if (!s.isEmpty()) {
        // The quiet zone is lit only inside the box. The symbol's own area is lit whole, even
        // where it runs past the box.
        painter.fillRect(layout.quietZone.intersected(layout.box), look.light);
        painter.fillRect(layout.symbol, look.light);
        paintModules(painter, s, layout, look.dark);
        if (layout.textWritten)
            paintText(painter, s, layout, dpi, look);
    }
    painter.restore();
}

void paintSymbolTurned(QPainter &painter, const QRect &footprint, int quarterTurns, double dpi, const EncodedSymbol &s,
                       const SymbolLook &look)
{
    painter.save();
    // The painter is transformed so that the footprint becomes an upright frame at the origin.
    // restore undoes the turn.
    const QSize frame = turnOntoFootprint(painter, footprint, quarterTurns);
    paintSymbol(painter, QRectF(QPointF(0, 0), frame), dpi, s, look);
    painter.restore();
}

} // namespace tavrin
