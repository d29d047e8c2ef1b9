#include "ExternalTools.h"
#include "TestSupport.h"
#include "label/ObjectLook.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace tavrin;

namespace {

// A label with one black box whose corner lies on the label's corner.
LabelSnapshot cornerLabel(ScaleMode unit, double w, double h, bool asIs = false, const QString &text = {})
{
    ElementPools pools;
    const double d = rulerMargin(unit);
    LabelElement &box = pools.element({PoolKind::Picture, 0});
    box.visible = true;
    box.record.oLeft = d;
    box.record.oTop = d;
    box.record.oWidth = unit == ScaleMode::Inches ? 0.4 : 10;
    box.record.oHeight = unit == ScaleMode::Inches ? 0.2 : 5;
    box.record.oBackC = 0x000000;
    if (!text.isEmpty()) {
        LabelElement &t = pools.element({PoolKind::Text, 0});
        t.visible = true;
        t.text = text;
        t.record.oLeft = d;
        t.record.oTop = d + (unit == ScaleMode::Inches ? 0.4 : 10);
        t.record.oWidth = unit == ScaleMode::Inches ? 1.5 : 40;
        t.record.oHeight = unit == ScaleMode::Inches ? 0.4 : 10;
        t.record.oTextFont = QStringLiteral("DejaVu Sans");
        t.record.oTextSize = 12;
        t.record.oForeC = 0x000000;
        t.record.oBackC = kColourWhite;
    }
    return LabelSnapshot::take(pools, unit, w, h, asIs);
}

QString printPdf(const QList<LabelSnapshot> &pages, int copies = 1, const QString &name = QStringLiteral("Test"))
{
    auto job = PrintJob::begin({kBuiltinPdfPrinter, false, copies, name});
    if (!job.ok())
        return {};
    for (const LabelSnapshot &p : pages) {
        if (!(*job)->addPage(p).ok())
            return {};
    }
    if (!(*job)->finish().ok())
        return {};
    return (*job)->outputFile();
}

} // namespace

class PrintJobTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!test::hasTool(QStringLiteral("pdfinfo")) || !test::hasTool(QStringLiteral("pdftoppm")))
            QSKIP("poppler-utils (pdfinfo, pdftoppm) is not installed");
    }

    void pdfPageIsTheLabelWithItsCornerOnThePaperCorner_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::newRow("mm landscape-shaped") << 6 << 100.0 << 50.0 << 100.0 << 50.0;
        QTest::newRow("mm portrait-shaped") << 6 << 50.0 << 80.0 << 50.0 << 80.0;
        QTest::newRow("inch 4 x 6") << 5 << 4.0 << 6.0 << 101.6 << 152.4;
        QTest::newRow("inch 6 x 4") << 5 << 6.0 << 4.0 << 152.4 << 101.6;
    }
    void pdfPageIsTheLabelWithItsCornerOnThePaperCorner()
    {
        QFETCH(int, unit);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        test::ProgramFolderFixture folder;
        const QString pdf = printPdf({cornerLabel(ScaleMode(unit), width, height)});
        QVERIFY(!pdf.isEmpty());
        QVERIFY(pdf.startsWith(folder.file(QStringLiteral("Output/Test-"))));
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 1);
        // PDF pages are whole points: within half a point.
        QVERIFY2(qAbs(sizes[0].width() - widthMm) < 0.2, qPrintable(QString::number(sizes[0].width())));
        QVERIFY2(qAbs(sizes[0].height() - heightMm) < 0.2, qPrintable(QString::number(sizes[0].height())));

        const QList<QImage> pages = test::rasterisePdf(pdf, 600);
        QCOMPARE(pages.size(), 1);
        const QPoint corner = test::firstDarkPixel(pages[0]);
        const double tolerance = 0.1 / 25.4 * 600; // 0.1 mm
        QVERIFY2(corner.x() >= 0 && corner.x() <= tolerance, qPrintable(QString::number(corner.x())));
        QVERIFY2(corner.y() >= 0 && corner.y() <= tolerance, qPrintable(QString::number(corner.y())));
        // The box is printed at its real size: 10 mm (0.4 inch) wide.
        const double boxMm = unit == 5 ? 0.4 * 25.4 : 10.0;
        int x = corner.x();
        const QImage grey = pages[0].convertToFormat(QImage::Format_Grayscale8);
        while (x < grey.width() && grey.pixelColor(x, corner.y() + 5).value() < 128)
            ++x;
        QVERIFY2(qAbs((x - corner.x()) / 600.0 * 25.4 - boxMm) < 0.1, qPrintable(QString::number(x - corner.x())));
    }

    void printAsIsKeepsTheMargin()
    {
        test::ProgramFolderFixture folder;
        const QString pdf = printPdf({cornerLabel(ScaleMode::Millimetres, 60, 40, true)});
        const QList<QImage> pages = test::rasterisePdf(pdf, 300);
        QCOMPARE(pages.size(), 1);
        const QPoint corner = test::firstDarkPixel(pages[0]);
        QVERIFY(qAbs(corner.x() / 300.0 * 25.4 - 5.0) < 0.2);
        QVERIFY(qAbs(corner.y() / 300.0 * 25.4 - 5.0) < 0.2);
    }

    void onePagePerLabelAndCopies_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("batch of three") << 3 << 1 << 3;
        QTest::newRow("three copies") << 1 << 3 << 3;
        QTest::newRow("two labels two copies") << 2 << 2 << 4;
        QTest::newRow("copies below one print once") << 1 << 0 << 1;
    }
    void onePagePerLabelAndCopies()
    {
        QFETCH(int, labels);
        QFETCH(int, copies);
        QFETCH(int, pages);
        test::ProgramFolderFixture folder;
        QList<LabelSnapshot> snapshots;
        for (int i = 0; i < labels; ++i)
            snapshots << cornerLabel(ScaleMode::Millimetres, 50, 30);
        const QString pdf = printPdf(snapshots, copies);
        QCOMPARE(test::pdfPageSizesMm(pdf).size(), pages);
        // Every page carries the label: no empty first page.
        for (const QImage &page : test::rasterisePdf(pdf, 100))
            QVERIFY(test::firstDarkPixel(page).x() >= 0);
    }

    void twoJobsAreTwoDocuments()
    {
        test::ProgramFolderFixture folder;
        const QString first = printPdf({cornerLabel(ScaleMode::Millimetres, 50, 30)});
        const QString second = printPdf({cornerLabel(ScaleMode::Millimetres, 50, 30)});
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(test::pdfPageSizesMm(first).size(), 1);
        QCOMPARE(test::pdfPageSizesMm(second).size(), 1);
        // No partial files are left behind.
        QCOMPARE(QDir(folder.file(QStringLiteral("Output"))).entryList({QStringLiteral("*.part")}, QDir::Files).size(), 0);
    }

    void textStaysText()
    {
        if (!test::hasTool(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        test::ProgramFolderFixture folder;
        const QString pdf = printPdf({cornerLabel(ScaleMode::Millimetres, 80, 40, false, QStringLiteral("Hello Tavrin"))});
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Hello Tavrin")));
    }

    void fileNameFromLabelNameIsPlain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Box10" << "Box10";
        QTest::newRow("slashes") << "../../etc/passwd" << "_.._etc_passwd";
        QTest::newRow("backslash") << "a\\b" << "a_b";
        QTest::newRow("leading dots") << "..hidden" << "hidden";
        QTest::newRow("empty") << "" << "label";
        QTest::newRow("control") << QStringLiteral("a\nb") << "a_b";
    }
    void fileNameFromLabelNameIsPlain()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(plainFileName(name), expected);
    }

    void jobWithoutPagesWritesNothing()
    {
        test::ProgramFolderFixture folder;
        auto job = PrintJob::begin({kBuiltinPdfPrinter, false, 1, QStringLiteral("Empty")});
        QVERIFY(job.ok());
        QVERIFY((*job)->finish().ok());
        QVERIFY(QDir(folder.file(QStringLiteral("Output"))).entryList(QDir::Files).isEmpty());
    }

    void abortedJobLeavesNoFile()
    {
        test::ProgramFolderFixture folder;
        {
            auto job = PrintJob::begin({kBuiltinPdfPrinter, false, 1, QStringLiteral("Dropped")});
            QVERIFY((*job)->addPage(cornerLabel(ScaleMode::Millimetres, 50, 30)).ok());
        } // destroyed without finish()
        QVERIFY(QDir(folder.file(QStringLiteral("Output"))).entryList(QDir::Files).isEmpty());
    }

    void unknownPrinterIsAnError()
    {
        test::ProgramFolderFixture folder;
        auto job = PrintJob::begin({QStringLiteral("No Such Printer 42"), false, 1, QStringLiteral("X")});
        QVERIFY(!job.ok());
        QVERIFY(job.errorMessage().contains(QStringLiteral("No Such Printer 42")));
    }

    void cupsQueueReceivesTheJob()
    {
        const QString queue = qEnvironmentVariable("CI_PRINTER");
        const QString out = qEnvironmentVariable("CI_PDF_OUT");
        if (queue.isEmpty() || out.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no CUPS test queue: %1").arg(qEnvironmentVariable("TAVRIN_SKIP_CUPS", QStringLiteral("scripts/test starts one")))));
        test::ProgramFolderFixture folder;
        const QStringList before = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        auto job = PrintJob::begin({queue, false, 1, QStringLiteral("CupsLabel")});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        QVERIFY((*job)->addPage(cornerLabel(ScaleMode::Millimetres, 50, 30)).ok());
        QVERIFY((*job)->addPage(cornerLabel(ScaleMode::Millimetres, 50, 30)).ok());
        QVERIFY((*job)->finish().ok());
        // cups-pdf writes the file before it is complete: wait for the queue to empty.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files).size() > before.size(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            QProcess p;
            p.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
            p.waitForFinished();
            return p.readAllStandardOutput().trimmed().isEmpty();
        }(), 20000);
        QStringList now = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QString &b : before)
            now.removeAll(b);
        QCOMPARE(now.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(test::pdfPageSizesMm(QDir(out).filePath(now.first())).size(), 2, 10000);
    }
};

QTEST_MAIN(PrintJobTest)
#include "tst_printjob.moc"
