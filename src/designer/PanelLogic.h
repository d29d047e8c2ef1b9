#pragma once

#include "barcode/SymbolChoice.h"
#include "label/BarCode39.h"
#include "barcode/PixelScale.h"
#include "core/Result.h"
#include "label/ElementPools.h"

#include <QString>
#include <optional>

namespace tavrin {

// The property panel's values and what they do to an object, in both
// directions: panel -> object (RefreshObjectPanel, the barcode redraw, the
// position and size boxes) and object -> panel (what a selection copies).

// What the panel's controls hold.
struct PanelValues {
    QString fontName;                   // ComboBox1
    QString fontSizeText;               // TextBox1(2)
    bool bold = false;                  // CheckBox1(3)
    bool italic = false;                // CheckBox1(4)
    int alignment = 0;                  // list index of ComboBox3
    quint32 foreColour = 0;             // ColorPick(2)
    quint32 backColour = kColourWhite;  // ColorPick(0)
    bool border = false;                // CheckBox1(2)
    bool stretch = true;                // CheckBox1(6)
    bool autoSize = true;               // CheckBox1(0)
    QString barcodeText;                // bcText
    bool humanReadable = true;          // hrBC
    // The barcode frame's type and options. Left at its default, a barcode is
    // drawn as Tavrin always drew Code 39.
    SymbolChoice symbolChoice = SymbolChoice::storedBeforeTypes();
};

// One value of the panel, as one control holds it.
enum class PanelField {
    FontName, FontSize, Bold, Italic, Alignment, ForeColour, BackColour, Border, Stretch, AutoSize,
    BarcodeText, HumanReadable, SymbolChoice
};

// The values an object holds, as the panel shows them: a text's font and
// alignment, a barcode's value, type and text line, a picture's autosize.
// Values a kind does not have are the defaults.
PanelValues panelValuesOf(const LabelElement &element);

// The object's own values with one field taken from the panel: what a change
// of that one control writes, so that no other control can write a value the
// object does not hold.
PanelValues withField(PanelValues objectValues, const PanelValues &panel, PanelField field);

// The largest font size the panel accepts, in points.
constexpr double kMaxFontPoints = 1000;

// A font size typed into the size box: a number above 0 and at most
// kMaxFontPoints; nothing otherwise.
std::optional<double> readFontSize(const QString &text);

// An installed font family of that name (in any letter case), or the
// application's default family when none is installed under it.
QString installedFontFamily(const QString &name);

// The font and colour of a barcode's text line from the panel; a size box
// that holds no font size keeps `currentSize`.
Code39TextLine barcodeLine(const PanelValues &panel, double currentSize);

// The panel written into a text, multi-line text, image or picture box, each
// value where the kind has it (RefreshObjectPanel): font, size, bold, italic,
// background, border, alignment, text colour, stretch, autosize. A font size
// that is no size leaves the size as it was. Barcodes and shapes are left
// alone.
void applyPanel(LabelElement &element, const PanelValues &panel, const PixelScale &scale);

// The barcode settings rule on a barcode: its value becomes the panel's text,
// its type and options the panel's, and it is drawn anew with the panel's
// font, size, style, colour and human-readable state. A turned barcode stays
// turned: its bars run across the side they ran across, that side keeps its
// length, and the other side is fitted to the symbol. A value the type cannot
// encode is an error, and the barcode shows no bars; an empty value of an old
// Code 39 leaves the bars as they are.
Status redrawBarcode(LabelElement &element, const PanelValues &panel, const PixelScale &scale);

// What selecting an object copies into the panel; items without a value are
// not touched for that kind.
struct PanelCopy {
    std::optional<quint32> backColour;
    std::optional<quint32> foreColour;
    bool border = false;
    QString heightText;
    QString widthText;
    std::optional<QString> fontName;
    std::optional<QString> fontSizeText;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<int> alignment;
    std::optional<bool> autoSize;
    QString topText;
    QString leftText;
    std::optional<int> scTop;
    std::optional<int> scLeft;
    std::optional<int> scHeight;
    std::optional<int> scWidth;
};
PanelCopy panelCopyOf(const LabelElement &element, ScaleMode unit);

// A position or size as its box shows it: at most the decimals that matter in
// the unit (hundredths of a millimetre, thousandths of an inch), without
// trailing zeros ("8.1", "12", "0.125").
QString geometryText(double value, ScaleMode unit);

// The four scroll bars count scroll steps (0.1 mm, 0.01 inch) from 0 to kScrollMax.
constexpr int kScrollMax = 32767;
// rnd(scrollStep x length), a half to the even neighbour; nothing outside the range.
std::optional<int> scrollValue(double length, ScaleMode unit);
// The plain number text a scroll bar writes into its box ("12.4").
QString scrollBoxText(int value, ScaleMode unit);

enum class Geometry { Height, Width, Top, Left };
// A number typed into a position or size box. Refused: no number, a position
// below 0, a size not above 0, and anything beyond the scroll bars' reach
// (3276.7 mm, 327.67 inches).
Result<double> readGeometry(const QString &text, Geometry field, ScaleMode unit);
void setGeometry(LabelObjectRecord &record, Geometry field, double value);


} // namespace tavrin
