#pragma once

#include "core/Units.h"
#include "label/ElementPools.h"
#include "label/ShapeStyle.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

namespace tavrin {

// Paints label elements onto any painter in the device's own units: the
// design surface's widgets and the printer use this one routine, so screen
// and paper cannot drift apart. On a printer, text stays text and pictures
// keep their pixels.
class ElementPainter {
public:
    // dpi: the device's dots per inch; origin: where the label unit's (0, 0)
    // lies, in device units (e.g. minus the ruler margin when printing);
    // barWidthAdjustment: the printer's, in dots (see adjustedBarWidth).
    ElementPainter(QPainter &painter, ScaleMode unit, double dpi, QPointF origin = {}, int barWidthAdjustment = 0);

    // What the design surface adds to a text being typed into: the caret
    // and the selected range between anchor and caret, in stored positions.
    struct TextMarks {
        int caret = 0;
        int anchor = 0;
        QColor highlight;
        QColor highlightedText;
    };

    void paint(const LabelElement &element, const std::optional<TextMarks> &marks = std::nullopt) const;

    // The element's box in device units.
    QRectF deviceRect(const LabelObjectRecord &record) const { return deviceRect(record, m_unit, m_dpi, m_origin); }
    static QRectF deviceRect(const LabelObjectRecord &record, ScaleMode unit, double dpi, QPointF origin = {});

private:
    void paintText(const LabelElement &e, const QRectF &box, const std::optional<TextMarks> &marks) const;
    void paintPicture(const LabelElement &e, const QRectF &box, bool stretch) const;
    void paintBarcode(const LabelElement &e, const QRectF &box) const;
    void paintShape(const LabelElement &e, const QRectF &box) const;
    void paintLine(ShapeStyle::Direction direction, const QRect &box, int width, const QColor &colour) const;
    void paintFrame(const QRect &box, int width, const QColor &colour) const;
    void paintBorder(const LabelElement &e, const QRectF &box) const;
    double pixels(double screenPixels) const { return screenPixels * m_dpi / 96.0; }

    QPainter &m_painter;
    ScaleMode m_unit;
    double m_dpi;
    QPointF m_origin;
    int m_barWidthAdjustment;
};

} // namespace tavrin
