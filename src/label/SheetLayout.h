#pragma once

#include "core/Result.h"

#include <QJsonObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace tavrin {

// A sheet of labels: a page holding `columns` x `rows` labels in a grid.
// All lengths are millimetres, measured from the page's top-left corner:
// `left` and `top` to the first label's corner, the pitches from one label's
// corner to the next one's (label size plus gap). Labels fill a sheet across,
// then down.
struct SheetLayout {
    QString product;       // maker and number, e.g. "Avery L7160"; empty for a sheet entered by hand
    QString description;   // what the product is, shown beside its name
    QSizeF page;           // the paper
    QSizeF label;          // the maker's label size (for information and checks)
    int columns = 1;
    int rows = 1;
    double left = 0;
    double top = 0;
    double columnPitch = 0;
    double rowPitch = 0;

    // Where one label of a run lies.
    struct Place {
        int sheet = 0;   // 0 for the first sheet of the run
        int column = 0;  // 0-based
        int row = 0;     // 0-based
        QPointF corner;  // the label's top-left corner on its sheet, mm
    };

    int labelsPerSheet() const { return columns * rows; }
    // The place of label `index` (0-based) of a run whose first label goes to
    // position `firstLabel` (1-based, across then down) of the first sheet.
    Place place(int index, int firstLabel = 1) const;
    // Sheets a run of `labels` labels takes when it starts at `firstLabel`.
    int sheetsFor(int labels, int firstLabel = 1) const;

    // An error unless the grid is usable: at least one column and row, pitches
    // above 0, and every label of that size on the paper.
    Status check() const;
    // An error naming both sizes when a label of `labelMm` is larger than a
    // label place of this sheet: it would reach into its neighbours.
    Status checkLabelFits(QSizeF labelMm) const;
    // A label position that can start a run: 1 to labelsPerSheet().
    Status checkFirstLabel(int firstLabel) const;

    // The stored form (compact JSON, millimetres) and back. Reading also
    // takes "unit": "in" for a sheet given in inches.
    QString toText() const;
    static Result<SheetLayout> fromText(const QString &text);
    QJsonObject toJson() const;
    static Result<SheetLayout> fromJson(const QJsonObject &object);

    bool operator==(const SheetLayout &other) const = default;
};

} // namespace tavrin
