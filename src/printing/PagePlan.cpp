#include "printing/PagePlan.h"

#include "printing/PrintJob.h"
#include "printing/PrinterList.h"

#include <QPageSize>
#include <QPainter>

namespace tavrin {

PagePlan::PagePlan(const PrintSettings &settings, const LabelRenderer &label)
    : m_unit(label.document().unit()),
      m_labelSize(label.document().size()),
      m_labelPage(label.pageSize(settings.asIs)),
      m_landscape(settings.landscape),
      m_asIs(settings.asIs),
      m_firstLabel(settings.firstLabel),
      // A print queue makes the copies of a page itself.
      m_repeats(settings.printerName == kBuiltinPdfPrinter || settings.sheet ? std::max(1, settings.copies) : 1),
      m_sheet(settings.sheet)
{
}

QPageLayout PagePlan::pageLayout() const
{
    // The paper is given upright, and turned when the page is wider than high.
    const QSizeF page = m_sheet ? m_sheet->page : m_landscape ? m_labelPage.transposed() : m_labelPage;
    const QPageSize::Unit unit = !m_sheet && m_unit == ScaleMode::Inches ? QPageSize::Inch : QPageSize::Millimeter;
    const QSizeF upright(std::min(page.width(), page.height()), std::max(page.width(), page.height()));
    return QPageLayout(QPageSize(upright, unit, QString(), QPageSize::ExactMatch),
                       page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QSizeF PagePlan::pageSizeMm() const
{
    if (m_sheet)
        return m_sheet->page;
    const QSizeF labelPage = m_labelPage * millimetresPerUnit();
    return m_landscape ? labelPage.transposed() : labelPage;
}

PagePlan::Place PagePlan::place(int index) const
{
    if (!m_sheet)
        return {index, QPointF()};
    const SheetLayout::Place p = m_sheet->place(index, m_firstLabel);
    return {p.sheet, p.corner};
}

int PagePlan::pagesFor(int labels) const { return labels <= 0 ? 0 : place(labels - 1).page + 1; }

QRectF PagePlan::outline(QPointF corner) const
{
    if (m_sheet)
        return QRectF(corner, m_sheet->label);
    const double margin = m_asIs ? rulerMargin(m_unit) * millimetresPerUnit() : 0.0;
    const QSizeF label = m_labelSize * millimetresPerUnit();
    // Turned a quarter clockwise, the label's top edge runs down the page's right side.
    if (m_landscape)
        return QRectF(corner + QPointF(pageSizeMm().width() - margin - label.height(), margin), label.transposed());
    return QRectF(corner + QPointF(margin, margin), label);
}

QList<QRectF> PagePlan::placeOutlines() const
{
    if (!m_sheet)
        return {outline(QPointF())};
    QList<QRectF> places;
    for (int cell = 0; cell < m_sheet->labelsPerSheet(); ++cell)
        places << outline(m_sheet->place(cell).corner);
    return places;
}

Status PagePlan::paintLabel(QPainter &painter, const LabelRenderer &label, double dpi, QPointF corner,
                            LabelRenderer::Values values, const LabelRenderer::FieldLookup *record) const
{
    painter.save();
    painter.translate(corner * (dpi / kMillimetresPerInch));
    if (m_landscape) {
        painter.translate(unitsToPixels(m_labelPage.height(), m_unit, dpi), 0);
        painter.rotate(90);
    }
    const Status painted = label.paint(painter, dpi, values, record, m_asIs);
    painter.restore();
    return painted;
}

} // namespace tavrin
