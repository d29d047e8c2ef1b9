// The pages of a print preview: how many, which label goes where (one label
// per page, landscape, a 3 x 7 sheet started at label 5, copies), each page
// filled with its own record, outlines that only the preview draws, and the
// same places as the printed document.

#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "label/ElementPools.h"
#include "printing/PreviewPages.h"
#include "printing/PrinterList.h"

#include <QPainter>
#include <QtTest>

using namespace tavrin;

namespace {

constexpr int kDpi = 254; // 10 dots per millimetre
constexpr double kPerMm = kDpi / 25.4;

// A4, 3 x 7 labels of 63.5 x 38.1 mm.
SheetLayout a4ThreeBySeven()
{
    return *SheetLayout::fromText(QStringLiteral(
        R"({"page": [210, 297], "label": [63.5, 38.1], "columns": 3, "rows": 7, "margins": [7.21, 15.15], "pitch": [66.04, 38.1]})"));
}

// A 63.5 x 38.1 mm label with a black 10 x 5 mm box on its corner and a
// Code 39 barcode of the record's column "n" below it (objects lie in
// surface coordinates: the label's corner is at the 5 mm ruler margin).
LabelRenderer boxLabel()
{
    LabelDocument document;
    document.label = test::labelRecord(QStringLiteral("Preview"), ScaleMode::Millimetres, 63.5, 38.1);
    LabelObjectRecord box = test::objectRow(Pools::PictureName, 0, 0, QStringLiteral("Nothing"), 5, 5, 10, 5);
    box.oBackC = 0x000000;
    LabelObjectRecord bar = test::objectRow(QStringLiteral("BarCode"), 0, 1, QStringLiteral("STORED"), 5, 20, 55, 14);
    bar.oDataField = QStringLiteral("n");
    document.objects << box << bar;
    return LabelRenderer(document, QString());
}

PrintSettings settings(bool landscape = false, int copies = 1, const QString &printer = kBuiltinPdfPrinter)
{
    return PrintSettings{printer, landscape, copies, QStringLiteral("Preview")};
}

PrintSettings onSheet(int firstLabel, int copies = 1)
{
    PrintSettings s = settings(false, copies);
    s.sheet = a4ThreeBySeven();
    s.firstLabel = firstLabel;
    return s;
}

// Records whose column "n" holds "R1", "R2", ...
QList<LabelRenderer::FieldLookup> records(int count)
{
    QList<LabelRenderer::FieldLookup> out;
    for (int i = 0; i < count; ++i)
        out << [i](const QString &column) {
            return column == QLatin1String("n") ? std::optional<QString>(QStringLiteral("R%1").arg(i + 1)) : std::nullopt;
        };
    return out;
}

// The corner of the first dark area within 3 mm of `near` (mm), in mm.
std::optional<QPointF> darkCorner(const QImage &page, QPointF near)
{
    const QRect window(int((near.x() - 3) * kPerMm), int((near.y() - 3) * kPerMm), int(6 * kPerMm), int(6 * kPerMm));
    const QPoint dark = test::firstDarkPixel(page.copy(window));
    if (dark.x() < 0 || dark.y() < 0)
        return std::nullopt;
    return QPointF((window.x() + dark.x()) / kPerMm, (window.y() + dark.y()) / kPerMm);
}

bool near(QPointF a, QPointF b, double mm) { return qAbs(a.x() - b.x()) <= mm && qAbs(a.y() - b.y()) <= mm; }

QString text(QPointF p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); }

using Labels = QList<PreviewPages::Label>;

} // namespace

Q_DECLARE_METATYPE(PrintSettings)

class PreviewPagesTest : public QObject {
    Q_OBJECT
    // A fresh program folder: no pictures beside the program, and the PDF
    // printer's output folder.
    std::unique_ptr<test::ProgramFolderFixture> m_folder;

private Q_SLOTS:
    void init() { m_folder = std::make_unique<test::ProgramFolderFixture>(); }
    void cleanup() { m_folder.reset(); }

    void pagesAndPlaces_data()
    {
        QTest::addColumn<PrintSettings>("settings");
        QTest::addColumn<int>("records");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QList<Labels>>("pages");
        const QSizeF label(63.5, 38.1);
        const QPointF o;
        QTest::newRow("no records: one label, stored values") << settings() << 0 << label << QList<Labels>{{{-1, o}}};
        QTest::newRow("one label per page") << settings() << 3 << label
                                            << QList<Labels>{{{0, o}}, {{1, o}}, {{2, o}}};
        QTest::newRow("landscape: the page turns") << settings(true) << 2 << label.transposed()
                                                   << QList<Labels>{{{0, o}}, {{1, o}}};
        QTest::newRow("PDF copies repeat the page") << settings(false, 2) << 2 << label
                                                    << QList<Labels>{{{0, o}}, {{0, o}}, {{1, o}}, {{1, o}}};
        QTest::newRow("a print queue makes the copies itself") << settings(false, 2, QStringLiteral("SomeQueue")) << 2 << label
                                                               << QList<Labels>{{{0, o}}, {{1, o}}};
        const SheetLayout sheet = a4ThreeBySeven();
        const auto at = [&](int position) { return sheet.place(position - 1).corner; };
        Labels first;
        for (int position = 5; position <= 21; ++position)
            first << PreviewPages::Label{position - 5, at(position)};
        QTest::newRow("3 x 7 sheet from label 5: 17 places, then a new sheet")
            << onSheet(5) << 20 << QSizeF(210, 297)
            << QList<Labels>{first, {{17, at(1)}, {18, at(2)}, {19, at(3)}}};
        QTest::newRow("sheet copies are neighbours") << onSheet(20, 2) << 2 << QSizeF(210, 297)
                                                     << QList<Labels>{{{0, at(20)}, {0, at(21)}}, {{1, at(1)}, {1, at(2)}}};
    }
    void pagesAndPlaces()
    {
        QFETCH(PrintSettings, settings);
        QFETCH(int, records);
        QFETCH(QSizeF, page);
        QFETCH(QList<Labels>, pages);
        const PreviewPages preview(boxLabel(), settings, LabelRenderer::Values::Bound, ::records(records));
        QVERIFY(preview.problem().ok());
        QCOMPARE(preview.pageCount(), pages.size());
        QVERIFY(qAbs(preview.pageSizeMm().width() - page.width()) < 1e-9 && qAbs(preview.pageSizeMm().height() - page.height()) < 1e-9);
        for (int i = 0; i < pages.size(); ++i) {
            const Labels shown = preview.labelsOn(i);
            QCOMPARE(shown.size(), pages[i].size());
            for (int j = 0; j < shown.size(); ++j) {
                QCOMPARE(shown[j].record, pages[i][j].record);
                QVERIFY2(near(shown[j].corner, pages[i][j].corner, 1e-9), qPrintable(text(shown[j].corner)));
            }
        }
        QVERIFY(preview.labelsOn(pages.size()).isEmpty());
    }

    // What is painted lies where the plan says: the box of every label of a
    // sheet started at 5 within 0.1 mm of its place, nothing on the places
    // before it; each barcode shows its own record.
    void sheetPagePaintsEveryRecordInItsPlace()
    {
        if (!test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("zbar-tools (zbarimg) is not installed");
        const PreviewPages preview(boxLabel(), onSheet(5), LabelRenderer::Values::Bound, records(20));
        const SheetLayout sheet = a4ThreeBySeven();
        QStringList expected[2];
        for (int i = 0; i < 20; ++i)
            expected[i < 17 ? 0 : 1] << QStringLiteral("R%1").arg(i + 1);
        for (int page = 0; page < 2; ++page) {
            Status painted;
            const QImage image = preview.pageImage(page, kDpi, false, &painted);
            QVERIFY2(painted.ok(), qPrintable(painted.errorMessage()));
            QCOMPARE(image.size(), QSize(qRound(210 * kPerMm), qRound(297 * kPerMm)));
            for (const PreviewPages::Label &label : preview.labelsOn(page)) {
                const QPointF box = label.corner;
                const std::optional<QPointF> found = darkCorner(image, box);
                QVERIFY2(found && near(*found, box, 0.1), qPrintable(text(box)));
            }
            if (page == 0) {
                for (int position = 1; position < 5; ++position)
                    QVERIFY(!darkCorner(image, sheet.place(position - 1).corner));
            }
            QStringList decoded = test::decodeBarcodes(image);
            decoded.sort();
            QStringList wanted = expected[page];
            wanted.sort();
            QCOMPARE(decoded, wanted);
        }
    }

    // Landscape turns the label a quarter clockwise: its top-left box ends
    // at the page's top-right, and the outline is the turned label.
    void landscapeTurnsTheLabelAndItsOutline()
    {
        const PreviewPages preview(boxLabel(), settings(true), LabelRenderer::Values::Stored);
        const QImage image = preview.pageImage(0, kDpi, false);
        // The box (0..10 across, 0..5 down) lands at x = 38.1 - 5 .. 38.1, y = 0 .. 10.
        const std::optional<QPointF> box = darkCorner(image, QPointF(33.1, 3));
        QVERIFY2(box && near(*box, QPointF(33.1, 0), 0.15), qPrintable(box ? text(*box) : QStringLiteral("none")));
        QCOMPARE(preview.outlinesOn(0), (QList<QRectF>{QRectF(0, 0, 38.1, 63.5)}));
    }

    // The outlines: the label on each page, every place of a sheet (used or
    // not); "Print as is" puts the label at the ruler margin.
    void outlines_data()
    {
        QTest::addColumn<PrintSettings>("settings");
        QTest::addColumn<QList<QRectF>>("outlines");
        QTest::newRow("one label per page") << settings() << QList<QRectF>{QRectF(0, 0, 63.5, 38.1)};
        PrintSettings asIs = settings();
        asIs.asIs = true;
        QTest::newRow("as is: inside the margin") << asIs << QList<QRectF>{QRectF(5, 5, 63.5, 38.1)};
        PrintSettings turnedAsIs = settings(true);
        turnedAsIs.asIs = true;
        QTest::newRow("as is, landscape") << turnedAsIs << QList<QRectF>{QRectF(0, 5, 38.1, 63.5)};
        QList<QRectF> places;
        for (int position = 0; position < 21; ++position)
            places << QRectF(a4ThreeBySeven().place(position).corner, QSizeF(63.5, 38.1));
        QTest::newRow("every place of a sheet") << onSheet(20) << places;
    }
    void outlines()
    {
        QFETCH(PrintSettings, settings);
        QFETCH(QList<QRectF>, outlines);
        const PreviewPages preview(boxLabel(), settings, LabelRenderer::Values::Stored);
        const QList<QRectF> drawn = preview.outlinesOn(0);
        QCOMPARE(drawn.size(), outlines.size());
        for (int i = 0; i < drawn.size(); ++i)
            QVERIFY2(near(drawn[i].topLeft(), outlines[i].topLeft(), 1e-9) && near(drawn[i].bottomRight(), outlines[i].bottomRight(), 1e-9),
                     qPrintable(text(drawn[i].topLeft()) + text(drawn[i].bottomRight())));
        // Drawn only when asked: blue pixels along the first outline's top
        // edge with outlines, none without.
        const QRectF first = drawn.first();
        const auto bluePixels = [&](const QImage &image) {
            int count = 0;
            const int top = qRound(first.top() * kPerMm);
            for (int x = qRound((first.left() + 2) * kPerMm); x < qRound((first.left() + 12) * kPerMm); ++x)
                for (int y = std::max(0, top - 1); y <= top + 1; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.blue() > c.red() + 60;
                }
            return count;
        };
        const QImage without = preview.pageImage(0, kDpi, false);
        const QImage with = preview.pageImage(0, kDpi, true);
        QCOMPARE(bluePixels(without), 0);
        QVERIFY(bluePixels(with) > 20);
    }

    void unusableSheetIsTheProblem_data()
    {
        QTest::addColumn<PrintSettings>("settings");
        QTest::addColumn<QString>("error");
        QTest::newRow("first label off the sheet") << onSheet(22) << QStringLiteral("from 1 to 21");
        PrintSettings stored = settings();
        stored.sheetProblem = QStringLiteral("The sheet of the label \"Preview\" cannot be used: bad");
        QTest::newRow("stored sheet unreadable") << stored << QStringLiteral("cannot be used");
    }
    void unusableSheetIsTheProblem()
    {
        QFETCH(PrintSettings, settings);
        QFETCH(QString, error);
        const PreviewPages preview(boxLabel(), settings, LabelRenderer::Values::Stored);
        QVERIFY(!preview.problem().ok());
        QVERIFY2(preview.problem().errorMessage().contains(error), qPrintable(preview.problem().errorMessage()));
        QCOMPARE(preview.pageCount(), 0);
        QVERIFY(!preview.print().ok());
    }

    // Printing from the preview writes what the preview shows: the same
    // pages, each label's box in the same place (0.1 mm), the same barcodes.
    void printWritesThePagesShown()
    {
        if (!test::hasTool(QStringLiteral("pdftoppm")) || !test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("poppler-utils or zbar-tools is not installed");
        const PreviewPages preview(boxLabel(), onSheet(19), LabelRenderer::Values::Bound, records(5));
        const Result<QString> pdf = preview.print();
        QVERIFY2(pdf.ok(), qPrintable(pdf.errorMessage()));
        const QList<QImage> printed = test::rasterisePdf(*pdf, kDpi);
        QCOMPARE(printed.size(), preview.pageCount());
        for (int page = 0; page < printed.size(); ++page) {
            const QImage shown = preview.pageImage(page, kDpi, false);
            for (const PreviewPages::Label &label : preview.labelsOn(page)) {
                const QPointF box = label.corner;
                const std::optional<QPointF> inPrint = darkCorner(printed[page], box);
                const std::optional<QPointF> inPreview = darkCorner(shown, box);
                QVERIFY2(inPrint && inPreview && near(*inPrint, box, 0.1) && near(*inPreview, box, 0.1),
                         qPrintable(text(box) + QStringLiteral(": printed ") + (inPrint ? text(*inPrint) : QStringLiteral("none"))
                                    + QStringLiteral(", shown ") + (inPreview ? text(*inPreview) : QStringLiteral("none"))));
            }
            QStringList a = test::decodeBarcodes(printed[page]);
            QStringList b = test::decodeBarcodes(shown);
            a.sort();
            b.sort();
            QCOMPARE(a, b);
            QCOMPARE(a.size(), preview.labelsOn(page).size());
        }
    }
};

QTEST_MAIN(PreviewPagesTest)
#include "tst_previewpages.moc"
