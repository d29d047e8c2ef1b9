// Labels printed N-up on a sheet: every label's corner where the sheet puts
// it (within 0.1 mm), page breaks, a run that starts at label n of a used
// sheet, copies as neighbouring labels, fields filled per record, and the
// sheet's paper as the page on the PDF printer and on a CUPS queue.

#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "label/ElementPools.h"
#include "label/LabelDatabase.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"

#include <QDir>
#include <QtTest>

using namespace tavrin;

namespace {

// At 20 dots per millimetre a pixel index divided by perMm gives millimetres in steps of 0.05, so
// the 0.1 mm corner tolerance spans two dots either way.
constexpr int kDpi = 508; // 20 dots per millimetre

// A4, 3 x 7 labels of 63.5 x 38.1 mm.
SheetLayout a4ThreeBySeven()
{
    // Three columns of seven rows give 21 places per sheet, the bound the refusal messages name;
    // the third column's corner lies at x = 7.21 + 2 × 66.04 = 139.29 mm, and a vertical pitch
    // equal to the label height leaves no gap between rows.
    const Result<SheetLayout> s = SheetLayout::fromText(QStringLiteral(
        R"({"page": [210, 297], "label": [63.5, 38.1], "columns": 3, "rows": 7, "margins": [7.21, 15.15], "pitch": [66.04, 38.1]})"));
    return *s;
}

// A 63.5 x 38.1 mm label with a black 10 x 5 mm box on its corner and a
// text of the record's fields below it.
LabelRenderer boxLabel(const QString &text = QStringLiteral("No ${n}"))
{
    LabelDocument document;
    document.label = test::labelRecord(QStringLiteral("Sheet"), ScaleMode::Millimetres, 63.5, 38.1);
    // The black background of this picture object is the only ink near the label's corner; the
    // corner checks expect its top-left within 0.1 mm of each place's corner.
    LabelObjectRecord box = test::objectRow(Pools::PictureName, 0, 0, QStringLiteral("Nothing"), 5, 5, 10, 5);
    box.oBackC = 0x000000;
    // The text stands below the box, clear of the 3 mm search window, and its ${n} is filled from
    // each record.
    document.objects << box << test::objectRow(Pools::TextName, 0, 1, text, 5, 20, 50, 8);
    return LabelRenderer(document, QString());
}

// firstLabel counts places from 1; the refusal cases show 0 and 22 are rejected for this 21-place
// sheet.
PrintSettings sheetSettings(int firstLabel, int copies = 1)
{
    PrintSettings s{kBuiltinPdfPrinter, false, copies, QStringLiteral("Sheet")};
    s.sheet = a4ThreeBySeven();
    s.firstLabel = firstLabel;
    return s;
}

// Prints `count` labels, record i having n = i + 1.
Result<QString> printRun(const PrintSettings &settings, int count)
{
    QList<LabelRenderer::FieldLookup> records;
    for (int i = 0; i < count; ++i)
        records << [i](const QString &column) {
            return column == QLatin1String("n") ? std::optional<QString>(QString::number(i + 1)) : std::nullopt;
        };
    // Bound values make the run print one label per lookup, times the settings' copies.
    return PrintJob::printPages(boxLabel(), settings, LabelRenderer::Values::Bound, records);
}

// The corner of the first dark area within 3 mm of `near` (mm), in mm;
// nothing when that area is white.
std::optional<QPointF> boxCorner(const QImage &page, QPointF near)
{
    const double perMm = kDpi / 25.4;
    // A 6 mm square centred on `near`, 120 × 120 dots at this resolution; near (7.21, 15.15) gives
    // a window starting at dot (84, 243).
    const QRect window(int((near.x() - 3) * perMm), int((near.y() - 3) * perMm), int(6 * perMm), int(6 * perMm));
    const QPoint dark = test::firstDarkPixel(page.copy(window));
    // A negative coordinate from firstDarkPixel means the window holds no dark pixel.
    if (dark.x() < 0 || dark.y() < 0)
        return std::nullopt;
    // The window's offset is added back so the corner is in page millimetres, not window ones.
    return QPointF((window.x() + dark.x()) / perMm, (window.y() + dark.y()) / perMm);
}

} // namespace

class SheetPrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase skips every test of the class.
        if (!test::hasTool(QStringLiteral("pdfinfo")) || !test::hasTool(QStringLiteral("pdftoppm")))
            QSKIP("poppler-utils (pdfinfo, pdftoppm) is not installed");
    }

    void labelsFillTheSheetInOrder_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("firstLabel");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::newRow("one label") << 1 << 1 << 1 << 1;
        QTest::newRow("a full sheet") << 21 << 1 << 1 << 1;
        // The 22nd label no longer fits on a 21-place sheet and starts a second page.
        QTest::newRow("one more: a second sheet") << 22 << 1 << 1 << 2;
        // Places 20 and 21 take the first two labels; the other two go onto the next sheet.
        QTest::newRow("start at 20 of a used sheet") << 4 << 20 << 1 << 2;
        // Three labels of two copies each fill the six places 7 to 12, all on one sheet.
        QTest::newRow("copies are neighbours") << 3 << 7 << 2 << 1;
    }
    void labelsFillTheSheetInOrder()
    {
        QFETCH(int, labels);
        QFETCH(int, firstLabel);
        QFETCH(int, copies);
        QFETCH(int, pages);
        test::ProgramFolderFixture folder;
        const Result<QString> pdf = printRun(sheetSettings(firstLabel, copies), labels);
        QVERIFY2(pdf.ok(), qPrintable(pdf.errorMessage()));
        const QList<QSizeF> sizes = test::pdfPageSizesMm(*pdf);
        QCOMPARE(sizes.size(), pages);
        for (const QSizeF &size : sizes)
            QVERIFY2(qAbs(size.width() - 210) < 0.4 && qAbs(size.height() - 297) < 0.4,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QList<QImage> images = test::rasterisePdf(*pdf, kDpi);
        QCOMPARE(images.size(), pages);

        // Every place of every page: a box exactly where a printed label
        // lies, nothing where none does.
        const SheetLayout sheet = a4ThreeBySeven();
        QSet<std::pair<int, int>> used; // (page, position)
        // Each printed label, copies included, marks its sheet and its row-major position, so row
        // 1, column 0 is position 3.
        for (int i = 0; i < labels * copies; ++i) {
            const SheetLayout::Place p = sheet.place(i, firstLabel);
            used.insert({p.sheet, p.row * sheet.columns + p.column});
        }
        for (int page = 0; page < pages; ++page) {
            for (int position = 0; position < sheet.labelsPerSheet(); ++position) {
                // The corner of that position; every sheet has the same layout, so it serves on
                // each page.
                const QPointF expected = sheet.place(position).corner;
                const std::optional<QPointF> found = boxCorner(images[page], expected);
                const QString where = QStringLiteral("page %1, position %2").arg(page + 1).arg(position + 1);
                // Both ways: a box where no label was placed fails as much as a missing one.
                QCOMPARE(found.has_value(), used.contains({page, position}));
                if (!found)
                    continue;
                QVERIFY2(qAbs(found->x() - expected.x()) <= 0.1 && qAbs(found->y() - expected.y()) <= 0.1,
                         qPrintable(QStringLiteral("%1: box at %2, %3 mm, expected %4, %5")
                                        .arg(where)
                                        .arg(found->x())
                                        .arg(found->y())
                                        .arg(expected.x())
                                        .arg(expected.y())));
            }
        }
    }

    void eachLabelShowsItsRecord()
    {
        test::ProgramFolderFixture folder;
        // 23 records on 21-place sheets need two pages.
        const Result<QString> pdf = printRun(sheetSettings(1), 23);
        QVERIFY2(pdf.ok(), qPrintable(pdf.errorMessage()));
        const QString text = test::pdfText(*pdf);
        for (int n = 1; n <= 23; ++n)
            QVERIFY2(text.contains(QStringLiteral("No %1\n").arg(n)), qPrintable(QString::number(n)));
        // The last two went onto the second sheet, after a page break.
        const QStringList pages = text.split(QLatin1Char('\f'));
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].contains(QLatin1String("No 21\n")) && !pages[0].contains(QLatin1String("No 22\n")));
        QVERIFY(pages[1].contains(QLatin1String("No 22\n")) && pages[1].contains(QLatin1String("No 23\n")));
    }

    void refusedSettings_data()
    {
        QTest::addColumn<int>("firstLabel");
        QTest::addColumn<QString>("storedSheet");
        QTest::addColumn<QString>("message");
        QTest::newRow("first label 0") << 0 << QString() << "from 1 to 21";
        QTest::newRow("first label beyond the sheet") << 22 << QString() << "from 1 to 21";
        // The stored sheet is cut short, so the layout cannot be read.
        QTest::newRow("stored sheet unreadable") << 1 << "{\"columns\": 3" << "The sheet of the label \"Sheet\" cannot be used";
    }
    void refusedSettings()
    {
        QFETCH(int, firstLabel);
        QFETCH(QString, storedSheet);
        test::ProgramFolderFixture folder;
        PrintSettings settings = sheetSettings(firstLabel);
        if (!storedSheet.isEmpty()) {
            LabelRecord label = boxLabel().document().label;
            label.lSheet = storedSheet;
            // Settings are rebuilt from the label record, so the stored sheet text is what gets
            // parsed.
            settings = PrintSettings::forLabel(label, kBuiltinPdfPrinter);
        }
        const Result<QString> pdf = printRun(settings, 1);
        QVERIFY(!pdf.ok());
        QFETCH(QString, message);
        QVERIFY2(pdf.errorMessage().contains(message), qPrintable(pdf.errorMessage()));
        // A refused run leaves no PDF in the output folder; the trailing star also catches files
        // with anything after the extension.
        QVERIFY(QDir(folder.file(QStringLiteral("Output"))).entryList({QStringLiteral("*.pdf*")}, QDir::Files).isEmpty());
    }

    // A label from a label database written before sheets existed prints as
    // it did: one page of the label's size, the same picture as the same
    // label stored today, its text as typed when printed without a record.
    void olderDatabasePrintsAsBefore()
    {
        test::ProgramFolderFixture folder;
        const QString older = folder.file(QStringLiteral("older.mdb"));
        QVERIFY(test::createOlderLabelDatabase(older, QStringLiteral("Box"), QStringLiteral("Lot ${lot} $5")));
        LabelDatabase olderDb(older);
        const std::optional<LabelDocument> document = *LabelDocument::load(olderDb, QStringLiteral("Box"));
        QVERIFY(document.has_value());
        const QString current = folder.file(QStringLiteral("current.mdb"));
        QVERIFY(LabelDatabase::createFile(current).ok());
        LabelDatabase currentDb(current);
        // Saving the loaded label into a new-format database gives the same content in both, so
        // any difference in output comes from the database.
        QVERIFY(currentDb.saveLabel(document->label, document->objects).ok());

        QList<QImage> pictures;
        for (LabelDatabase *db : {&olderDb, &currentDb}) {
            const LabelRenderer label(**LabelDocument::load(*db, QStringLiteral("Box")), QString());
            const PrintSettings settings = PrintSettings::forLabel(label.document().label, kBuiltinPdfPrinter);
            // With no sheet stored, the label prints alone on a page of its own size.
            QVERIFY(!settings.sheet.has_value());
            const Result<QString> pdf = PrintJob::printPages(label, settings, LabelRenderer::Values::Bound);
            QVERIFY2(pdf.ok(), qPrintable(pdf.errorMessage()));
            const QList<QSizeF> sizes = test::pdfPageSizesMm(*pdf);
            QCOMPARE(sizes.size(), 1);
            QVERIFY(test::pageHoldsLabel(sizes[0], QSizeF(50, 30)));
            // Printed without a record, the field markers come out literally.
            QVERIFY2(test::pdfText(*pdf).contains(QLatin1String("Lot ${lot} $5")), qPrintable(test::pdfText(*pdf)));
            pictures << test::rasterisePdf(*pdf, 300).value(0);
        }
        QVERIFY(!pictures[0].isNull());
        // The two rasterised pages must match pixel for pixel.
        QCOMPARE(pictures[0], pictures[1]);
        const QPoint corner = test::firstDarkPixel(pictures[0]);
        // At 300 dpi the first ink lies within one dot of the page's corner.
        QVERIFY(corner.x() >= 0 && corner.x() <= 1 && corner.y() >= 0 && corner.y() <= 1);
    }

    void cupsQueueGetsTheSheetsPaper()
    {
        const QString queue = qEnvironmentVariable("CI_PRINTER");
        const QString out = qEnvironmentVariable("CI_PDF_OUT");
        // Both the queue name and the folder where it writes its PDFs are needed.
        if (queue.isEmpty() || out.isEmpty())
            QSKIP("no CUPS test queue (scripts/test-services.sh starts one)");
        test::ProgramFolderFixture folder;
        // Files already present are listed so awaitCupsPdf can tell the new one apart.
        const QStringList before = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        PrintSettings settings = sheetSettings(1, 3);
        settings.printerName = queue;
        // 8 records × 3 copies give 24 labels: 21 on the first sheet, 3 on the second.
        const Result<QString> printed = printRun(settings, 8); // 24 labels: two sheets
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        const QString pdf = test::awaitCupsPdf(queue, out, before);
        QVERIFY(!pdf.isEmpty());
        // Retries for up to 10 s until two pages are read from the queue's PDF.
        QTRY_COMPARE_WITH_TIMEOUT(test::pdfPageSizesMm(pdf).size(), 2, 10000);
        for (const QSizeF &page : test::pdfPageSizesMm(pdf))
            QVERIFY2(qAbs(page.width() - 210) < 1 && qAbs(page.height() - 297) < 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    }
};

QTEST_MAIN(SheetPrintTest)
#include "tst_sheetprint.moc"
