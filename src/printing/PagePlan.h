#pragma once

#include "core/Result.h"
#include "label/LabelRenderer.h"
#include "label/SheetLayout.h"

#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace tavrin {

struct PrintSettings;

// Where the labels of one print document go: the paper of its pages and
// the place of every label laid on them. The printer and the print preview
// both follow it, so the preview shows the pages exactly as they print.
//
// Without a sheet a page is the label (grown by the ruler margin when it is
// printed as is) with the label's corner at the paper's corner; "Landscape"
// turns the label a quarter turn clockwise on a page of the swapped size.
// On a sheet the page is the sheet's paper and labels fill its grid across,
// then down, from the first label position, a new sheet when one is full;
// "Landscape" turns each label within its place.
class PagePlan {
public:
    // The plan of a document of `label` (its size and unit; the renderer is
    // not kept). A print queue makes the copies of a page itself unless
    // `queueMakesCopies` is false.
    PagePlan(const PrintSettings &settings, const LabelRenderer &label, bool queueMakesCopies = true);

    // Where one label lies: its page (0 for the first) and the corner of the
    // place it is painted in, in millimetres from the page's corner.
    struct Place {
        int page = 0;
        QPointF corner;
    };

    // The paper of every page in whole points, each side rounded up.
    QPageLayout pageLayout() const;
    // The paper in millimetres, as it lies (width across).
    QSizeF pageSizeMm() const;
    // How often each record's label is laid down: copies the printer does
    // not make itself (the built-in PDF printer, a queue that does not make
    // copies, and copies on a sheet, which take the next places).
    int repeats() const { return m_repeats; }
    // The place of label `index` (0-based, in the order they are laid down).
    Place place(int index) const;
    // Pages a run of `labels` labels fills.
    int pagesFor(int labels) const;

    // The outline of one label laid at `corner`, in millimetres on its page:
    // the label itself (turned with the page when it is turned), or on a
    // sheet the maker's label at that place.
    QRectF outline(QPointF corner) const;
    // On a sheet, the outline of every place of one page; without a sheet
    // the label's outline.
    QList<QRectF> placeOutlines() const;

    // Paints one label at `corner` (millimetres) on a page painted at `dpi`
    // device dots per inch, turned when the job is landscape. The label's
    // corner lies on a whole dot, so that edges the renderer puts on whole
    // dots stay there. Bars get the printer's `barWidthAdjustment` in dots.
    Status paintLabel(QPainter &painter, const LabelRenderer &label, double dpi, QPointF corner, LabelRenderer::Values values,
                      const LabelRenderer::FieldLookup *record, int barWidthAdjustment = 0) const;

private:
    // Millimetres in one unit of the label.
    double millimetresPerUnit() const { return kMillimetresPerInch / unitsPerInch(m_unit); }

    ScaleMode m_unit;
    QSizeF m_labelSize; // the label, in its unit
    QSizeF m_labelPage; // the page of a label without a sheet, upright, in the label's unit
    bool m_landscape;
    bool m_asIs;
    int m_firstLabel;
    int m_repeats;
    std::optional<SheetLayout> m_sheet;
};

} // namespace tavrin
