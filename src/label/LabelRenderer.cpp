/*
 * Lays out and paints a label document one record at a time. layOut resets the shared mutable
 * pools and fills them through a LabelLoader whose pictures come from the cache in picture().
 * paint checks the document, lays it out, draws rulers when printed as is, and paints the elements
 * in the pools' painting order, shifted by the ruler margin. Each layOut overwrites the same
 * pools, so the pointer it returns shows the objects of the latest layOut or paint call only.
 */
#include "label/LabelRenderer.h"

#include "label/BarcodeFit.h"
#include "label/ElementPainter.h"
#include "label/SurfaceGeometry.h"
#include "label/SurfacePainter.h"

#include <QPainter>

namespace tavrin {

LabelRenderer::LabelRenderer(LabelDocument document, QString picturesDir)
    : m_document(std::move(document)), m_picturesDir(std::move(picturesDir))
{
}

QSizeF LabelRenderer::pageSize(bool asIs) const
{
    const double margin = asIs ? rulerMargin(m_document.unit()) : 0.0;
    return {m_document.label.lWidth + margin, m_document.label.lHeight + margin};
}

// A missing or unreadable file is cached as its null image too, so each file name is read at most
// once per renderer.
QImage LabelRenderer::picture(const QString &fileName) const
{
    const auto cached = m_pictures.constFind(fileName);
    if (cached != m_pictures.constEnd())
        return *cached;
    const QImage image = LabelLoader::loadPicture(m_picturesDir, fileName);
    m_pictures.insert(fileName, image);
    return image;
}

Result<const ElementPools *> LabelRenderer::layOut(Values values, const FieldLookup *record, double dpi) const
{
    // The loader expects a freshly reset surface whose stacking keys start at 0; without the reset
    // the previous page's objects would remain.
    m_pools.reset();
    // Layout always runs at kDesignDpi whatever the device, so sizes match the design surface; the
    // device dpi only enters the fit check and painting.
    LabelLoader loader(m_pools, PixelScale{m_document.unit(), kDesignDpi},
                       [this](const QString &fileName) { return picture(fileName); });
    // Every device paints a barcode from its drawing: a screen picture per page would be wasted.
    loader.setBarcodeBitmap(BarcodeBitmap::None);
    loader.setBarcodesNeedValues(true);
    loader.load(m_document.objects, values, record);
    // One unplaced object fails the whole label rather than letting it print incomplete; all
    // reasons are joined with semicolons.
    if (!loader.unplaced().isEmpty())
        return Error{QStringLiteral("The label \"%1\" cannot be printed: %2")
                         .arg(m_document.label.lName, loader.unplaced().join(QStringLiteral("; ")))};
    // A dpi of 0, layOut's default, skips the fit check, so barcodes are tested against a device
    // only when a resolution is given.
    if (dpi > 0) {
        // Objects count from the label's corner.
        const QRectF label(0, 0, m_document.label.lWidth, m_document.label.lHeight);
        if (Status fits = checkBarcodesFit(m_pools, label, m_document.unit(), dpi); !fits.ok())
            return Error{QStringLiteral("The label \"%1\" cannot be printed: %2").arg(m_document.label.lName, fits.errorMessage())};
    }
    return &m_pools;
}

Status LabelRenderer::paint(QPainter &painter, double dpi, Values values, const FieldLookup *record, bool asIs,
                           int barWidthAdjustment) const
{
    // The document's own check runs first, so an unprintable document never touches the pools.
    if (Status printable = m_document.checkPrintable(); !printable.ok())
        return printable;
    const Result<const ElementPools *> pools = layOut(values, record, dpi);
    if (!pools.ok())
        return pools.error();
    const ScaleMode unit = m_document.unit();
    if (asIs) {
        const QSizeF page = pageSize(true);
        // The ruler geometry is measured in design pixels of the page grown by the margin, while
        // paintRulers receives the device dpi separately.
        const SurfaceGeometry furniture(m_document.label.lWidth, m_document.label.lHeight, unit, kDesignDpi,
                                        QSizeF(unitsToPixels(page.width(), unit, kDesignDpi),
                                               unitsToPixels(page.height(), unit, kDesignDpi)));
        paintRulers(painter, furniture, dpi, Qt::black);
    }
    // Objects count from the label's corner: with the rulers printed it lies
    // the ruler margin from the page's corner.
    const double shift = asIs ? unitsToPixels(rulerMargin(unit), unit, dpi) : 0.0;
    const ElementPainter elements(painter, unit, dpi, QPointF(shift, shift), barWidthAdjustment);
    // Elements drawn later cover earlier ones, so following the painting order stacks them as the
    // surface does.
    for (const ElementRef &ref : (*pools)->paintingOrder())
        elements.paint((*pools)->element(ref));
    return {};
}

} // namespace tavrin
