/*
 * Checks that every visible barcode of a laid-out label prints whole at a given dpi.
 * checkBarcodesFit walks the elements in painting order and stops at the first failure. checkOne
 * gets the placed symbol and tests three things: that some module size fits, that the bars stay
 * within the label grown by half a dot, and that the text line stays within it too. The helpers
 * word the errors with sizes in millimetres to one decimal.
 */
#include "label/BarcodeFit.h"

#include "barcode/ModuleSizing.h"
#include "label/QuietZoneCheck.h"

namespace tavrin {

namespace {

QString millimetres(double mm) { return QString::number(mm, 'f', 1); }

// A bound barcode is named by its column, any other by at most the first 40 characters of its
// text.
QString barcodeName(const LabelElement &e)
{
    const QString type = symbologyName(e.symbol->symbology);
    return e.record.oDataField.isEmpty() ? QStringLiteral("the %1 barcode \"%2\"").arg(type, e.text.left(40))
                                         : QStringLiteral("the %1 barcode of column \"%2\"").arg(type, e.record.oDataField);
}

// The box a symbol needs, as the object stands (turned or not).
QString neededBox(const LabelElement &e, const SymbolLayout &layout, double dpi)
{
    const double width = dotsToMm(layout.neededDots.width(), dpi);
    // For a linear symbol only its length matters; with an odd oRotation that length runs up the
    // label, so it is reported as a height.
    if (e.symbol->isLinear()) {
        return e.record.oRotation % 2 ? QStringLiteral("%1 mm high").arg(millimetres(width))
                                      : QStringLiteral("%1 mm wide").arg(millimetres(width));
    }
    const double height = dotsToMm(layout.neededDots.height(), dpi);
    return QStringLiteral("%1 x %2 mm").arg(millimetres(width), millimetres(height));
}

Status checkOne(const LabelElement &e, const QRectF &label, ScaleMode unit, double dpi)
{
    const std::optional<PlacedSymbol> placed = placedSymbol(e, unit, dpi);
    // Elements for which placedSymbol gives nothing, so no placed symbol, pass.
    if (!placed)
        return {};
    const SymbolLayout &layout = placed->layout;
    // Example: 3 dots at 300 dpi is 0.254 mm, shown as "0.254 mm (3 dots)".
    const QString module = QStringLiteral("%1 mm (%2 dots)").arg(dotsToMm(layout.moduleDots, dpi), 0, 'f', 3).arg(layout.moduleDots);
    if (layout.noModuleFits)
        return Error{QStringLiteral("%1 needs a box of at least %2 at %3 dpi, with its smallest readable module of %4")
                         .arg(barcodeName(e), neededBox(e, layout, dpi))
                         .arg(dpi)
                         .arg(module)};
    // Half a dot: box edges are rounded to whole dots when painted.
    const double halfDot = 0.5 / unitsToPixels(1.0, unit, dpi);
    // Example: in millimetres at 300 dpi one mm is about 11.81 dots, so each edge moves out by
    // about 0.042 mm.
    const QRectF page = label.adjusted(-halfDot, -halfDot, halfDot, halfDot);
    if (!page.contains(placed->bars))
        return Error{QStringLiteral("%1 runs past the label's edge at %2 dpi: with a module of %3 its bars are %4 x %5 mm")
                         .arg(barcodeName(e))
                         .arg(dpi)
                         .arg(module)
                         .arg(millimetres(convertUnits(placed->bars.width(), unit, ScaleMode::Millimetres)),
                              millimetres(convertUnits(placed->bars.height(), unit, ScaleMode::Millimetres)))};
    // An empty text rectangle means no human-readable line, so there is nothing to test.
    if (!placed->text.isEmpty() && !page.contains(placed->text))
        return Error{QStringLiteral("the human-readable line of %1 runs past the label's edge").arg(barcodeName(e))};
    return {};
}

} // namespace

Status checkBarcodesFit(const ElementPools &pools, const QRectF &label, ScaleMode unit, double dpi)
{
    for (const ElementRef ref : pools.paintingOrder()) {
        const LabelElement &e = pools.element(ref);
        // Hidden elements are skipped, so a hidden barcode that would not fit raises no error.
        if (!e.visible)
            continue;
        if (Status fits = checkOne(e, label, unit, dpi); !fits.ok())
            return fits;
    }
    return {};
}

} // namespace tavrin
