// Printing benchmark.
//  1. Time per label page: a 4 x 6 inch label with 20 objects (4 of them
//     barcodes) painted at 300 dpi by the built-in PDF printer, pages added to
//     one document (the capture timers are not part of this: they only wait).
//  2. Opening a 200-object label: reading its rows from the label database
//     and creating the objects in the element pools.
//
// Usage: bench_print [pages]

#include "barcode/PixelScale.h"
#include "label/ElementPools.h"
#include "label/LabelDatabase.h"
#include "label/LabelLoader.h"
#include "label/LabelRenderer.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace tavrin;

namespace {

LabelObjectRecord object(const QString &kind, int i, double left, double top, double w, double h, const QString &value)
{
    LabelObjectRecord o;
    o.oName = kind;
    o.oIndex = i;
    o.zOrder = i;
    o.oLeft = left;
    o.oTop = top;
    o.oWidth = w;
    o.oHeight = h;
    o.oValue = value;
    o.oTextFont = QStringLiteral("DejaVu Sans");
    o.oTextSize = 9;
    o.oBackC = kColourWhite;
    o.oForeC = 0;
    return o;
}

// 16 texts and 4 barcodes on a 4 x 6 inch label, or `count` objects in a grid.
QList<LabelObjectRecord> objects(int count, int barcodes)
{
    QList<LabelObjectRecord> rows;
    for (int i = 0; i < count; ++i) {
        const double left = 0.15 + (i % 4) * 1.0;
        const double top = 0.15 + (i / 4) * 0.3;
        if (i < barcodes)
            rows << object(QStringLiteral("BarCode"), i, 0.2, 3.0 + i * 0.7, 3.5, 0.6, QStringLiteral("LBL-%1-2026").arg(i));
        else
            rows << object(QStringLiteral("Text1"), i % 200, left, std::fmod(top, 5.5), 0.9, 0.25,
                           QStringLiteral("Field %1: value").arg(i));
    }
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir home;
    qputenv("TAVRIN_HOME", home.path().toLocal8Bit());

    // 1. pages of a 20-object label at 300 dpi, laid out and painted per page
    LabelDocument document;
    document.label.lName = QStringLiteral("bench");
    document.label.lWidth = 4;
    document.label.lHeight = 6;
    document.label.frmScaleMode = scaleModeCode(ScaleMode::Inches);
    document.objects = objects(20, 4);
    const LabelRenderer label(document, QDir(home.path()).filePath(QStringLiteral("Labels/Pictures")));
    PrintSettings settings{kBuiltinPdfPrinter, false, 1, QStringLiteral("bench"), 300};
    std::vector<double> perPage;
    for (int round = 0; round < 5; ++round) {
        auto job = PrintJob::begin(settings);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < pages; ++i)
            (void)(*job)->addPage(label, LabelRenderer::Values::Stored);
        (void)(*job)->finish();
        perPage.push_back(double(t.nsecsElapsed()) / 1e6 / pages);
    }
    std::printf("label page, 4x6 in, 20 objects (4 barcodes), 300 dpi PDF: median %.2f ms per page (%d pages x 5 rounds)\n",
                median(perPage), pages);

    // 2. opening a 200-object label
    const QString file = QDir(home.path()).filePath(QStringLiteral("bench.mdb"));
    (void)LabelDatabase::createFile(file);
    LabelDatabase db(file);
    LabelRecord r;
    r.lName = QStringLiteral("Big");
    r.lWidth = 6;
    r.lHeight = 8;
    r.frmScaleMode = 5;
    const int lid = *db.saveLabel(r, objects(200, 20));
    std::vector<double> open;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer t;
        t.start();
        const auto found = db.findLabel(QStringLiteral("Big"));
        const auto rows = db.objects((*found)->LID);
        ElementPools fresh;
        LabelLoader(fresh, PixelScale{ScaleMode::Inches, 96.0}, home.path()).load(*rows, LabelLoader::Values::Stored);
        open.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("open a 200-object label (LID %d, 20 barcodes): median %.2f ms\n", lid, median(open));
    return 0;
}
