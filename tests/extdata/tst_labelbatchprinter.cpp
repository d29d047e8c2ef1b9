// A station's print step with real labels: a record whose value the label's
// barcode cannot encode, or that has no value for it, is left due and logged
// once; the others print; a print that outlives its claim on the records is
// not handed over.

#include "ExternalDb.h"
#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "PrivatePostgres.h"
#include "StderrCapture.h"
#include "TestSupport.h"
#include "core/ProgramFolder.h"
#include "extdata/LabelBatchPrinter.h"
#include "extdata/RuntimeCycle.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"

#include <QDir>
#include <QTimer>
#include <QtTest>

using namespace tavrin;
using test::ExternalDb;

class LabelBatchPrinterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Five records are due for Box10: 1 and 3 hold numeric text, 2 holds non-numeric text, 4 an
    // empty string and 5 NULL. With the barcode's oReserved set to ean13, only 1 and 3 are
    // expected to print, and the other three keep flag P.
    void unencodableRecordStaysDueTheOthersPrint()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        LabelObjectRecord bar = test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("stored"), 7, 10, 50, 20);
        bar.oReserved = QStringLiteral("ean13");
        bar.oDataField = QStringLiteral("payload");
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Box10"), ScaleMode::Millimetres, 60, 40), {bar}) > 0);

        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        db.insertJob(t, 1, "Box10", "P", "9501101530003");
        db.insertJob(t, 2, "Box10", "P", "not a number");
        db.insertJob(t, 3, "Box10", "P", "4006381333931");
        db.insertJob(t, 4, "Box10", "P", "");
        db.insertJob(t, 5, "Box10", "P", QVariant());

        LabelDatabase labels(ProgramFolder::labelDatabase());
        QVERIFY(labels.open().ok());
        QList<int> printedPages;
        LabelBatchPrinter printer(
            labels, ProgramFolder::picturesDir(),
            [](const LabelRecord &label) { return PrintSettings::forLabel(label, kBuiltinPdfPrinter); },
            [&](const PrintSettings &, const QString &, int pages) { printedPages << pages; });
        QTimer timer;
        // Binding fields in order: connection string, table, flag column, label-name column, the
        // due value P and the completed value C.
        const RuntimeBinding binding{db.connectionString(), t, QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"};
        // The cycle gets its binding through a callback; here the callback returns the same
        // binding every time.
        RuntimeCycle cycle(&timer, [&] { return binding; });
        cycle.setBatchPrinter(&printer);
        // The spy checks that skipping records does not emit ended.
        QSignalSpy ended(&cycle, &RuntimeCycle::ended);
        cycle.start(QStringLiteral("Box10"), 1);
        cycle.checkFlags();
        cycle.checkFlags(); // the left-out record is seen again: nothing more prints
        QCOMPARE(ended.size(), 0);
        // The print callback is called once, with 2 for the two records that printed.
        QCOMPARE(printedPages, QList<int>{2});
        // Only printed records move to C; records 2, 4 and 5 stay P and are seen again by later
        // checks.
        QCOMPARE(db.flags(t), (QMap<int, QString>{{1, "C"}, {2, "P"}, {3, "C"}, {4, "P"}, {5, "P"}}));
        // Exactly one PDF is in the output folder, and it has two pages.
        const QStringList pdfs = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(test::pdfPageSizesMm(QDir(ProgramFolder::outputDir()).filePath(pdfs.first())).size(), 2);
    }

    // A bound value larger than an export takes (1 MiB) is an error for its
    // record alone: it stays due, logged once however often it is seen,
    // and the others print.
    void oversizedValueStaysDueTheOthersPrint()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        LabelObjectRecord text = test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("stored"), 5, 5, 50, 10);
        text.oDataField = QStringLiteral("payload");
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Box10"), ScaleMode::Millimetres, 60, 40), {text}) > 0);

        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        // Exactly 1 MiB of characters (1024 * 1024 = 1048576). Record 2 is one character longer
        // and record 3 is twice as long, so both exceed the limit, while 1 and 4 stay small.
        const QString oneMiB(1024 * 1024, QLatin1Char('x'));
        db.insertJob(t, 1, "Box10", "P", "small");
        db.insertJob(t, 2, "Box10", "P", oneMiB + QLatin1Char('x'));
        db.insertJob(t, 3, "Box10", "P", oneMiB + oneMiB);
        db.insertJob(t, 4, "Box10", "P", "also small");

        LabelDatabase labels(ProgramFolder::labelDatabase());
        QVERIFY(labels.open().ok());
        QList<int> printedPages;
        LabelBatchPrinter printer(
            labels, ProgramFolder::picturesDir(),
            [](const LabelRecord &label) { return PrintSettings::forLabel(label, kBuiltinPdfPrinter); },
            [&](const PrintSettings &, const QString &, int pages) { printedPages << pages; });
        QTimer timer;
        const RuntimeBinding binding{db.connectionString(), t, QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"};
        RuntimeCycle cycle(&timer, [&] { return binding; });
        cycle.setBatchPrinter(&printer);
        QSignalSpy ended(&cycle, &RuntimeCycle::ended);
        cycle.start(QStringLiteral("Box10"), 1);
        // The capture starts after start(), so only what the two checks write to stderr is
        // counted.
        test::StderrCapture log;
        cycle.checkFlags();
        cycle.checkFlags();
        const QString lines = log.finish();
        QCOMPARE(ended.size(), 0);
        QCOMPARE(printedPages, QList<int>{2});
        QCOMPARE(db.flags(t), (QMap<int, QString>{{1, "C"}, {2, "P"}, {3, "P"}, {4, "C"}}));
        // Two oversized records seen on two checks still yield the phrase exactly once in the
        // captured output.
        QCOMPARE(int(lines.count(QLatin1String("longer than 1 MiB"))), 1);
    }

    // Two stations on one PostgreSQL table. The first claims the due
    // records; while it makes their pages the server restarts, which ends
    // its claim, and the second station claims and prints the same records.
    // The first must then drop its document: every record prints once.
    void claimLostDuringThePrintIsNotHandedOver()
    {
        test::PrivatePostgres server;
        // Without a server that can start, the test is skipped rather than failed.
        if (!server.start())
            QSKIP(qPrintable(QStringLiteral("a private PostgreSQL server cannot start: ") + server.error()));
        QVERIFY(server.exec(QStringLiteral("CREATE TABLE jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)")));
        QVERIFY(server.exec(QStringLiteral("INSERT INTO jobs VALUES (1, 'Box10', 'P', 'A1'), (2, 'Box10', 'P', 'A2')")));
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        LabelObjectRecord bar = test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("stored"), 10, 10, 40, 20);
        bar.oDataField = QStringLiteral("payload");
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Box10"), ScaleMode::Millimetres, 60, 40), {bar}) > 0);
        LabelDatabase labels(ProgramFolder::labelDatabase());
        QVERIFY(labels.open().ok());
        const RuntimeBinding binding{server.connectionString(), QStringLiteral("jobs"), QStringLiteral("flag"),
                                     QStringLiteral("labelname"), "P", "C"};

        // Each station owns its timer, printer and cycle; whilePrinting is an optional hook run
        // from inside that station's print-settings callback.
        struct Station {
            QTimer timer;
            QList<int> printedPages;
            std::function<void()> whilePrinting;
            std::unique_ptr<LabelBatchPrinter> printer;
            std::unique_ptr<RuntimeCycle> cycle;
        } first, second;
        // The lambdas capture s, a pointer to first or second, and both stations outlive their
        // printers and cycles.
        for (Station *s : {&first, &second}) {
            s->printer = std::make_unique<LabelBatchPrinter>(
                labels, ProgramFolder::picturesDir(),
                [s](const LabelRecord &label) {
                    if (s->whilePrinting)
                        std::exchange(s->whilePrinting, nullptr)();
                    return PrintSettings::forLabel(label, kBuiltinPdfPrinter);
                },
                [s](const PrintSettings &, const QString &, int pages) { s->printedPages << pages; });
            // [&] captures binding by reference; binding stays in scope until the test returns.
            s->cycle = std::make_unique<RuntimeCycle>(&s->timer, [&] { return binding; });
            s->cycle->setBatchPrinter(s->printer.get());
            s->cycle->start(QStringLiteral("Box10"), 1);
        }
        // The hook is set only after both stations have started. While the first station makes its
        // pages, the server is stopped and started, which ends the first station's claim, and the
        // second station then checks and prints the same two records.
        first.whilePrinting = [&] {
            QVERIFY(server.stop());
            QVERIFY(server.start());
            second.cycle->checkFlags();
        };
        first.cycle->checkFlags();

        // The second station hands over both records; the first hands over none.
        QCOMPARE(second.printedPages, QList<int>{2});
        QCOMPARE(first.printedPages, QList<int>());
        QCOMPARE(first.cycle->state(), RuntimeCycle::State::Waiting); // a lost claim is waited out
        // string_agg joins each row's id and flag in id order, so both records end completed
        // exactly once.
        QCOMPARE(server.query(QStringLiteral("SELECT string_agg(id || flag, ',' ORDER BY id) FROM jobs")), QStringLiteral("1C,2C"));
        // The pattern *.pdf* also matches names that continue after .pdf, so a file left by the
        // first station's dropped document would raise the count above one.
        QCOMPARE(QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf*")}, QDir::Files).size(), 1);
        // Its next check finds nothing due and prints nothing.
        first.cycle->checkFlags();
        QCOMPARE(first.printedPages, QList<int>());
        // With nothing due, the first station is back to Counting.
        QCOMPARE(first.cycle->state(), RuntimeCycle::State::Counting);
    }

    // 25 due records of a label laid out 3 x 7 on A4: one document of two
    // sheets, 21 labels on the first and 4 on the second, each label's
    // barcode and text showing its own record.
    void batchFillsSheets()
    {
        // Decoding the rendered barcodes needs zbarimg; without it the test is skipped.
        if (!test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("zbar-tools (zbarimg) is not installed");
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        LabelRecord record = test::labelRecord(QStringLiteral("Sheet21"), ScaleMode::Millimetres, 63.5, 38.1);
        // 3 columns x 7 rows = 21 labels per A4 sheet. The grid fits: across, 7.21 + 2 x 66.04 +
        // 63.5 = 202.79 mm of 210; down, 15.15 + 6 x 38.1 + 38.1 = 281.85 mm of 297.
        record.lSheet = QStringLiteral(R"({"page": [210, 297], "label": [63.5, 38.1], "columns": 3, "rows": 7, "margins": [7.21, 15.15], "pitch": [66.04, 38.1]})");
        LabelObjectRecord bar = test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("stored"), 8, 7, 50, 18);
        bar.oDataField = QStringLiteral("payload");
        // The text object fills ${id}, ${labelname} and ${payload} from each record, so record 25
        // reads Job 25, then Sheet21 R25 on the next line.
        LabelObjectRecord text = test::objectRow(QStringLiteral("Text1"), 100, 1, QStringLiteral("Job ${id}\n${labelname} ${payload}"), 8, 27, 50, 14);
        QVERIFY(test::storeLabel(record, {bar, text}) > 0);

        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        QStringList expected[2];
        for (int id = 1; id <= 25; ++id) {
            // Payloads are zero-padded to two digits (R05, R25), so sorting the strings gives the
            // same order as the ids.
            const QString payload = QStringLiteral("R%1").arg(id, 2, 10, QLatin1Char('0'));
            db.insertJob(t, id, "Sheet21", "P", payload);
            // Ids 1 to 21 are expected on the first sheet and 22 to 25 on the second.
            expected[id <= 21 ? 0 : 1] << payload;
        }

        LabelDatabase labels(ProgramFolder::labelDatabase());
        QList<int> printed;
        LabelBatchPrinter printer(
            labels, ProgramFolder::picturesDir(),
            [](const LabelRecord &label) { return PrintSettings::forLabel(label, kBuiltinPdfPrinter); },
            [&](const PrintSettings &, const QString &, int records) { printed << records; });
        QTimer timer;
        const RuntimeBinding binding{db.connectionString(), t, QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"};
        RuntimeCycle cycle(&timer, [&] { return binding; });
        cycle.setBatchPrinter(&printer);
        cycle.start(QStringLiteral("Sheet21"), 1);
        cycle.checkFlags();
        // All 25 records go to the print callback in one call.
        QCOMPARE(printed, QList<int>{25});
        QCOMPARE(db.flags(t).values(), QList<QString>(25, QStringLiteral("C")));

        const QStringList pdfs = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        const QString pdf = QDir(ProgramFolder::outputDir()).filePath(pdfs.first());
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 2);
        // The second sheet is A4 within 0.4 mm each way, though only 4 labels sit on it.
        QVERIFY(qAbs(sizes[1].width() - 210) < 0.4 && qAbs(sizes[1].height() - 297) < 0.4);
        // The PDF is rasterised at 300 dpi so that zbarimg can read the barcodes page by page.
        const QList<QImage> pages = test::rasterisePdf(pdf, 300);
        QCOMPARE(pages.size(), 2);
        for (int page = 0; page < 2; ++page) {
            QStringList decoded = test::decodeBarcodes(pages[page]);
            // Sorted so the comparison does not depend on the order in which barcodes are found.
            decoded.sort();
            QCOMPARE(decoded, expected[page]);
        }
        const QString words = test::pdfText(pdf);
        // On failure, the last 200 characters of the extracted text are printed.
        QVERIFY2(words.contains(QLatin1String("Job 25\nSheet21 R25")), qPrintable(words.right(200)));
    }
};

QTEST_MAIN(LabelBatchPrinterTest)
#include "tst_labelbatchprinter.moc"
