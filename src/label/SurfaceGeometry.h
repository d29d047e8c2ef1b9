#pragma once

#include "core/Units.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

namespace tavrin {

inline const QString kLabelTooLong = QStringLiteral("Label too long!");

// One line of a ruler, in the label's unit. A line of the left ruler runs from
// (0, position) to (length, position), one of the top ruler from (position, 0)
// to (position, length). Exactly one line of each ruler is the label's edge
// line (the bottom edge on the left ruler, the right edge on the top ruler):
// dotted, and long enough to cross the whole label.
struct RulerLine {
    QString name;
    double position = 0;
    double length = 0;
    bool edge = false;
};

// The design surface for one label size and unit on a screen of a given
// resolution: the room the surface window starts with, both rulers with their
// ticks and edge lines, the size the window shrinks to, and the pointer readout.
// Coordinates are surface coordinates in the label's unit, with the origin at
// the surface's top-left corner; the label lies at the ruler margin from it.
class SurfaceGeometry {
public:
    // An empty surface: no label, no room, no ticks.
    SurfaceGeometry() = default;
    // roomPixels is the inner size of the surface window before it is shrunk
    // to the label; the rulers cover all of it.
    SurfaceGeometry(double width, double height, ScaleMode unit, double dpi, QSizeF roomPixels);

    // The room the surface window is given: the screen's width beside the main
    // window, and 94 % of the screen's height.
    static QSize roomOnScreen(QSize screen, int mainWindowWidth);

    // The surface for a label of any size up to the largest label that can be
    // stored and printed (LabelDocument::kMaxLabelSide), with just the room
    // its rulers need: it scrolls wherever it is shown. A larger side does not
    // fit ("too long").
    static SurfaceGeometry forLabel(double width, double height, ScaleMode unit, double dpi);

    double labelWidth() const { return m_width; }
    double labelHeight() const { return m_height; }
    ScaleMode unit() const { return m_unit; }
    double dpi() const { return m_dpi; }
    // 5 mm or 0.1 inch between the surface's corner and the label.
    double margin() const { return rulerMargin(m_unit); }
    // The room in the label's unit.
    QSizeF room() const { return m_room; }
    // The label on the surface, in the label's unit.
    QRectF labelRect() const { return {margin(), margin(), m_width, m_height}; }

    const QList<RulerLine> &leftRuler() const { return m_left; }
    const QList<RulerLine> &topRuler() const { return m_top; }
    // The edge lines; nothing when that edge lies beyond the room.
    std::optional<RulerLine> bottomEdge() const { return edgeOf(m_left); }
    std::optional<RulerLine> rightEdge() const { return edgeOf(m_top); }
    // Whether the label fits the room; otherwise it is "too long".
    bool fits() const { return bottomEdge() && rightEdge(); }

    // The size the window shrinks to: to the edge lines plus 100 twips, in
    // pixels. Empty when the label does not fit.
    QSize windowPixels() const;

    // Conversions between the label's unit and screen pixels.
    double toPixels(double units) const { return unitsToPixels(units, m_unit, m_dpi); }
    double toUnits(double pixels) const { return pixelsToUnits(pixels, m_unit, m_dpi); }
    QPointF toUnits(QPointF pixels) const { return {toUnits(pixels.x()), toUnits(pixels.y())}; }
    // The label's corner on the surface, in pixels: a label's objects count
    // from it.
    QPointF labelCornerPixels() const { return {toPixels(margin()), toPixels(margin())}; }
    // A point of the surface given in pixels, counted from the label's corner
    // in the label's unit.
    QPointF toLabel(QPointF pixels) const { return toUnits(pixels) - QPointF(margin(), margin()); }
    // A box counted from the label's corner, in pixels of the surface.
    QRectF labelBoxToPixels(const QRectF &box) const
    {
        return {labelCornerPixels() + QPointF(toPixels(box.x()), toPixels(box.y())), QSizeF(toPixels(box.width()), toPixels(box.height()))};
    }
    // A length given in twips (1/1440 inch), in pixels.
    double twipsToPixels(double twips) const { return twips / kTwipsPerInch * m_dpi; }

    // The readout for the pointer at a surface point (in the label's unit),
    // in label coordinates: "0.0 mm  :  0.0 mm" at the label's top-left corner.
    QString readout(QPointF surfacePoint) const;

private:
    void buildMillimetreRulers();
    void buildInchRulers();
    static std::optional<RulerLine> edgeOf(const QList<RulerLine> &ruler);

    double m_width = 0;
    double m_height = 0;
    ScaleMode m_unit = ScaleMode::Millimetres;
    double m_dpi = 96.0;
    QSizeF m_room;
    QList<RulerLine> m_left;
    QList<RulerLine> m_top;
};

} // namespace tavrin
