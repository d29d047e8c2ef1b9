// Timing of barcode drawing and quarter turns: medians over many runs.
//   bench_barcode [iterations]
#include "BenchTiming.h"
#include "label/BarCode39.h"
#include "label/ElementRotation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

using namespace tavrin;
using tavrin::bench::medianMicroseconds;

namespace {

// Prints one row: the description padded to 58 columns, the median in microseconds and the run
// count.
void report(const char *what, int iterations, double us)
{
    std::printf("%-58s %8.1f us  (median of %d)\n", what, us, iterations);
}

} // namespace

int main(int argc, char **argv)
{
    // Runs before the QGuiApplication exists, because Qt chooses its platform when that object is
    // constructed.
    bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    const int iterations = bench::iterationsArgument(argc, argv, 500);

    const PixelScale screen{ScaleMode::Millimetres, 96.0};
    const QString text = QStringLiteral("TAVRIN-CODE39-BENCH1"); // 20 characters
    const Code39TextLine line{QStringLiteral("DejaVu Sans"), 9};
    LabelElement element;
    element.record.oHeight = screen.toUnits(71); // a new barcode box: n = 2

    // Besides being timed, these calls leave a drawing in element.barcode, which the 600 dpi case
    // copies.
    report("encode + paint, 20 characters, screen (96 dpi, n = 2)", iterations,
           medianMicroseconds(iterations, [&] { (void)DrawBarcode39(text, element, line, true, screen); }));

    const Code39Drawing drawing = *element.barcode;
    // At 96 dpi this is 6.25, so the page image is the screen drawing's width and height scaled to
    // 600 dpi.
    const double scale = 600 / screen.dpi;
    QImage page = screenImage(QSize(qRound(drawing.width() * scale), qRound(drawing.height * scale)), 600);
    report("encode + paint, 20 characters, 600 dpi (12-pixel modules)", iterations,
           medianMicroseconds(iterations, [&] {
               // Each run copies the drawing and encodes the text again at its height, so encoding
               // and painting are timed together on one reused page image.
               Code39Drawing d = drawing;
               d.symbol = code39::encode(text, drawing.height);
               QPainter painter(&page);
               paintCode39(painter, page.rect(), d);
           }));
    std::printf("  (600 dpi symbol: %d x %d pixels)\n", page.width(), page.height());

    QImage photo(1000, 300, QImage::Format_RGB32);
    // Seed 1 gives every run the same noise; Format_RGB32 has one 32-bit word per pixel, which the
    // fill below writes row by row.
    QRandomGenerator random(1);
    for (int y = 0; y < photo.height(); ++y)
        std::generate_n(reinterpret_cast<quint32 *>(photo.scanLine(y)), photo.width(), [&] { return random.generate(); });
    report("quarter turn clockwise, 1000 x 300, 32-bit", iterations,
           medianMicroseconds(iterations, [&] { (void)turnImage(photo, Turn::Clockwise); }));
    report("quarter turn counter-clockwise, 1000 x 300, 32-bit", iterations,
           medianMicroseconds(iterations, [&] { (void)turnImage(photo, Turn::CounterClockwise); }));
    return 0;
}
