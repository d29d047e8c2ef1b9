/*
 * Draws the barcode objects of the design surface and converts their module widths.
 * drawBarcodeObject first stores the value and choice in the record. It then either hands an
 * old-style Code 39 to DrawBarcode39, or encodes the symbol, sets the human-readable line and
 * calls fitBox. fitBox sizes the record's box to the symbol as measured by layoutSymbol. The
 * X-dimension helpers convert between the text typed in the label's unit and millimetres.
 * printedModule reports the whole printer dots a module width becomes.
 */
#include "designer/BarcodeObject.h"

#include "barcode/Code39.h"
#include "barcode/SymbolEncoder.h"
#include "barcode/SymbolPainter.h"
#include "core/Numbers.h"
#include "core/UnitText.h"
#include "label/ObjectLook.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

void clearBars(LabelElement &e)
{
    // All three drawn forms go together, so a failed object shows an empty box rather than an
    // earlier symbol.
    e.picture = QImage();
    e.barcode.reset();
    e.symbol.reset();
}

// The module width in the label's unit for a symbol in a box of the object's height.
double moduleWidth(const EncodedSymbol &symbol, double xDimensionMm, double heightUnits, const PixelScale &scale)
{
    // A set X-dimension wins; only 0 or less derives the width from the box height.
    if (xDimensionMm > 0)
        return convertUnits(xDimensionMm, ScaleMode::Millimetres, scale.unit);
    const int height = scale.wholePixels(heightUnits);
    // Linear symbols take Code 39's narrow width for that height. 2-D symbols split the height
    // over their module rows: 100 pixels over 21 rows gives 4. The max(1, ...) keeps both the
    // divisor and the result at one or more.
    const int pixels = symbol.isLinear() ? code39::narrowWidth(height) : height / std::max(1, symbol.heightInModules());
    return scale.toUnits(std::max(1, pixels));
}

// Sizes are measured at one dot per micrometre, so that module widths given
// to the micrometre stay exact.
constexpr double kFitDpi = 25400;

Status fitBox(LabelObjectRecord &r, const EncodedSymbol &symbol, const PixelScale &scale)
{
    const double module = moduleWidth(symbol, symbol.xDimensionMm, r.oHeight, scale);
    // The symbol with its quiet zones and its text line at that module width.
    EncodedSymbol sized = symbol;
    // The derived width goes into the copy as millimetres, so the layout measures the modules that
    // will be drawn.
    sized.xDimensionMm = convertUnits(module, scale.unit, ScaleMode::Millimetres);
    SymbolLook look;
    look.humanReadable = r.oHumanRead != 0;
    look.font = objectFont(r);
    const QSize needed = layoutSymbol(sized, QRectF(), kFitDpi, look).neededDots;
    // At 25400 dpi this is 1000 dots per millimetre or 25400 per inch, so the needed dots divide
    // back into label units.
    const double dotsPerUnit = unitsToPixels(1.0, scale.unit, kFitDpi);
    const double width = needed.width() / dotsPerUnit;
    // Linear symbols keep the object's height; 2-D symbols take the measured one.
    const double height = symbol.isLinear() ? r.oHeight : needed.height() / dotsPerUnit;
    const int largest = std::max(scale.wholePixels(width), scale.wholePixels(height));
    // Checked before the box is written, so an oversized symbol leaves the record's width and
    // height unchanged.
    if (largest > kMaxBoxPixels)
        return Error{QStringLiteral("The barcode would be %1 pixels large; a barcode box holds at most %2.")
                         .arg(largest)
                         .arg(kMaxBoxPixels)};
    r.oWidth = width;
    r.oHeight = height;
    return {};
}

Status drawOldCode39(LabelElement &e, const QString &value, const Code39TextLine &line, bool humanReadable,
                     const PixelScale &scale)
{
    // The old drawing skips what Code 39 cannot encode, but a "*" would end
    // the symbol early: that is refused.
    if (Result<EncodedSymbol> checked = encodeSymbol(SymbolChoice::storedBeforeTypes(), value); !checked) {
        // A refused value clears the bars, as a failed encode does for the other types.
        clearBars(e);
        return checked.error();
    }
    // Only the painter's symbol is dropped; the picture and barcode fields are left to
    // DrawBarcode39.
    e.symbol.reset();
    return DrawBarcode39(value, e, line, humanReadable, scale);
}

} // namespace

Status drawBarcodeObject(LabelElement &e, const SymbolChoice &choice, const QString &value, const Code39TextLine &line,
                         bool humanReadable, const PixelScale &scale)
{
    LabelObjectRecord &r = e.record;
    r.oValue = value;
    r.oReserved = choice.toText();
    // Value and choice text are stored before either path, so they are kept even when drawing
    // fails.
    if (choice == SymbolChoice::storedBeforeTypes())
        return drawOldCode39(e, value, line, humanReadable, scale);

    // Cleared before encoding, so a failed encode or fit leaves no bars.
    clearBars(e);
    e.text = value;
    Result<EncodedSymbol> symbol = encodeSymbol(choice, value);
    if (!symbol)
        return symbol.error();
    // The text line is set before fitting, because the measured box includes it.
    if (humanReadable)
        applyTextLine(r, line);
    r.oHumanRead = humanReadable ? 1 : 0;
    if (Status fits = fitBox(r, *symbol, scale); !fits)
        return fits;
    // The symbol is installed only once its box fits.
    e.symbol = std::move(*symbol);
    return {};
}

Result<SymbolChoice> barcodeChoiceOf(const LabelObjectRecord &record) { return SymbolChoice::fromText(record.oReserved); }

QString barcodeProblem(const LabelObjectRecord &record)
{
    const Result<SymbolChoice> choice = barcodeChoiceOf(record);
    if (!choice)
        return choice.errorMessage();
    const Result<EncodedSymbol> symbol = encodeSymbol(*choice, record.oValue);
    return symbol ? QString() : symbol.errorMessage();
}

BarcodeOptionSet optionsOf(Symbology type)
{
    BarcodeOptionSet set;
    // Only Code 39 offers a check character; xDimension keeps its default true for every type.
    set.checkCharacter = type == Symbology::Code39;
    set.errorCorrection = hasErrorCorrectionLevel(type);
    return set;
}

Result<double> readXDimension(const QString &text, ScaleMode unit)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> value = readNumber(text);
    const double mm = value ? convertUnits(*value, unit, ScaleMode::Millimetres) : 0;
    // A little beyond the limits for widths that were converted from the other unit.
    if (!value || mm < kMinXDimensionMm - 1e-9 || mm > kMaxXDimensionMm + 1e-9)
        return Error{QStringLiteral("The module width must be %1 to %2 %3.")
                         .arg(plainNumberText(convertUnits(kMinXDimensionMm, ScaleMode::Millimetres, unit)),
                              plainNumberText(convertUnits(kMaxXDimensionMm, ScaleMode::Millimetres, unit)),
                              unitCaption(unit))};
    return std::clamp(mm, kMinXDimensionMm, kMaxXDimensionMm);
}

QString xDimensionText(double millimetres, ScaleMode unit)
{
    if (millimetres <= 0)
        return {};
    const double value = convertUnits(millimetres, ScaleMode::Millimetres, unit);
    // Rounded to four decimals in the label's unit: 0.33 mm in inches is 0.012992…, which becomes
    // 0.013 and is shown as "0.013".
    return plainNumberText(std::round(value * 10000) / 10000);
}

PrintedModule printedModule(double xDimensionMm, ScaleMode unit, double dpi)
{
    PrintedModule out;
    if (xDimensionMm <= 0)
        return out;
    // Snapped to whole printer dots and converted back, so the text states the width that actually
    // prints.
    const int dots = moduleDotsFor(xDimensionMm, dpi);
    const double printed = dotsToMm(dots, dpi);
    out.text = QStringLiteral("prints as %1 %2 (%3 dot%4 at %5 dpi)")
                   .arg(xDimensionText(printed, unit), unitCaption(unit))
                   .arg(dots)
                   .arg(dots == 1 ? QString() : QStringLiteral("s"))
                   .arg(dpi);
    const double rounding = moduleRounding(xDimensionMm, dpi);
    out.warning = rounding > kNoticeableRounding;
    // The rounding is shown as a whole percentage, so 0.125 reads "13 %". Larger or smaller comes
    // from comparing the printed and typed millimetres.
    if (out.warning)
        out.text += QStringLiteral(": %1 % %2 than typed").arg(std::lround(rounding * 100)).arg(printed > xDimensionMm ? QStringLiteral("larger") : QStringLiteral("smaller"));
    return out;
}

} // namespace tavrin
