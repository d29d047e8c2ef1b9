/*
 * Converts a shape's style to and from compact JSON text, and checks line widths against
 * millimetre bounds given in the label's unit. Each enum value maps to a fixed lowercase name
 * through a small table. Writing and reading search the same table, so a name added there is both
 * written and read. Reading starts from a default style and refuses an unknown form or direction,
 * or a line width not above 0.
 */
#include "label/ShapeStyle.h"


#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace tavrin {

namespace {

const std::array<std::pair<ShapeStyle::Form, const char *>, 3> kForms{{
    {ShapeStyle::Form::Box, "box"},
    {ShapeStyle::Form::Ellipse, "ellipse"},
    {ShapeStyle::Form::Line, "line"},
}};

const std::array<std::pair<ShapeStyle::Direction, const char *>, 4> kDirections{{
    {ShapeStyle::Direction::Horizontal, "horizontal"},
    {ShapeStyle::Direction::Vertical, "vertical"},
    {ShapeStyle::Direction::DiagonalDown, "diagonal-down"},
    {ShapeStyle::Direction::DiagonalUp, "diagonal-up"},
}};

// This is a linear search. A value missing from the table gives an empty name, which valueOf would
// refuse when the text is read back.
template <typename Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, const char *>, N> &names, Enum value)
{
    for (const auto &[v, name] : names) {
        if (v == value)
            return QString::fromLatin1(name);
    }
    return {};
}

// Matching is exact and case-sensitive, so "Box" is not read as Form::Box.
template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, const char *>, N> &names, const QString &text)
{
    for (const auto &[v, name] : names) {
        if (text == QLatin1String(name))
            return v;
    }
    return std::nullopt;
}

Error badShape(const QString &why) { return Error{QStringLiteral("The shape cannot be drawn: %1.").arg(why)}; }

constexpr double kDefaultLineWidthMm = 0.3;
constexpr double kMaxLineWidthMm = 100;

} // namespace

QString ShapeStyle::toText() const
{
    QJsonObject o;
    o.insert(QStringLiteral("shape"), nameOf(kForms, form));
    // Only lines store a direction and only boxes and ellipses store a fill, so the field that has
    // no meaning for the form is never written.
    if (form == Form::Line)
        o.insert(QStringLiteral("direction"), nameOf(kDirections, direction));
    else
        o.insert(QStringLiteral("fill"), filled);
    o.insert(QStringLiteral("line"), lineWidth);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Result<ShapeStyle> ShapeStyle::fromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!document.isObject())
        return badShape(QStringLiteral("its description \"%1\" is not a JSON object").arg(text.left(60)));
    const QJsonObject o = document.object();
    ShapeStyle style;
    const QString formName = o.value(QStringLiteral("shape")).toString();
    const std::optional<Form> form = valueOf(kForms, formName);
    if (!form)
        return badShape(QStringLiteral("\"%1\" is no shape this program knows").arg(formName));
    style.form = *form;
    if (style.form == Form::Line) {
        // A missing or non-string "direction" reads as horizontal. A string naming no direction is
        // refused.
        const QString directionName = o.value(QStringLiteral("direction")).toString(QStringLiteral("horizontal"));
        const std::optional<Direction> direction = valueOf(kDirections, directionName);
        if (!direction)
            return badShape(QStringLiteral("\"%1\" is no direction of a line").arg(directionName));
        style.direction = *direction;
    }
    // A stored "fill" is ignored for lines, which keeps filled false for them as toText assumes.
    style.filled = style.form != Form::Line && o.value(QStringLiteral("fill")).toBool(false);
    style.lineWidth = o.value(QStringLiteral("line")).toDouble(0);
    // The negated comparison also catches NaN, for which width > 0 is false. A missing or
    // non-numeric "line" reads as 0 and is refused.
    if (!(style.lineWidth > 0) || !std::isfinite(style.lineWidth))
        return badShape(QStringLiteral("its line width is no length above 0"));
    return style;
}

double defaultLineWidth(ScaleMode unit) { return convertUnits(kDefaultLineWidthMm, ScaleMode::Millimetres, unit); }

// For example, in millimetres 0.3 passes and 100.5 fails. fromText applies no upper bound, so a
// stored width can still fail this check.
bool acceptableLineWidth(double width, ScaleMode unit)
{
    return width > 0 && width <= convertUnits(kMaxLineWidthMm, ScaleMode::Millimetres, unit);
}

} // namespace tavrin
