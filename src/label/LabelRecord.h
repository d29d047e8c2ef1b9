#pragma once

#include "core/Units.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace tavrin {

// One row of table Labels.
struct LabelRecord {
    int LID = 0;
    QString lName;
    double lWidth = 0;
    double lHeight = 0;
    short frmScaleMode = scaleModeCode(ScaleMode::Millimetres);
    QString lPrinter;
    QString printerOrientation = QStringLiteral("Portrait");
    int printerCopies = 1;
    QString Database;   // external connection string; empty when unbound
    QString Table;      // external table; empty when unbound
    // The four flag settings are stored only when a flag field is chosen.
    bool hasFlagFields = false;
    QString prnFlag;
    QString prnExecute;
    QString prnCompleted;
    QString prnLabelName;
    bool prnAsIs = false;
    // The sheet the label is laid out on, N-up (SheetLayout::toText); empty:
    // one label per page, the page being the label itself. Written as NULL
    // when empty.
    QString lSheet;

    // Columns that held no value (or no usable value) when the row was read.
    QStringList nullFields;

    ScaleMode unit() const { return scaleModeFromCode(frmScaleMode); }
    // Whether the column held a value when the row was read.
    bool has(const char *column) const { return !nullFields.contains(QLatin1String(column)); }
};

// Copies of a label: a whole number from 1 to kMaxCopies.
constexpr int kMaxCopies = 9999;
// The copies text as a number of copies; nothing when it is not a whole
// number from 1 to kMaxCopies.
std::optional<int> readCopies(const QString &text);

// System colour references: 0x80000000 + index.
constexpr quint32 kSystemColourFlag = 0x80000000u;
constexpr quint32 kColourWindowBackground = 0x80000005u;
constexpr quint32 kColourWindowText = 0x80000008u;
constexpr quint32 kColourWhite = 0x00FFFFFFu;

// One row of table LabelDetails.
struct LabelObjectRecord {
    int LID = 0;
    double zOrder = 0;
    QString oName;          // "Text1", "Image1", "Picture1", "BarCode", "Shape1"
    int oIndex = 0;
    double oTop = 0;
    double oLeft = 0;
    QString oValue;
    quint32 oBackC = kColourWindowBackground;
    quint32 oForeC = kColourWindowText;
    int oBorder = 0;
    QString oTextFont;
    bool oTextBold = false;
    bool oTextItalic = false;
    double oTextSize = 8.25;
    int oTextAlign = 0;
    bool oStretch = false;
    bool oAutoSize = false;
    double oWidth = 0;
    double oHeight = 0;
    int oHumanRead = 0;
    int oRotation = 0;
    QString oDataField;
    // "BarCode": the barcode type and its options in their stored form
    // (SymbolChoice::toText); empty for every other kind and for barcodes of
    // labels stored before types could be chosen, which are Code 39. Written
    // as NULL when empty.
    QString oReserved;
    // "Text1": a line whose ${column} fields are all empty is left out when printed.
    bool oDropEmptyLines = false;
    // "Shape1": the form, line width and fill (ShapeStyle::toText); empty for
    // every other kind. Written as NULL when empty.
    QString oShape;

    // Columns that held no value (or no usable value) when the row was read.
    QStringList nullFields;

    friend bool operator==(const LabelObjectRecord &, const LabelObjectRecord &) = default;
};

} // namespace tavrin
