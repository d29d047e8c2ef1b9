#pragma once

#include "core/Result.h"
#include "core/Units.h"

#include <QString>

namespace tavrin {

// What a shape object ("Shape1") draws in its box. The line colour is the
// object's oForeC and the fill colour its oBackC; this is the rest, stored
// in the column oShape.
struct ShapeStyle {
    enum class Form { Box, Ellipse, Line };
    // Where a line runs in its box: through the middle across or down, or
    // from corner to corner (DiagonalDown: top-left to bottom-right;
    // DiagonalUp: bottom-left to top-right).
    enum class Direction { Horizontal, Vertical, DiagonalDown, DiagonalUp };

    Form form = Form::Box;
    Direction direction = Direction::Horizontal; // lines only
    double lineWidth = 0.3;                  // in the label's unit
    bool filled = false;                     // boxes and ellipses

    // The stored form (compact JSON) and back. Reading refuses an unknown
    // form or direction and a line width that is not above 0.
    QString toText() const;
    static Result<ShapeStyle> fromText(const QString &text);

    bool operator==(const ShapeStyle &other) const = default;
};

// The default line width of a new shape: 0.3 mm, in the label's unit.
double defaultLineWidth(ScaleMode unit);

// Whether a line width in the label's unit can be drawn: above 0 and at
// most 100 mm.
bool acceptableLineWidth(double width, ScaleMode unit);

} // namespace tavrin
