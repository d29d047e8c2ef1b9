#pragma once

#include "core/Result.h"
#include "label/LabelRenderer.h"
#include "printing/PagePlan.h"
#include "printing/PrintJob.h"

#include <QImage>
#include <QList>

class QPainter;

namespace tavrin {

// The pages of a print preview: what a print of the label with these
// settings (and, for a bound label, these records) puts on paper, page by
// page, laid out by the same plan and painted by the same renderer as the
// print itself. Outlines of the labels (on a sheet: of every place) can be
// drawn over the pages; they are never printed.
class PreviewPages {
public:
    // No records: one label with `values` (the stored values, or bound
    // objects left empty). With records: a label per record, in order.
    PreviewPages(LabelRenderer label, PrintSettings settings, LabelRenderer::Values values,
                 QList<LabelRenderer::FieldLookup> records = {});

    // Why the labels cannot be laid out (the sheet), or success.
    Status problem() const { return m_settings.checkLayout(); }

    // One label on a page: which record fills it (-1: none) and the corner
    // of its place, millimetres from the page's corner.
    struct Label {
        int record = -1;
        QPointF corner;
        bool operator==(const Label &) const = default;
    };

    int pageCount() const;
    // The paper, millimetres, as it lies.
    QSizeF pageSizeMm() const { return m_plan.pageSizeMm(); }
    // The labels of one page in the order they are laid down.
    QList<Label> labelsOn(int page) const;
    // The outlines drawn for one page, millimetres.
    QList<QRectF> outlinesOn(int page) const;

    // Paints one page on a white paper at `dpi` dots per inch; with
    // `outlines` the outlines are drawn over it. A label that cannot be laid
    // out is an error (the page is painted without it).
    Status paintPage(QPainter &painter, int page, double dpi, bool outlines) const;
    // The page as an image of that resolution.
    QImage pageImage(int page, double dpi, bool outlines, Status *painted = nullptr) const;

    // Prints the pages shown through the print path of every print: one
    // document on the settings' printer. Returns the PDF file the built-in
    // printer wrote (empty for a print queue).
    Result<QString> print() const;

    const PrintSettings &settings() const { return m_settings; }
    int recordCount() const { return int(m_records.size()); }

private:
    int labelCount() const;

    LabelRenderer m_label;
    PrintSettings m_settings;
    LabelRenderer::Values m_values;
    QList<LabelRenderer::FieldLookup> m_records;
    PagePlan m_plan;
};

} // namespace tavrin
