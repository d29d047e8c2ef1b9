#pragma once

#include "core/Result.h"
#include "label/ElementPools.h"
#include "label/LabelDocument.h"
#include "label/LabelLoader.h"

#include <QHash>
#include <QImage>
#include <QSizeF>

class QPainter;

namespace tavrin {

// Paints a label document, filled with one record's values, onto any
// painter at that device's resolution: a PDF page, a printer page, an image.
// Objects are laid out exactly as the design surface lays them out (the same
// loader and the same element painter) at a fixed design resolution, so a
// label prints the same on every machine whatever its screen. Pictures are
// read once and kept for the following pages.
class LabelRenderer {
public:
    using Values = LabelLoader::Values;
    using FieldLookup = LabelLoader::BoundLookup;

    // Screen pixels per inch the objects' drawn sizes are measured in (one
    // pixel is 15 twips): barcode symbols and the natural size of pictures.
    static constexpr double kDesignDpi = 96.0;

    LabelRenderer(LabelDocument document, QString picturesDir);

    const LabelDocument &document() const { return m_document; }

    // The page in the label's unit: the label itself, grown by the ruler
    // margin on both axes when it is printed as is (rulers and margin shown).
    QSizeF pageSize(bool asIs) const;

    // Paints one label with the painter's origin at the page's top-left
    // corner, `dpi` device units per inch. With Values::Bound a bound object
    // shows its column of `record` (no value when record is null or lacks
    // the column). An object that cannot be laid out (a symbol too wide, a
    // barcode without a value or that does not fit at `dpi`, a turn that
    // fails) is an error, since the label would print without it or cut.
    // Barcode bars get the printer's `barWidthAdjustment` in dots.
    Status paint(QPainter &painter, double dpi, Values values, const FieldLookup *record, bool asIs,
                 int barWidthAdjustment = 0) const;

    // The objects of one page as the design surface would hold them, except
    // that barcodes keep only their drawing (no screen picture). A barcode
    // of a chosen type without a value is an error unless it may be empty;
    // with `dpi`, so is a barcode that would not print whole at that
    // resolution (checkBarcodesFit).
    Result<const ElementPools *> layOut(Values values, const FieldLookup *record, double dpi = 0) const;

private:
    QImage picture(const QString &fileName) const;

    LabelDocument m_document;
    QString m_picturesDir;
    mutable ElementPools m_pools;
    mutable QHash<QString, QImage> m_pictures;
};

} // namespace tavrin
