/*
 * Works out once, from the print settings and the label, everything the printer and the preview
 * need to lay out pages: the paper size, each label's page and corner, and how often each record
 * is repeated. Without a sheet each label gets its own page sized to it; with a sheet, SheetLayout
 * decides the places. paintLabel then moves and turns the painter for one label before the
 * renderer draws it.
 */
#include "printing/PagePlan.h"

#include "printing/PrintJob.h"
#include "printing/PrinterList.h"

#include <QPageSize>
#include <QPainter>
#include <cmath>

namespace tavrin {

PagePlan::PagePlan(const PrintSettings &settings, const LabelRenderer &label, bool queueMakesCopies)
    : m_unit(label.document().unit()),
      m_labelSize(label.document().size()),
      m_labelPage(label.pageSize(settings.asIs)),
      m_landscape(settings.landscape),
      m_asIs(settings.asIs),
      m_firstLabel(settings.firstLabel),
      m_repeats(isBuiltinPdfPrinter(settings.printerName) || !queueMakesCopies || settings.sheet ? std::max(1, settings.copies) : 1),
      m_sheet(settings.sheet)
{
}

QPageLayout PagePlan::pageLayout() const
{
    // The paper is given upright, and turned when the page is wider than high.
    // PDF pages are whole points: each side is rounded up, so that the page
    // is never smaller than the label (a 10 mm side becomes 29 points, not 28).
    const QSizeF page = pageSizeMm() * (72.0 / kMillimetresPerInch);
    // The small subtraction stops a side that is whole up to floating error, such as 28.0000001
    // points, from rising to 29.
    const auto points = [](double side) { return int(std::ceil(side - 1e-6)); };
    const QSize upright(points(std::min(page.width(), page.height())), points(std::max(page.width(), page.height())));
    return QPageLayout(QPageSize(upright, QString(), QPageSize::ExactMatch),
                       page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QSizeF PagePlan::pageSizeMm() const
{
    if (m_sheet)
        return m_sheet->page;
    const QSizeF labelPage = m_labelPage * millimetresPerUnit();
    // For landscape the label page's sides are swapped: a 50x25 mm label page becomes a 25x50 mm
    // page.
    return m_landscape ? labelPage.transposed() : labelPage;
}

PagePlan::Place PagePlan::place(int index) const
{
    if (!m_sheet)
        return {index, QPointF()};
    const SheetLayout::Place p = m_sheet->place(index, m_firstLabel);
    return {p.sheet, p.corner};
}

// The last label's page plus one: without a sheet, 5 labels fill 5 pages, and 0 labels fill none.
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
                            LabelRenderer::Values values, const LabelRenderer::FieldLookup *record, int barWidthAdjustment) const
{
    painter.save();
    // At 300 dpi a 10 mm corner is 118.11 dots, and toPoint rounds it to 118.
    painter.translate((corner * (dpi / kMillimetresPerInch)).toPoint());
    if (m_landscape) {
        // Shifting by the page height in dots and then turning 90° moves the label's top-left
        // corner to the page's top-right.
        painter.translate(std::lround(unitsToPixels(m_labelPage.height(), m_unit, dpi)), 0);
        painter.rotate(90);
    }
    const Status painted = label.paint(painter, dpi, values, record, m_asIs, barWidthAdjustment);
    // The painter is restored even when painting fails, so the next label starts again from the
    // page origin.
    painter.restore();
    return painted;
}

} // namespace tavrin
