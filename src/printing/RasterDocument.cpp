/*
 * Writes label pages as a CUPS raster file for a queue whose PPD names only raster filters. forPpd
 * takes the page header from the PPD's defaults and keeps it only for one black or white colourant
 * at 1 or 8 bits. It then opens the file and a raster stream on it. Each addPage converts the page
 * to grey, gives the header that page's own size and resolution, and writes it row by row. close()
 * ends the stream and the file.
 */
#include "printing/RasterDocument.h"

#include "printing/CupsQueue.h"

#include <cups/ppd.h>

#include <QFile>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <utility>
#include <unistd.h>

namespace tavrin {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr char kCupsRaster[] = "application/vnd.cups-raster";

// The PPD is the one place where a driver describes the pages it reads;
// libcups marks its PPD calls deprecated but keeps them for such drivers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// Whether every filter the PPD names reads CUPS raster: then any other
// document is rasterised before the driver sees it. cupsFilter2 lines
// ("source destination cost program"), when present, replace cupsFilter
// lines ("source cost program").
bool driverReadsOnlyRaster(ppd_file_t *ppd)
{
    bool any = false;
    for (ppd_attr_t *line = ppdFindAttr(ppd, "cupsFilter2", nullptr); line; line = ppdFindNextAttr(ppd, "cupsFilter2", nullptr)) {
        any = true;
        // Only the leading type is compared, over the length of kCupsRaster without its
        // terminating zero.
        if (!line->value || std::strncmp(line->value, kCupsRaster, sizeof kCupsRaster - 1) != 0)
            return false;
    }
    if (any)
        return true;
    for (int i = 0; i < ppd->num_filters; ++i) {
        if (std::strncmp(ppd->filters[i], kCupsRaster, sizeof kCupsRaster - 1) != 0)
            return false;
    }
    // A PPD with no filter lines at all is not treated as raster-only.
    return ppd->num_filters > 0;
}

// The page header the driver expects with the PPD's default choices.
std::optional<cups_page_header2_t> defaultHeader(const QString &ppdFile)
{
    ppd_file_t *ppd = ppdOpenFile(QFile::encodeName(ppdFile).constData());
    if (!ppd)
        return std::nullopt;
    std::optional<cups_page_header2_t> header;
    if (driverReadsOnlyRaster(ppd)) {
        // Marking the defaults first makes cupsRasterInterpretPPD build the header from the PPD's
        // default options; the zeroed header gives unset fields a known start.
        ppdMarkDefaults(ppd);
        cups_page_header2_t h;
        std::memset(&h, 0, sizeof h);
        if (cupsRasterInterpretPPD(&h, ppd, 0, nullptr, nullptr) == 0)
            header = h;
    }
    ppdClose(ppd);
    return header;
}

#pragma GCC diagnostic pop

// Pixel formats written here: one colourant, black (ink) or white (light),
// 1 or 8 bits a dot.
bool writable(const cups_page_header2_t &h)
{
    const bool colourSpace = h.cupsColorSpace == CUPS_CSPACE_K || h.cupsColorSpace == CUPS_CSPACE_W
        || h.cupsColorSpace == CUPS_CSPACE_SW;
    const bool depth = (h.cupsBitsPerColor == 1 || h.cupsBitsPerColor == 8) && h.cupsBitsPerPixel == h.cupsBitsPerColor;
    return colourSpace && depth && h.cupsColorOrder == CUPS_ORDER_CHUNKED;
}

} // namespace

// The raster stream is opened on the fd here. If that fails m_raster is null, which forPpd checks.
RasterDocument::RasterDocument(const cups_page_header2_t &header, int dpi, QString file, int fd)
    : m_header(header), m_dpi(dpi), m_file(std::move(file)), m_fd(fd), m_raster(cupsRasterOpen(fd, CUPS_RASTER_WRITE))
{
}

RasterDocument::~RasterDocument()
{
    if (m_raster)
        cupsRasterClose(m_raster);
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<std::unique_ptr<RasterDocument>> RasterDocument::forQueue(const CupsQueue &queue, int dpi, const QString &file)
{
    const Result<QString> ppd = queue.fetchPpd();
    // A queue whose PPD cannot be fetched yields an empty pointer, not an error, so the caller
    // falls back to a PDF.
    if (!ppd)
        return std::unique_ptr<RasterDocument>();
    Result<std::unique_ptr<RasterDocument>> document = forPpd(*ppd, dpi, file);
    // The fetched PPD file is removed once read, whatever forPpd returned.
    QFile::remove(*ppd);
    return document;
}

Result<std::unique_ptr<RasterDocument>> RasterDocument::forPpd(const QString &ppdFile, int dpi, const QString &file)
{
    const std::optional<cups_page_header2_t> header = defaultHeader(ppdFile);
    if (!header || !writable(*header))
        return std::unique_ptr<RasterDocument>();
    // Mode 0600 makes a new file readable and writable by its owner only; O_TRUNC empties an
    // existing file.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return makeTransientError(QStringLiteral("Cannot write %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    std::unique_ptr<RasterDocument> document(new RasterDocument(*header, dpi, file, fd));
    if (!document->m_raster)
        return makeTransientError(QStringLiteral("Cannot write %1").arg(file));
    return document;
}

QImage RasterDocument::blankPage(QSize dots) const
{
    QImage page(dots, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Dots per metre is dpi divided by 0.0254 metres per inch: 300 dpi gives 11811.
    const int dotsPerMetre = int(std::lround(m_dpi / (kMmPerInch / 1000.0)));
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    return page;
}

QByteArray RasterDocument::rowBytes(const QImage &grey, int row, unsigned bytesPerLine) const
{
    const uchar *dots = grey.constScanLine(row);
    const int width = grey.width();
    const bool ink = m_header.cupsColorSpace == CUPS_CSPACE_K;
    QByteArray bytes(int(bytesPerLine), '\0');
    for (int x = 0; x < width; ++x) {
        const bool dark = dots[x] < 128;
        // At 8 bits each dot is one byte. For black (K) the grey is inverted so that 0 means no
        // ink, and grey 30 becomes 225; white spaces keep the grey.
        if (m_header.cupsBitsPerColor == 8)
            bytes[x] = char(ink ? 255 - dots[x] : dots[x]);
        else if (dark == ink)
            bytes[x / 8] = char(bytes[x / 8] | (0x80 >> (x % 8)));
    }
    return bytes;
}

Status RasterDocument::addPage(const QImage &page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    cups_page_header2_t h = m_header;
    const unsigned width = unsigned(grey.width());
    const unsigned height = unsigned(grey.height());
    h.HWResolution[0] = h.HWResolution[1] = unsigned(m_dpi);
    h.cupsWidth = width;
    h.cupsHeight = height;
    // Rows round up to whole bytes: 1 bit per dot and 203 dots wide gives (203+7)/8 = 26 bytes.
    h.cupsBytesPerLine = (width * h.cupsBitsPerPixel + 7) / 8;
    // The page size in points comes from the dots: 812 dots at 203 dpi are 288 points.
    h.cupsPageSize[0] = float(width * 72.0 / m_dpi);
    h.cupsPageSize[1] = float(height * 72.0 / m_dpi);
    // PageSize holds whole points, rounded up from the exact cupsPageSize.
    h.PageSize[0] = unsigned(std::ceil(h.cupsPageSize[0]));
    h.PageSize[1] = unsigned(std::ceil(h.cupsPageSize[1]));
    h.Margins[0] = h.Margins[1] = 0;
    h.ImagingBoundingBox[0] = h.ImagingBoundingBox[1] = 0;
    h.ImagingBoundingBox[2] = h.PageSize[0];
    h.ImagingBoundingBox[3] = h.PageSize[1];
    h.cupsImagingBBox[0] = h.cupsImagingBBox[1] = 0;
    h.cupsImagingBBox[2] = h.cupsPageSize[0];
    h.cupsImagingBBox[3] = h.cupsPageSize[1];
    const Error failed = makeTransientError(QStringLiteral("Cannot write %1").arg(m_file));
    if (!cupsRasterWriteHeader2(m_raster, &h))
        return failed;
    for (int row = 0; row < grey.height(); ++row) {
        QByteArray bytes = rowBytes(grey, row, h.cupsBytesPerLine);
        if (cupsRasterWritePixels(m_raster, reinterpret_cast<unsigned char *>(bytes.data()), unsigned(bytes.size()))
            != unsigned(bytes.size()))
            return failed;
    }
    ++m_pages;
    return {};
}

Status RasterDocument::close()
{
    if (m_raster) {
        cupsRasterClose(m_raster);
        m_raster = nullptr;
    }
    // m_fd is set to -1 before closing, so the destructor does not close the descriptor again.
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 && ::close(fd) != 0)
        return makeTransientError(QStringLiteral("Cannot write %1: %2").arg(m_file, QString::fromLocal8Bit(std::strerror(errno))));
    return {};
}

} // namespace tavrin
