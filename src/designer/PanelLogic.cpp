/*
 * Converts between an element's record and the property panel. panelValuesOf reads a record into
 * PanelValues, and withField overlays one panel field on those values. applyPanel or redrawBarcode
 * then writes the result back, depending on the element's kind. panelCopyOf builds what a
 * selection shows, including the geometry texts and scroll positions. readGeometry refuses lengths
 * beyond kScrollMax scroll steps, the same reach scrollValue accepts.
 */
#include "designer/PanelLogic.h"

#include "core/Numbers.h"
#include "designer/BarcodeObject.h"
#include "designer/ObjectEditing.h"
#include "core/UnitText.h"
#include "label/ElementRotation.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <cmath>

namespace tavrin {

namespace {

// An element whose oName names no pool kind is handled as a text.
PoolKind kindOf(const LabelElement &e) { return Pools::kindFromName(e.record.oName).value_or(PoolKind::Text); }

} // namespace

std::optional<double> readFontSize(const QString &text)
{
    const std::optional<double> size = readNumber(text);
    // Non-numbers, zero, negative sizes and sizes above kMaxFontPoints all give nothing, and
    // callers then keep the current size.
    if (!size || *size <= 0 || *size > kMaxFontPoints)
        return std::nullopt;
    return size;
}

QString installedFontFamily(const QString &name)
{
    const QString wanted = name.trimmed();
    // The match ignores letter case and surrounding spaces and returns the family as installed, so
    // "  arial " gives the database's own spelling.
    for (const QString &family : QFontDatabase::families()) {
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return family;
    }
    return QGuiApplication::font().family();
}

PanelValues panelValuesOf(const LabelElement &element)
{
    const LabelObjectRecord &r = element.record;
    PanelValues v;
    // A record with no font name shows the application's default family.
    v.fontName = r.oTextFont.isEmpty() ? QGuiApplication::font().family() : r.oTextFont;
    v.fontSizeText = plainNumberText(r.oTextSize);
    v.bold = r.oTextBold;
    v.italic = r.oTextItalic;
    v.alignment = r.oTextAlign;
    v.foreColour = r.oForeC;
    v.backColour = r.oBackC;
    v.border = r.oBorder == 1;
    v.stretch = r.oStretch;
    v.autoSize = r.oAutoSize;
    // Only barcodes fill the barcode fields; other kinds keep the PanelValues defaults, and a
    // choice that cannot be read keeps the default symbol choice.
    if (kindOf(element) == PoolKind::BarCode) {
        v.barcodeText = r.oValue;
        v.humanReadable = r.oHumanRead != 0;
        if (const Result<SymbolChoice> choice = barcodeChoiceOf(r))
            v.symbolChoice = *choice;
    }
    return v;
}

PanelValues withField(PanelValues objectValues, const PanelValues &panel, PanelField field)
{
    // objectValues arrives as a copy, so only the chosen field differs from the object's values in
    // the returned result.
    PanelValues &v = objectValues;
    switch (field) {
    case PanelField::FontName: v.fontName = panel.fontName; break;
    case PanelField::FontSize: v.fontSizeText = panel.fontSizeText; break;
    case PanelField::Bold: v.bold = panel.bold; break;
    case PanelField::Italic: v.italic = panel.italic; break;
    case PanelField::Alignment: v.alignment = panel.alignment; break;
    case PanelField::ForeColour: v.foreColour = panel.foreColour; break;
    case PanelField::BackColour: v.backColour = panel.backColour; break;
    case PanelField::Border: v.border = panel.border; break;
    case PanelField::Stretch: v.stretch = panel.stretch; break;
    case PanelField::AutoSize: v.autoSize = panel.autoSize; break;
    case PanelField::BarcodeText: v.barcodeText = panel.barcodeText; break;
    case PanelField::HumanReadable: v.humanReadable = panel.humanReadable; break;
    case PanelField::SymbolChoice: v.symbolChoice = panel.symbolChoice; break;
    }
    return v;
}

Code39TextLine barcodeLine(const PanelValues &panel, double currentSize)
{
    return {panel.fontName, readFontSize(panel.fontSizeText).value_or(currentSize), panel.bold, panel.italic,
            panel.foreColour};
}

void applyPanel(LabelElement &element, const PanelValues &panel, const PixelScale &scale)
{
    const PoolKind kind = kindOf(element);
    LabelObjectRecord &r = element.record;
    const bool text = kind == PoolKind::Text;
    const bool pictureBox = kind == PoolKind::Picture;
    // A shape takes its look from the shape frame, a barcode from its redraw.
    if (kind == PoolKind::BarCode || kind == PoolKind::Shape)
        return;
    // Font and colours are written only for texts and picture boxes; an image gets only border and
    // stretch.
    if (text || pictureBox) {
        r.oTextFont = panel.fontName;
        r.oTextSize = readFontSize(panel.fontSizeText).value_or(r.oTextSize);
        r.oTextBold = panel.bold;
        r.oTextItalic = panel.italic;
        r.oBackC = panel.backColour;
        r.oForeC = panel.foreColour;
    }
    r.oBorder = panel.border ? 1 : 0;
    // An alignment index outside 0 to 2 keeps the stored alignment.
    if (text && panel.alignment >= 0 && panel.alignment <= 2)
        r.oTextAlign = panel.alignment;
    if (kind == PoolKind::Image)
        r.oStretch = panel.stretch;
    if (pictureBox) {
        r.oAutoSize = panel.autoSize;
        // Fitting runs after autosize is stored, so turning autosize on resizes the box at once.
        fitToPicture(element, scale);
    }
}

Status redrawBarcode(LabelElement &element, const PanelValues &panel, const PixelScale &scale)
{
    // An old Code 39 with no value keeps its bars, as it always did.
    if (panel.barcodeText.isEmpty() && panel.symbolChoice == SymbolChoice::storedBeforeTypes()) {
        element.record.oValue.clear();
        return {};
    }
    // Drawn upright and turned back, so a turned barcode keeps its turn and
    // the length of the side its bars run across.
    return redrawInTurn(element, scale, [&panel, &scale](LabelElement &upright) {
        return drawBarcodeObject(upright, panel.symbolChoice, panel.barcodeText,
                                 barcodeLine(panel, upright.record.oTextSize), panel.humanReadable, scale);
    });
}

PanelCopy panelCopyOf(const LabelElement &element, ScaleMode unit)
{
    const LabelObjectRecord &r = element.record;
    const PoolKind kind = kindOf(element);
    const bool text = kind == PoolKind::Text;
    const bool hasFont = text || kind == PoolKind::Picture || kind == PoolKind::BarCode;
    PanelCopy c;
    // Back colour is copied only for texts and pictures; fore colour and font also go to barcodes.
    // They are read through panelValuesOf, so an empty font name shows the default family.
    if (text || kind == PoolKind::Picture)
        c.backColour = r.oBackC;
    c.border = r.oBorder == 1;
    if (hasFont) {
        const PanelValues v = panelValuesOf(element);
        c.foreColour = v.foreColour;
        c.fontName = v.fontName;
        c.fontSizeText = v.fontSizeText;
        c.bold = v.bold;
        c.italic = v.italic;
    }
    if (text)
        c.alignment = r.oTextAlign;
    if (kind == PoolKind::Picture)
        c.autoSize = r.oAutoSize;
    // Position, size and scroll values are copied for every kind.
    c.heightText = geometryText(r.oHeight, unit);
    c.widthText = geometryText(r.oWidth, unit);
    c.topText = geometryText(r.oTop, unit);
    c.leftText = geometryText(r.oLeft, unit);
    c.scTop = scrollValue(r.oTop, unit);
    c.scLeft = scrollValue(r.oLeft, unit);
    c.scWidth = scrollValue(r.oWidth, unit);
    c.scHeight = scrollValue(r.oHeight, unit);
    return c;
}

QString geometryText(double value, ScaleMode unit)
{
    // Rounds to hundredths of a millimetre or thousandths of an inch: 12.3456 mm gives 1234.56,
    // rounded to 1235, shown as 12.35.
    const double scale = unit == ScaleMode::Inches ? 1000.0 : 100.0;
    return sizeBoxText(std::round(value * scale) / scale);
}

std::optional<int> scrollValue(double length, ScaleMode unit)
{
    // With 10 steps per millimetre, 12.25 mm gives 122.5, which rounds to the even 122. The
    // negated range test also refuses NaN.
    const double steps = roundHalfEven(scrollStep(unit) * length);
    if (!(steps >= 0 && steps <= kScrollMax))
        return std::nullopt;
    return int(steps);
}

QString scrollBoxText(int value, ScaleMode unit) { return sizeBoxText(value / scrollStep(unit)); }

Result<double> readGeometry(const QString &text, Geometry field, ScaleMode unit)
{
    const bool size = field == Geometry::Height || field == Geometry::Width;
    // reach is the longest length a scroll bar can show, for example 32767 / 10 = 3276.7 mm.
    const double reach = kScrollMax / scrollStep(unit);
    const std::optional<double> value = readNumber(text);
    if (!value)
        return Error{QStringLiteral("\"%1\" is not a number.").arg(text)};
    // A size must be strictly positive, while a position may be 0.
    if (size ? *value <= 0 : *value < 0)
        return Error{size ? QStringLiteral("A size must be greater than 0.") : QStringLiteral("A position cannot be negative.")};
    if (*value > reach)
        return Error{QStringLiteral("%1 is beyond %2.").arg(text, sizeBoxText(reach))};
    return *value;
}

void setGeometry(LabelObjectRecord &record, Geometry field, double value)
{
    // No range check is made here; values are expected to have passed readGeometry.
    switch (field) {
    case Geometry::Height: record.oHeight = value; break;
    case Geometry::Width: record.oWidth = value; break;
    case Geometry::Top: record.oTop = value; break;
    case Geometry::Left: record.oLeft = value; break;
    }
}

} // namespace tavrin
