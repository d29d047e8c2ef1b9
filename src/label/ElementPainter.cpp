#include "label/ElementPainter.h"

#include "barcode/Code39Drawing.h"
#include "barcode/SymbolPainter.h"
#include "label/ObjectLook.h"
#include "label/TextBoxLayout.h"

#include <QPainter>

namespace tavrin {

namespace {

} // namespace

ElementPainter::ElementPainter(QPainter &painter, ScaleMode unit, double dpi, QPointF origin)
    : m_painter(painter), m_unit(unit), m_dpi(dpi), m_origin(origin)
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
    }
    paintBorder(e, box);
    m_painter.restore();
}

void ElementPainter::paintText(const LabelElement &e, const QRectF &box, const std::optional<TextMarks> &marks) const
{
    const LabelObjectRecord &r = e.record;
    m_painter.fillRect(box, colourFromValue(r.oBackC));
    m_painter.setPen(colourFromValue(r.oForeC));
    const TextBoxLayout layout(e, box, m_painter.device(), m_dpi);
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
        paintSymbolTurned(m_painter, box.toAlignedRect(), e.record.oRotation, m_dpi, *e.symbol, look);
        return;
    }
    if (e.barcode) // bars at the device's own resolution, whole pixels per module
        paintCode39(m_painter, box.toAlignedRect(), *e.barcode);
    else
        paintPicture(e, box, false);
}

void ElementPainter::paintBorder(const LabelElement &e, const QRectF &box) const
{
    if (e.record.oBorder == 0)
        return;
    const double width = std::max(1.0, pixels(1.0));
    QPen pen(Qt::black);
    pen.setWidthF(width);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

} // namespace tavrin
