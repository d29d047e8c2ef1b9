#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tavrin::test {

// Thin wrappers around the command-line tools the tests check output with
// (poppler's pdfinfo/pdftoppm, zbar's zbarimg). Each returns an empty value
// when the tool fails; hasTool() tells whether it is installed.
bool hasTool(const QString &name);

// Page sizes in millimetres, one per page.
QList<QSizeF> pdfPageSizesMm(const QString &pdf);
// Whether a PDF page (whole points) holds a label of `labelMm`: not smaller,
// and less than a point larger on each side.
bool pageHoldsLabel(QSizeF pageMm, QSizeF labelMm);
// Every page rasterised in grey at the given resolution.
QList<QImage> rasterisePdf(const QString &pdf, int dpi);
// The values zbarimg decodes from an image file (empty when none).
QStringList decodeBarcodes(const QString &imageFile);
QStringList decodeBarcodes(const QImage &image);

// The symbols zbarimg decodes, each as "TYPE:data" ("EAN-13:9501101530003",
// "QR-Code:..."), UPC-A reported as "UPC-A" rather than as EAN-13.
QStringList decodeTypedBarcodes(const QImage &image);
// What dmtxread decodes from the first Data Matrix symbol it finds (characters
// above 127 as UTF-8); empty when it finds none.
QString decodeDataMatrix(const QImage &image);
// The text pdftotext finds on the pages of a PDF.
QString pdfText(const QString &pdf);

// The PDF a cups-pdf queue writes into `outDir` for the next job, once the
// queue has finished it (cups-pdf creates the file before it is complete):
// waits up to `timeoutMs` for one PDF that is not in `before` and for the
// queue to hold no job. Empty when none came, or more than one.
QString awaitCupsPdf(const QString &queue, const QString &outDir, const QStringList &before, int timeoutMs = 20000);

// The first row and column (from the top-left) that hold a dark pixel, or -1.
QPoint firstDarkPixel(const QImage &image, int threshold = 128);

} // namespace tavrin::test
