// Timing of encoding and painting every barcode type at 300 dpi: medians
// over many runs.
//   bench_symbology [iterations]
#include "BenchTiming.h"
#include "barcode/SymbolEncoder.h"
#include "barcode/SymbolPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdio>

using namespace tavrin;
using tavrin::bench::medianMicroseconds;

namespace {

// One resolution drives the natural size, the image's dots per metre and the painting.
constexpr int kDpi = 300;

struct Case {
    const char *choice;
    const char *value;
};

const Case kCases[] = {
    {"code39;x=0.254", "TAVRIN-CODE39-BENCH1"},
    {"code128;x=0.254", "Tavrin-128 bench 0123456789"},
    {"gs1-128;x=0.254", "[01]09501101530003[10]AB12[21]XYZ123"},
    {"ean13;x=0.33", "950110153000"},
    {"ean8;x=0.33", "9638507"},
    {"upca;x=0.33", "03600029145"},
    {"qr;ec=M;x=0.5", "https://example.org/tavrin/labels?id=4242&lot=AB12"},
    {"datamatrix;x=0.5", "Tavrin Data Matrix 0123456789"},
    {"pdf417;x=0.254", "Tavrin PDF417 bench 0123456789 ABCDEFGHIJ"},
};

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    const int iterations = bench::iterationsArgument(argc, argv, 500);

    SymbolLook look;
    look.humanReadable = true;
    look.font = QFont(QStringLiteral("DejaVu Sans"), 8);
    look.background = Qt::white;

    std::printf("%-38s %10s %14s  %s\n", "type", "encode", "encode+paint", "image at 300 dpi");
    for (const Case &c : kCases) {
        // The dereference assumes every choice text in the table parses.
        const SymbolChoice choice = *SymbolChoice::fromText(QLatin1String(c.choice));
        const QString value = QString::fromLatin1(c.value);
        // Encoded once outside the timing to size the image, and to stop at the first value that
        // fails.
        const Result<EncodedSymbol> symbol = encodeSymbol(choice, value);
        if (!symbol.ok()) {
            std::printf("%-38s %s\n", c.choice, qPrintable(symbol.errorMessage()));
            return 1;
        }
        const QSize natural = naturalSize(*symbol, choice.xDimensionMm, kDpi).withQuietZoneDots;
        // 180 dots at 300 dpi is 0.6 in, about 15.2 mm.
        const QSize box(natural.width(), symbol->isLinear() ? 180 : natural.height()); // linear: 15 mm high
        QImage image(box, QImage::Format_RGB32);
        // 300 / 0.0254 rounds to 11811 dots per metre.
        image.setDotsPerMeterX(qRound(kDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kDpi / 0.0254));

        const double encode = medianMicroseconds(iterations, [&] { (void)encodeSymbol(choice, value); });
        // The same image is repainted every run, and the QPainter is made inside the loop, so its
        // setup and teardown are part of each timed run.
        const double both = medianMicroseconds(iterations, [&] {
            const Result<EncodedSymbol> s = encodeSymbol(choice, value);
            QPainter painter(&image);
            paintSymbol(painter, QRectF(QPointF(0, 0), box), kDpi, *s, look);
        });
        std::printf("%-38s %7.1f us %11.1f us  %d x %d\n", c.choice, encode, both, box.width(), box.height());
    }
    std::printf("(medians of %d runs)\n", iterations);
    return 0;
}
