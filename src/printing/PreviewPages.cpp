/*
 * Lays out and paints print-preview pages from copies of the label, settings, values and records,
 * asking one PagePlan where each label goes and how to paint it. labelsOn turns records into
 * labels. outlinesOn and paintPage build on labelsOn, and pageImage wraps paintPage around a new
 * image. print passes the same inputs to PrintJob.
 */
#include "printing/PreviewPages.h"

#include <QPainter>

namespace tavrin {

namespace {
// Outlines: a thin line that shows on white paper and over black bars.
const QColor kOutlineColour(0, 120, 215);
} // namespace

// m_plan is declared last, so it is built from m_settings and m_label after they have been moved
// in. Reordering the member declarations would build it from moved-from objects.
PreviewPages::PreviewPages(LabelRenderer label, PrintSettings settings, LabelRenderer::Values values,
                           QList<LabelRenderer::FieldLookup> records)
    : m_label(std::move(label)),
      m_settings(std::move(settings)),
      m_values(values),
      m_records(std::move(records)),
      m_plan(m_settings, m_label)
{
}

// Without records there is still one label. Each record is repeated m_plan.repeats() times, so 3
// records with 2 repeats give 6 labels.
int PreviewPages::labelCount() const { return int(std::max<qsizetype>(1, m_records.size())) * m_plan.repeats(); }

// problem() is a Status that is true on success, so a layout error gives no pages.
int PreviewPages::pageCount() const { return problem() ? m_plan.pagesFor(labelCount()) : 0; }

QList<PreviewPages::Label> PreviewPages::labelsOn(int page) const
{
    QList<Label> labels;
    if (!problem())
        return labels;
    // Walks every label index from the start and stops at the first one placed on a later page.
    // The record is index / repeats, so with 2 repeats indices 0 and 1 fill record 0 and indices 2
    // and 3 fill record 1.
    for (int index = 0; index < labelCount(); ++index) {
        const PagePlan::Place place = m_plan.place(index);
        if (place.page == page)
            labels << Label{m_records.isEmpty() ? -1 : index / m_plan.repeats(), place.corner};
        else if (place.page > page)
            break;
    }
    return labels;
}

QList<QRectF> PreviewPages::outlinesOn(int page) const
{
    if (m_settings.sheet)
        return page >= 0 && page < pageCount() ? m_plan.placeOutlines() : QList<QRectF>();
    QList<QRectF> outlines;
    for (const Label &label : labelsOn(page))
        outlines << m_plan.outline(label.corner);
    return outlines;
}

Status PreviewPages::paintPage(QPainter &painter, int page, double dpi, bool outlines) const
{
    const double dotsPerMm = dpi / kMillimetresPerInch;
    painter.fillRect(QRectF(QPointF(), pageSizeMm() * dotsPerMm), Qt::white);
    Status result;
    // A label that fails does not stop the page: the others are still painted, and result keeps
    // only the first error.
    for (const Label &label : labelsOn(page)) {
        const LabelRenderer::FieldLookup *record = label.record >= 0 ? &m_records[label.record] : nullptr;
        if (Status painted = m_plan.paintLabel(painter, m_label, dpi, label.corner, m_values, record); !painted && result)
            result = painted;
    }
    if (outlines) {
        painter.save();
        // A pen width of 0 is Qt's cosmetic pen, one device pixel wide at any scale.
        painter.setPen(QPen(kOutlineColour, 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF &outline : outlinesOn(page))
            painter.drawRect(QRectF(outline.topLeft() * dotsPerMm, outline.size() * dotsPerMm));
        painter.restore();
    }
    return result;
}

QImage PreviewPages::pageImage(int page, double dpi, bool outlines, Status *painted) const
{
    // A page that rounds to zero dots still gets a 1 x 1 image, so QPainter has a valid device.
    const QSize size = (pageSizeMm() * (dpi / kMillimetresPerInch)).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Status status = paintPage(painter, page, dpi, outlines);
    if (painted)
        *painted = status;
    return image;
}

Result<QString> PreviewPages::print() const { return PrintJob::printPages(m_label, m_settings, m_values, m_records); }

} // namespace tavrin
