/*
 * Describes how labels sit on a sheet of paper in millimetres, and converts that description to
 * and from JSON. place maps a running label index and a one-based starting position to a sheet,
 * row, column and corner, filling each sheet row by row. sheetsFor builds on place. fromJson
 * accepts millimetres or inches, always stores millimetres, and returns a layout only after check
 * passes. toJson writes rounded millimetres and no "unit" key, which fromJson reads as
 * millimetres.
 */
#include "label/SheetLayout.h"

#include "core/Units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace tavrin {

namespace {

// Keeps stored millimetres short and exact enough (a thousandth of a mm).
double rounded(double mm) { return std::round(mm * 1000.0) / 1000.0; }

// Stored figures are rounded to a thousandth of a millimetre, so 12.34567 is written as 12.346.
QJsonArray pair(double a, double b) { return QJsonArray{rounded(a), rounded(b)}; }

// A [width, height] or [across, down] pair of numbers.
std::optional<QSizeF> readPair(const QJsonObject &object, const char *key, double scale)
{
    // Anything but an array of exactly two JSON numbers gives nothing. The values are multiplied
    // by scale, which turns inches into millimetres.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray() || value.toArray().size() != 2 || !value.toArray().at(0).isDouble()
        || !value.toArray().at(1).isDouble())
        return std::nullopt;
    return QSizeF(value.toArray().at(0).toDouble() * scale, value.toArray().at(1).toDouble() * scale);
}

Error badSheet(const QString &what) { return Error{QStringLiteral("The sheet is not usable: %1.").arg(what)}; }

} // namespace

// Example with 3 columns and 7 rows (21 per sheet): index 4 with firstLabel 20 gives slot 23,
// sheet 1, cell 2, row 0, column 2. The corner is then (left + 2 * columnPitch, top). Negative
// inputs are clamped to 0, and the max(1, ...) guards keep the divisions defined for zero counts.
SheetLayout::Place SheetLayout::place(int index, int firstLabel) const
{
    const int perSheet = std::max(1, labelsPerSheet());
    const int slot = std::max(0, firstLabel - 1) + std::max(0, index);
    const int cell = slot % perSheet;
    Place p;
    p.sheet = slot / perSheet;
    p.row = cell / std::max(1, columns);
    p.column = cell % std::max(1, columns);
    p.corner = QPointF(left + p.column * columnPitch, top + p.row * rowPitch);
    return p;
}

// The result is the last label's sheet plus one. For example, 5 labels starting at position 20 of
// a 21-label sheet put index 4 on sheet 1, so 2 sheets are needed.
int SheetLayout::sheetsFor(int labels, int firstLabel) const
{
    if (labels <= 0)
        return 0;
    return place(labels - 1, firstLabel).sheet + 1;
}

Status SheetLayout::check() const
{
    if (columns < 1 || rows < 1 || columns > 100 || rows > 200)
        return badSheet(QStringLiteral("it needs 1 to 100 columns and 1 to 200 rows"));
    const double sides[] = {page.width(), page.height(), label.width(), label.height(), left, top, columnPitch, rowPitch};
    for (const double side : sides) {
        // Zero is allowed for margins and pitches, so a single column or row may have a pitch of
        // 0.
        if (!std::isfinite(side) || side < 0)
            return badSheet(QStringLiteral("a length is not a number of 0 mm or more"));
    }
    if (page.width() <= 0 || page.height() <= 0 || label.width() <= 0 || label.height() <= 0)
        return badSheet(QStringLiteral("the paper and the label need a width and a height"));
    // Pitch only matters when there is more than one column or row. For example, 3 columns at a 60
    // mm pitch with 63.5 mm labels overlap.
    if ((columns > 1 && columnPitch < label.width()) || (rows > 1 && rowPitch < label.height()))
        return badSheet(QStringLiteral("the labels overlap (a pitch is smaller than the label)"));
    // A hundredth of a millimetre of slack: makers round their figures.
    const double right = left + (columns - 1) * columnPitch + label.width();
    // Example: a left margin of 7, 3 columns at a 66 pitch and 63.5 mm labels give right = 7 + 132
    // + 63.5 = 202.5 mm, which fits 210 mm paper.
    const double bottom = top + (rows - 1) * rowPitch + label.height();
    if (right > page.width() + 0.01 || bottom > page.height() + 0.01)
        return badSheet(QStringLiteral("the labels reach beyond the paper (%1 x %2 mm needed on %3 x %4 mm)")
                            .arg(rounded(right))
                            .arg(rounded(bottom))
                            .arg(page.width())
                            .arg(page.height()));
    return {};
}

Status SheetLayout::checkLabelFits(QSizeF labelMm) const
{
    // The same slack as the paper's edge: a label given in inches is rounded.
    if (labelMm.width() <= label.width() + 0.01 && labelMm.height() <= label.height() + 0.01)
        return {};
    // A sheet with an empty product name is described as entered by hand in the message.
    return Error{QStringLiteral("The label (%1 x %2 mm) is larger than a label of the sheet %3 (%4 x %5 mm).")
                     .arg(rounded(labelMm.width()))
                     .arg(rounded(labelMm.height()))
                     .arg(product.isEmpty() ? QStringLiteral("entered by hand") : product)
                     .arg(label.width())
                     .arg(label.height())};
}

Status SheetLayout::checkFirstLabel(int firstLabel) const
{
    // Positions are one-based, so a 21-label sheet accepts 1 to 21, matching the firstLabel that
    // place expects.
    if (firstLabel < 1 || firstLabel > labelsPerSheet())
        return Error{QStringLiteral("The first label must be a position from 1 to %1 of the sheet.").arg(labelsPerSheet())};
    return {};
}

QJsonObject SheetLayout::toJson() const
{
    QJsonObject o;
    // Empty product and description are left out, and fromJson reads a missing key as an empty
    // string, so the round trip keeps them.
    if (!product.isEmpty())
        o.insert(QStringLiteral("product"), product);
    if (!description.isEmpty())
        o.insert(QStringLiteral("description"), description);
    o.insert(QStringLiteral("page"), pair(page.width(), page.height()));
    o.insert(QStringLiteral("label"), pair(label.width(), label.height()));
    o.insert(QStringLiteral("columns"), columns);
    o.insert(QStringLiteral("rows"), rows);
    o.insert(QStringLiteral("margins"), pair(left, top));
    o.insert(QStringLiteral("pitch"), pair(columnPitch, rowPitch));
    return o;
}

Result<SheetLayout> SheetLayout::fromJson(const QJsonObject &o)
{
    // A missing "unit" means millimetres. Any other string, including "MM", is refused.
    const QString unit = o.value(QStringLiteral("unit")).toString(QStringLiteral("mm"));
    if (unit != QLatin1String("mm") && unit != QLatin1String("in"))
        return badSheet(QStringLiteral("the unit \"%1\" is neither mm nor in").arg(unit));
    const double scale = unit == QLatin1String("in") ? kMillimetresPerInch : 1.0;
    const std::optional<QSizeF> page = readPair(o, "page", scale);
    const std::optional<QSizeF> label = readPair(o, "label", scale);
    const std::optional<QSizeF> margins = readPair(o, "margins", scale);
    const std::optional<QSizeF> pitch = readPair(o, "pitch", scale);
    if (!page || !label || !margins || !pitch)
        return badSheet(QStringLiteral("\"page\", \"label\", \"margins\" and \"pitch\" must each be two numbers"));
    const QJsonValue columns = o.value(QStringLiteral("columns"));
    const QJsonValue rows = o.value(QStringLiteral("rows"));
    // isDouble is true for every JSON number, so the truncation comparison is what refuses
    // fractions such as 2.5. The range is left to check.
    if (!columns.isDouble() || !rows.isDouble() || columns.toDouble() != std::trunc(columns.toDouble())
        || rows.toDouble() != std::trunc(rows.toDouble()))
        return badSheet(QStringLiteral("\"columns\" and \"rows\" must be whole numbers"));
    SheetLayout s;
    s.product = o.value(QStringLiteral("product")).toString();
    s.description = o.value(QStringLiteral("description")).toString();
    s.page = *page;
    s.label = *label;
    s.columns = columns.toInt();
    s.rows = rows.toInt();
    s.left = margins->width();
    s.top = margins->height();
    s.columnPitch = pitch->width();
    s.rowPitch = pitch->height();
    if (Status ok = s.check(); !ok)
        return s.product.isEmpty() ? ok.error() : Error{s.product + QStringLiteral(": ") + ok.errorMessage()};
    return s;
}

QString SheetLayout::toText() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

Result<SheetLayout> SheetLayout::fromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that is malformed or whose top level is not an object is refused. A valid object goes
    // through fromJson and therefore through check.
    if (!document.isObject())
        return badSheet(QStringLiteral("its description is not a JSON object (%1)").arg(error.errorString()));
    return fromJson(document.object());
}

} // namespace tavrin
