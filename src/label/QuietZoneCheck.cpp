#include "label/QuietZoneCheck.h"

#include "barcode/SymbolPainter.h"
#include "label/ObjectLook.h"

#include <QTransform>

namespace tavrin {

namespace {

// One dot per micrometre: module widths given to the micrometre stay exact.
constexpr double kCheckDpi = 25400;
// Rounding of sizes given in the label's unit.
constexpr double kTolerance = 1e-6;
// Code 39 as labels always stored it: ten narrow modules each side.
constexpr int kCode39QuietModules = 10;

// The object's box before its quarter turns, at the origin.
QSizeF uprightSize(const LabelObjectRecord &r)
{
    const QSizeF size(r.oWidth, r.oHeight);
    return r.oRotation % 2 ? size.transposed() : size;
}

// An area of the upright box, moved to where the turned object lies.
QRectF placed(const QRectF &upright, const LabelObjectRecord &r)
{
    const int turns = ((r.oRotation % 4) + 4) % 4;
    QTransform t;
    switch (turns) {
    case 1: t.translate(r.oWidth, 0); break;
    case 2: t.translate(r.oWidth, r.oHeight); break;
    case 3: t.translate(0, r.oHeight); break;
    default: break;
    }
    t.rotate(90.0 * turns);
    return t.mapRect(upright).translated(r.oLeft, r.oTop);
}


// A Code 39 drawing of a label stored before types could be chosen: its box
// holds one narrow module of space before the first bar and two after the
// last one.
QRectF drawingZone(const LabelElement &e)
{
    const Code39Drawing &d = *e.barcode;
    const QSizeF size = uprightSize(e.record);
    const double module = size.width() / double(d.symbol.moduleCount());
    const double firstBar = module;
    const double barsEnd = double(d.symbol.modules.size() - 1) * module;
    const double barHeight = d.height > 0 ? size.height() * std::max(0.0, d.barBottom()) / d.height : 0;
    return QRectF(firstBar - kCode39QuietModules * module, 0, barsEnd - firstBar + 2 * kCode39QuietModules * module,
                  barHeight);
}

QString objectName(ElementRef ref) { return QStringLiteral("%1.%2").arg(Pools::name(ref.kind)).arg(ref.index); }

QRectF boxOf(const LabelObjectRecord &r) { return QRectF(r.oLeft, r.oTop, r.oWidth, r.oHeight); }

} // namespace

std::optional<PlacedSymbol> placedSymbol(const LabelElement &e, ScaleMode unit, double dpi)
{
    if (!e.symbol || e.symbol->isEmpty())
        return std::nullopt;
    const double dotsPerUnit = unitsToPixels(1.0, unit, dpi);
    const QSizeF size = uprightSize(e.record) * dotsPerUnit;
    SymbolLook look;
    look.humanReadable = e.record.oHumanRead != 0;
    look.font = objectFont(e.record);
    PlacedSymbol out;
    out.layout = layoutSymbol(*e.symbol, QRectF(QPointF(0, 0), size), dpi, look);
    const auto inUnits = [&](const QRectF &dots) {
        return placed(QRectF(dots.topLeft() / dotsPerUnit, dots.size() / dotsPerUnit), e.record);
    };
    out.bars = inUnits(out.layout.symbol);
    out.quietZone = inUnits(out.layout.quietZone);
    if (!out.layout.textArea.isEmpty())
        out.text = inUnits(out.layout.textArea);
    return out;
}

std::optional<QRectF> quietZoneArea(const LabelElement &e, ScaleMode unit)
{
    if (const std::optional<PlacedSymbol> symbol = placedSymbol(e, unit, kCheckDpi))
        return symbol->quietZone;
    if (!e.symbol && e.barcode && !e.barcode->symbol.modules.isEmpty())
        return placed(drawingZone(e), e.record);
    return std::nullopt;
}

QString QuietZoneCheck::reason() const
{
    QStringList why;
    if (pastEdge)
        why << QStringLiteral("The barcode's quiet zone runs past the label's edge.");
    if (!underObjects.isEmpty())
        why << QStringLiteral("The barcode's quiet zone lies under %1.").arg(underObjects.join(QStringLiteral(", ")));
    if (!why.isEmpty())
        why << QStringLiteral("A reader needs this margin free of anything printed.");
    return why.join(QLatin1Char('\n'));
}

std::optional<QuietZoneCheck> checkQuietZone(const ElementPools &pools, ElementRef barcode, const QRectF &label,
                                             ScaleMode unit)
{
    const LabelElement &e = pools.element(barcode);
    const std::optional<QRectF> area = e.visible ? quietZoneArea(e, unit) : std::nullopt;
    if (!area)
        return std::nullopt;
    QuietZoneCheck check;
    check.area = *area;
    check.pastEdge = !label.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(*area);
    const QRectF inner = area->adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance);
    for (const ElementRef other : pools.paintingOrder()) {
        const QRectF box = boxOf(pools.element(other).record);
        if (other != barcode && box.isValid() && inner.intersects(box))
            check.underObjects << objectName(other);
    }
    return check;
}

} // namespace tavrin
