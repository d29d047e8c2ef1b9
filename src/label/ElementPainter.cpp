#include "label/ElementPainter.h"

#include "barcode/Code39Drawing.h"
#include "barcode/DeviceDots.h"
#include "barcode/SymbolPainter.h"
#include "label/ObjectLook.h"
#include "label/ShapeStyle.h"
#include "label/TextBoxLayout.h"
#include "label/TextTurn.h"

#include <QPainter>

namespace tavrin {

ElementPainter::ElementPainter(QPainter &painter, ScaleMode unit, double dpi, QPointF origin, int barWidthAdjustment)
    : m_painter(painter), m_unit(unit), m_dpi(dpi), m_origin(origin), m_barWidthAdjustment(barWidthAdjustment)
{
}

QRectF ElementPainter::deviceRect(const LabelObjectRecord &r, ScaleMode unit, double dpi, QPointF origin)
{
    return QRectF(origin.x() + unitsToPixels(r.oLeft, unit, dpi), origin.y() + unitsToPixels(r.oTop, unit, dpi),
                  unitsToPixels(r.oWidth, unit, dpi), unitsToPixels(r.oHeight, unit, dpi));
}

void ElementPainter::paint(const LabelElement &e, const std::optional<TextMarks> &marks) const
{
    if (!e.visible)
        return;
    const QRectF box = deviceRect(e.record);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    m_painter.save();
    const QTransform device = m_painter.transform();
    // A symbol is painted whole: modules of whole device dots may make it a
    // little wider than its box, and a cut symbol does not read.
    if (!e.symbol)
        m_painter.setClipRect(box, Qt::IntersectClip);
    switch (Pools::kindFromName(e.record.oName).value_or(PoolKind::Text)) {
    case PoolKind::Text: paintText(e, box, marks); break;
    case PoolKind::Image: paintPicture(e, box, e.record.oStretch); break;
    case PoolKind::Picture:
        m_painter.fillRect(box, colourFromValue(e.record.oBackC));
        paintPicture(e, box, false);
        break;
    case PoolKind::BarCode: paintBarcode(e, box); break;
    case PoolKind::Shape: paintShape(e, box); break;
    }
    m_painter.setTransform(device); // a turned text turns only its letters
    paintBorder(e, box);
    m_painter.restore();
}

void ElementPainter::paintText(const LabelElement &e, const QRectF &box, const std::optional<TextMarks> &marks) const
{
    const LabelObjectRecord &r = e.record;
    m_painter.fillRect(box, colourFromValue(r.oBackC));
    m_painter.setPen(colourFromValue(r.oForeC));
    // A turned text is laid out upright and turned onto its box.
    const TextTurn turn = TextTurn::of(box, r.oRotation);
    m_painter.setTransform(turn.toDevice, true);
    const TextBoxLayout layout(e, turn.upright, m_painter.device(), m_dpi);
    if (!marks) {
        layout.draw(m_painter);
        return;
    }
    layout.draw(m_painter, TextBoxLayout::Selection{std::min(marks->caret, marks->anchor), std::max(marks->caret, marks->anchor),
                                                    marks->highlight, marks->highlightedText});
    m_painter.fillRect(layout.caretRect(marks->caret), colourFromValue(r.oForeC));
}

void ElementPainter::paintPicture(const LabelElement &e, const QRectF &box, bool stretch) const
{
    if (e.picture.isNull())
        return;
    // A picture's natural size is its pixel count on a 96 dpi screen.
    const QSizeF natural(pixels(e.picture.width()), pixels(e.picture.height()));
    const QRectF target = stretch ? box : QRectF(box.topLeft(), natural);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(target, e.picture);
}

void ElementPainter::paintBarcode(const LabelElement &e, const QRectF &box) const
{
    m_painter.fillRect(box, colourFromValue(e.record.oBackC));
    if (e.symbol) {
        SymbolLook look;
        look.dark = colourFromValue(e.record.oForeC);
        look.light = colourFromValue(e.record.oBackC);
        look.textColour = look.dark;
        look.humanReadable = e.record.oHumanRead != 0;
        look.font = objectFont(e.record);
        look.barWidthAdjustment = m_barWidthAdjustment;
        paintSymbolTurned(m_painter, box.toAlignedRect(), e.record.oRotation, m_dpi, *e.symbol, look);
        return;
    }
    if (e.barcode) // bars at the device's own resolution, whole pixels per module
        paintCode39(m_painter, box.toAlignedRect(), *e.barcode, m_barWidthAdjustment);
    else
        paintPicture(e, box, false);
}

// The line lies inside the box, so that the box's edges are the shape's
// outer edges: a box or ellipse is stroked inside them, a line across or
// down runs through the middle. Edges lie on whole device dots and a line is
// a whole number of dots wide (at least one, so that it shows on a screen),
// so that it has the same width on every side.
void ElementPainter::paintShape(const LabelElement &e, const QRectF &box) const
{
    const Result<ShapeStyle> style = ShapeStyle::fromText(e.record.oShape);
    if (!style)
        return;
    const QColor line = colourFromValue(e.record.oForeC);
    const int width = wholeDotWidth(unitsToPixels(style->lineWidth, m_unit, m_dpi));
    const QRect dots = wholeDots(box);
    switch (style->form) {
    case ShapeStyle::Form::Box:
        if (style->filled)
            m_painter.fillRect(dots, colourFromValue(e.record.oBackC));
        paintFrame(dots, width, line);
        break;
    case ShapeStyle::Form::Ellipse: {
        m_painter.setPen(QPen(line, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        m_painter.setBrush(style->filled ? QBrush(colourFromValue(e.record.oBackC)) : QBrush(Qt::NoBrush));
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        const double half = width / 2.0;
        m_painter.drawEllipse(QRectF(dots).adjusted(half, half, -half, -half));
        break;
    }
    case ShapeStyle::Form::Line: paintLine(style->direction, dots, width, line); break;
    }
}

void ElementPainter::paintLine(ShapeStyle::Direction direction, const QRect &box, int width, const QColor &colour) const
{
    // Across or down: a band of `width` dots centred in the box, on whole dots.
    const int acrossTop = box.top() + (box.height() - width) / 2;
    const int downLeft = box.left() + (box.width() - width) / 2;
    switch (direction) {
    case ShapeStyle::Direction::Horizontal:
        m_painter.fillRect(QRect(box.left(), acrossTop, box.width(), width), colour);
        return;
    case ShapeStyle::Direction::Vertical:
        m_painter.fillRect(QRect(downLeft, box.top(), width, box.height()), colour);
        return;
    case ShapeStyle::Direction::DiagonalDown:
    case ShapeStyle::Direction::DiagonalUp:
        break;
    }
    m_painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF corners(box);
    if (direction == ShapeStyle::Direction::DiagonalDown)
        m_painter.drawLine(corners.topLeft(), corners.bottomRight());
    else
        m_painter.drawLine(corners.bottomLeft(), corners.topRight());
}

// A frame of `width` dots just inside `box`: four bands, so that every side
// has exactly that width.
void ElementPainter::paintFrame(const QRect &box, int width, const QColor &colour) const
{
    const int across = std::min(width, box.height());
    const int down = std::min(width, box.width());
    m_painter.fillRect(QRect(box.left(), box.top(), box.width(), across), colour);
    m_painter.fillRect(QRect(box.left(), box.bottom() + 1 - across, box.width(), across), colour);
    m_painter.fillRect(QRect(box.left(), box.top(), down, box.height()), colour);
    m_painter.fillRect(QRect(box.right() + 1 - down, box.top(), down, box.height()), colour);
}

void ElementPainter::paintBorder(const LabelElement &e, const QRectF &box) const
{
    if (e.record.oBorder == 0)
        return;
    paintFrame(wholeDots(box), wholeDotWidth(pixels(1.0)), Qt::black);
}

} // namespace tavrin
