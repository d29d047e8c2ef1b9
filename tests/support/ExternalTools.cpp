/*
 * Wraps command-line tools for tests and turns their output into Qt values: page sizes, raster
 * pages, decoded barcodes, PDF text and CUPS output files. Every call goes through run, which
 * waits up to 60 seconds, kills a tool that overruns, and reports failure as empty output. Helpers
 * that read images first save them as a PNG in a temporary folder that lives only for the call.
 * Failures come back as empty lists or strings, so callers test for emptiness.
 */
#include "ExternalTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tavrin::test {

namespace {

// Standard error is kept apart and dropped; only standard output is returned. exitCode, when
// given, is -1 after a timeout or a crash.
QByteArray run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits again after killing so the process has ended before QProcess is destroyed.
        p.waitForFinished();
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// The image saved as a PNG file in the folder; empty when it cannot be saved.
QString savedImage(const QTemporaryDir &dir, const QImage &image)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("code.png"));
    return image.save(file) ? file : QString();
}

// What a tool prints for the image, or nothing when it fails.
QByteArray runOnImage(const QImage &image, const QString &program, const QStringList &args)
{
    QTemporaryDir dir;
    const QString file = savedImage(dir, image);
    int code = 0;
    const QByteArray out = file.isEmpty() ? QByteArray() : run(program, args + QStringList{file}, &code);
    // When the image cannot be saved, code stays 0 but out is already empty.
    return code == 0 ? out : QByteArray();
}

} // namespace

bool hasTool(const QString &name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

QList<QSizeF> pdfPageSizesMm(const QString &pdf)
{
    // Asks for pages 1 to 100000 so pdfinfo prints a size line for each page. Points become
    // millimetres at 25.4/72 per point, so 595.28 × 841.89 pts gives about 210 × 297 mm.
    const QString out = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                         QStringLiteral("-l"), QStringLiteral("100000"), pdf}));
    QList<QSizeF> sizes;
    static const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0);
    }
    return sizes;
}

bool pageHoldsLabel(QSizeF pageMm, QSizeF labelMm)
{
    const double point = 25.4 / 72;
    // A page may be up to 0.01 mm smaller than the label and less than one point larger. For a 50
    // mm label, pages from 49.99 to just under 50.353 mm pass.
    const auto holds = [point](double page, double label) { return page > label - 0.01 && page < label + point; };
    return holds(pageMm.width(), labelMm.width()) && holds(pageMm.height(), labelMm.height());
}

QList<QImage> rasterisePdf(const QString &pdf, int dpi)
{
    QTemporaryDir dir;
    int code = 0;
    // -gray writes PGM files named from the "page" prefix. A failing run yields an empty list;
    // otherwise the pages are read back in name order.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), pdf,
                                     QDir(dir.path()).filePath(QStringLiteral("page"))},
        &code);
    QList<QImage> pages;
    if (code != 0)
        return pages;
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        pages << QImage(QDir(dir.path()).filePath(f));
    return pages;
}

QStringList decodeBarcodes(const QString &imageFile)
{
    int code = 0;
    // --raw prints only the decoded data, one symbol per line, and -q suppresses the summary.
    const QString out = QString::fromUtf8(run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), imageFile}, &code));
    if (code != 0)
        return {};
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList decodeBarcodes(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = savedImage(dir, image);
    return file.isEmpty() ? QStringList() : decodeBarcodes(file);
}

QStringList decodeTypedBarcodes(const QImage &image)
{
    // Without --raw each line carries the symbology name before the data; UPC-A decoding is
    // switched on explicitly.
    return QString::fromUtf8(runOnImage(image, QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Supca.enable")}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString decodeDataMatrix(const QImage &image)
{
    // -U: characters above 127 as UTF-8; -N1: stop at the first symbol.
    return QString::fromUtf8(runOnImage(image, QStringLiteral("dmtxread"),
                                        {QStringLiteral("-U"), QStringLiteral("-N1"), QStringLiteral("-m"), QStringLiteral("30000")}));
}

QString pdfText(const QString &pdf)
{
    // "-" sends the extracted text to standard output.
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

QString awaitCupsPdf(const QString &queue, const QString &outDir, const QStringList &before, int timeoutMs)
{
    const QDir out(outDir);
    const auto newFiles = [&] {
        QStringList now = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QString &b : before)
            now.removeAll(b);
        return now;
    };
    // The print is finished only when a PDF not listed in before exists and lpstat shows no jobs
    // left on the queue. Exactly one new file is returned as a path; none, several or a timeout
    // give an empty string.
    const auto queueEmpty = [&] { return run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed().isEmpty(); };
    if (!QTest::qWaitFor([&] { return !newFiles().isEmpty() && queueEmpty(); }, timeoutMs))
        return {};
    const QStringList files = newFiles();
    return files.size() == 1 ? out.filePath(files.first()) : QString();
}

QPoint firstDarkPixel(const QImage &image, int threshold)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int row = -1, column = -1;
    // Finds the topmost row and the leftmost column holding any pixel darker than threshold, each
    // on its own pass. Dark pixels at (5,2) and (1,7) give (1,2), a point that need not be dark
    // itself, and -1 marks an axis with no dark pixel.
    for (int y = 0; y < grey.height() && row < 0; ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < threshold) {
                row = y;
                break;
            }
        }
    }
    for (int x = 0; x < grey.width() && column < 0; ++x) {
        for (int y = 0; y < grey.height(); ++y) {
            if (grey.constScanLine(y)[x] < threshold) {
                column = x;
                break;
            }
        }
    }
    return QPoint(column, row);
}

} // namespace tavrin::test
