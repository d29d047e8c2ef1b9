#pragma once

// Used only inside the printing folder: it brings in the libcups headers.

#include "core/Result.h"

#include <cups/raster.h>

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

namespace tavrin {

class CupsQueue;

// A print document of pages that are already pixels at the printer's own
// resolution, written as CUPS raster for a queue whose driver reads nothing
// else (label printers' drivers such as rastertolabel). Such a queue would
// otherwise have a PDF rasterised by Ghostscript or Poppler, whose pixel
// rules ink a partly covered pixel and whose page placement (a label centred
// on the nearest standard size, a page height of whole points) moves edges
// off the dot grid: bars grow and spaces shrink by a dot. Painted here, every
// edge lands where the renderer put it.
//
// The page header follows the queue's PPD with its default choices (pixel
// format, darkness, media tracking, ...), with the size of each page and the
// resolution set here.
class RasterDocument {
public:
    ~RasterDocument();
    RasterDocument(const RasterDocument &) = delete;
    RasterDocument &operator=(const RasterDocument &) = delete;

    // A document for `queue` written to `file` at `dpi`, when the queue's
    // driver reads only CUPS raster in a pixel format written here (1 or 8
    // bits of black or white); nullptr when the queue takes other documents,
    // has no PPD or wants another format (it then gets a PDF). An error when
    // the file cannot be written.
    static Result<std::unique_ptr<RasterDocument>> forQueue(const CupsQueue &queue, int dpi, const QString &file);
    // The same for a PPD file that is already at hand.
    static Result<std::unique_ptr<RasterDocument>> forPpd(const QString &ppdFile, int dpi, const QString &file);

    int resolution() const { return m_dpi; }
    // A white page of `dots`, to be painted on: its dots per metre give
    // fonts their size at the document's resolution.
    QImage blankPage(QSize dots) const;
    // Adds a painted page (any format; a dot is dark where its grey is
    // below the middle). An error when the file cannot be written.
    Status addPage(const QImage &page);
    // Ends the file; an error when it could not be written whole.
    Status close();

    int pageCount() const { return m_pages; }

private:
    RasterDocument(const cups_page_header2_t &header, int dpi, QString file, int fd);
    QByteArray rowBytes(const QImage &grey, int row, unsigned bytesPerLine) const;

    cups_page_header2_t m_header;
    int m_dpi;
    QString m_file;
    int m_fd;
    cups_raster_t *m_raster;
    int m_pages = 0;
};

} // namespace tavrin
