/*
 * Prints labels through PrintJob and measures the result: page sizes, where the label's corner
 * lands and at what scale, landscape turning, the "as is" margin, the choice of resolution,
 * copies, file naming and clean-up, and delivery to a CUPS queue when the environment names one.
 * cornerLabel builds a label with a black box on its corner, and printPdf runs a job's begin,
 * addPage, finish and outputFile in that order. The PDFs are checked by page size and by
 * rasterised pixels. initTestCase points XDG_RUNTIME_DIR at a private temporary folder, so
 * jobFiles sees only this program's job files.
 */
#include "ExternalTools.h"
#include "TestSupport.h"
#include "label/ObjectLook.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"
#include "core/SettingsStore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tavrin;

namespace {

// A label with one black box whose corner lies on the label's corner.
LabelRenderer cornerLabel(ScaleMode unit, double w, double h, const QString &text = {})
{
    LabelDocument document;
    document.label.lName = QStringLiteral("Test");
    document.label.lWidth = w;
    document.label.lHeight = h;
    document.label.frmScaleMode = scaleModeCode(unit);
    // Objects are laid out in surface coordinates offset by the ruler margin, so a box at (d, d)
    // has its corner on the label's corner.
    const double d = rulerMargin(unit);
    LabelObjectRecord box;
    box.oName = Pools::PictureName;
    box.oValue = QStringLiteral("Nothing");
    box.oLeft = d;
    box.oTop = d;
    // The box is 10 x 5 mm, or 0.4 x 0.2 inch for inch labels.
    box.oWidth = unit == ScaleMode::Inches ? 0.4 : 10;
    box.oHeight = unit == ScaleMode::Inches ? 0.2 : 5;
    box.oBackC = 0x000000;
    document.objects << box;
    // The optional text sits one box width below the corner (10 mm or 0.4 inch), in black on
    // white, at zOrder 1 above the box.
    if (!text.isEmpty()) {
        LabelObjectRecord t;
        t.oName = Pools::TextName;
        t.zOrder = 1;
        t.oValue = text;
        t.oLeft = d;
        t.oTop = d + (unit == ScaleMode::Inches ? 0.4 : 10);
        t.oWidth = unit == ScaleMode::Inches ? 1.5 : 40;
        t.oHeight = unit == ScaleMode::Inches ? 0.4 : 10;
        t.oTextFont = QStringLiteral("DejaVu Sans");
        t.oTextSize = 12;
        t.oForeC = 0x000000;
        t.oBackC = kColourWhite;
        document.objects << t;
    }
    return LabelRenderer(document, QString());
}

PrintSettings pdfSettings(int copies = 1, const QString &name = QStringLiteral("Test"), bool asIs = false, bool landscape = false)
{
    // PrintSettings is filled in aggregate order (printer, landscape, copies, job name); asIs is
    // set on its own afterwards.
    PrintSettings s{kBuiltinPdfPrinter, landscape, copies, name};
    s.asIs = asIs;
    return s;
}

// Returns an empty string if begin, any addPage or finish fails, so callers test isEmpty; every
// page is printed with its stored values.
QString printPdf(const QList<LabelRenderer> &pages, const PrintSettings &settings = pdfSettings())
{
    auto job = PrintJob::begin(settings);
    if (!job.ok())
        return {};
    for (const LabelRenderer &p : pages) {
        if (!(*job)->addPage(p, LabelRenderer::Values::Stored).ok())
            return {};
    }
    if (!(*job)->finish().ok())
        return {};
    return (*job)->outputFile();
}

} // namespace

class PrintJobTest : public QObject {
    Q_OBJECT
    // The private folder of this test's print jobs: the test looks only at
    // its own files, never at what other programs leave in shared folders.
    QTemporaryDir m_runtime;

    QStringList jobFiles() const
    {
        // Hidden and system entries are listed as well, so no file of a job in the private folder
        // is missed.
        return QDir(m_runtime.filePath(QStringLiteral("tavrin"))).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set before any job begins, so every job in this run uses the temporary folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // QSKIP in initTestCase skips every test of the class.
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
        // The unit goes in as an int cast to ScaleMode; the inch rows pass 5, which the box-width
        // check below treats as inches: 4 x 6 inches is 101.6 x 152.4 mm.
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
        // The file lies in the program folder's Output directory and its name starts with the job
        // name "Test".
        QVERIFY(pdf.startsWith(folder.file(QStringLiteral("Output/Test-"))));
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 1);
        // PDF pages are whole points, rounded up.
        QVERIFY2(test::pageHoldsLabel(sizes[0], QSizeF(widthMm, heightMm)),
                 qPrintable(QStringLiteral("%1 x %2").arg(sizes[0].width()).arg(sizes[0].height())));

        const QList<QImage> pages = test::rasterisePdf(pdf, 600);
        QCOMPARE(pages.size(), 1);
        const QPoint corner = test::firstDarkPixel(pages[0]);
        // At 600 dpi, 0.1 mm is 0.1 / 25.4 * 600 ≈ 2.4 px, so the first dark pixel must be within
        // about 2 px of the top-left corner.
        const double tolerance = 0.1 / 25.4 * 600; // 0.1 mm
        QVERIFY2(corner.x() >= 0 && corner.x() <= tolerance, qPrintable(QString::number(corner.x())));
        QVERIFY2(corner.y() >= 0 && corner.y() <= tolerance, qPrintable(QString::number(corner.y())));
        // The box is printed at its real size: 10 mm (0.4 inch) wide.
        const double boxMm = unit == 5 ? 0.4 * 25.4 : 10.0;
        int x = corner.x();
        const QImage grey = pages[0].convertToFormat(QImage::Format_Grayscale8);
        // Walks right along a row 5 px below the corner, which is inside the box, while pixels
        // stay dark; a 10 mm box spans about 236 px at 600 dpi.
        while (x < grey.width() && grey.pixelColor(x, corner.y() + 5).value() < 128)
            ++x;
        QVERIFY2(qAbs((x - corner.x()) / 600.0 * 25.4 - boxMm) < 0.1, qPrintable(QString::number(x - corner.x())));
    }

    void printAsIsKeepsTheMargin()
    {
        test::ProgramFolderFixture folder;
        // The fourth argument sets asIs, so the label keeps its ruler margin on the page.
        const QString pdf = printPdf({cornerLabel(ScaleMode::Millimetres, 60, 40)}, pdfSettings(1, QStringLiteral("Test"), true));
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 1);
        // The page grows by the 5 mm margin: a 60 x 40 label gives about 65 x 45 mm.
        QVERIFY(qAbs(sizes[0].width() - 65) < 0.3 && qAbs(sizes[0].height() - 45) < 0.3);
        const QImage page = test::rasterisePdf(pdf, 300).value(0).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!page.isNull());
        // The box (10 x 5 mm at the label's corner) starts 5 mm in, where the label does.
        const auto px = [](double mm) { return int(mm / 25.4 * 300); };
        const int row = px(7.5);
        int x = px(10);
        QVERIFY(page.pixelColor(x, row).value() < 128);
        // Walks left to the box's first dark column, which must lie at 5 mm within 0.2 mm.
        while (x > 0 && page.pixelColor(x - 1, row).value() < 128)
            --x;
        QVERIFY2(qAbs(x / 300.0 * 25.4 - 5.0) < 0.2, qPrintable(QString::number(x / 300.0 * 25.4)));
    }

    void landscapeTurnsTheLabelOntoASwappedPage()
    {
        test::ProgramFolderFixture folder;
        const QString pdf = printPdf({cornerLabel(ScaleMode::Millimetres, 60, 40)}, pdfSettings(1, QStringLiteral("Test"), false, true));
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 1);
        // The 60 x 40 label needs a 40 x 60 page once turned.
        QVERIFY2(test::pageHoldsLabel(sizes[0], QSizeF(40, 60)),
                 qPrintable(QStringLiteral("%1 x %2").arg(sizes[0].width()).arg(sizes[0].height())));
        // Turned clockwise: the label's top-left corner is at the page's top-right.
        const QImage page = test::rasterisePdf(pdf, 300).value(0).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!page.isNull());
        // Samples 3 px (about 0.25 mm at 300 dpi) in from each top corner: dark at the right,
        // light at the left.
        const int right = page.width() - 3;
        QVERIFY(page.pixelColor(right, 3).value() < 128);
        QVERIFY(page.pixelColor(3, 3).value() > 128);
    }

    // The resolution comes from the print (--dpi), else the printer's entry
    // ("Tavrin PDF (300 dpi)"), else the setting, else 203.
    void pdfIsLaidOutForTheConfiguredResolution_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("dpi");
        // Each row gives the stored setting, the printer entry, the requested --dpi (0 for none)
        // and the resolution expected; out-of-range or unreadable settings fall back to 203.
        QTest::newRow("default") << QString() << kBuiltinPdfPrinter << 0 << 203;
        QTest::newRow("300") << "300" << kBuiltinPdfPrinter << 0 << 300;
        QTest::newRow("nonsense") << "abc" << kBuiltinPdfPrinter << 0 << 203;
        QTest::newRow("too fine") << "100000" << kBuiltinPdfPrinter << 0 << 203;
        QTest::newRow("entry 600") << "300" << pdfPrinterEntry(600) << 0 << 600;
        QTest::newRow("entry 203") << QString() << pdfPrinterEntry(203) << 0 << 203;
        QTest::newRow("--dpi over the entry") << QString() << pdfPrinterEntry(203) << 300 << 300;
        QTest::newRow("--dpi over the setting") << "600" << kBuiltinPdfPrinter << 203 << 203;
    }
    void pdfIsLaidOutForTheConfiguredResolution()
    {
        QFETCH(QString, setting);
        QFETCH(QString, printer);
        QFETCH(int, requested);
        QFETCH(int, dpi);
        test::ProgramFolderFixture folder;
        // An empty setting leaves the store as the fixture made it.
        if (!setting.isEmpty())
            SettingsStore().saveSetting(Setting::PdfResolution, setting);
        PrintSettings settings = pdfSettings();
        settings.printerName = printer;
        settings.pdfResolution = requested;
        // A box 10 mm wide: painted in whole dots of the layout resolution.
        auto job = PrintJob::begin(settings);
        QVERIFY(job.ok());
        QVERIFY((*job)->addPage(cornerLabel(ScaleMode::Millimetres, 50, 30), LabelRenderer::Values::Stored).ok());
        // The resolution is read after a page has been added and before finish.
        QCOMPARE((*job)->resolution(), dpi);
        QVERIFY((*job)->finish().ok());
    }

    // A PDF page is never smaller than the label: each side is rounded up
    // to whole points (a 20 x 10 mm label does not get a 9.88 mm high page).
    void pdfPagesAreNeverSmallerThanTheLabel_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // 10 mm is 28.35 pt; rounding down to 28 pt would give a 9.88 mm high page, while 101.6 x
        // 50.8 mm is exactly 288 x 144 pt.
        QTest::newRow("20 x 10 mm") << 20.0 << 10.0;
        QTest::newRow("50 x 25 mm") << 50.0 << 25.0;
        QTest::newRow("101.6 x 50.8 mm (whole points)") << 101.6 << 50.8;
    }
    void pdfPagesAreNeverSmallerThanTheLabel()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        test::ProgramFolderFixture folder;
        // printPages runs a whole job for a single label in one call and returns the file name.
        const Result<QString> pdf = PrintJob::printPages(cornerLabel(ScaleMode::Millimetres, width, height), pdfSettings(),
                                                         LabelRenderer::Values::Stored);
        QVERIFY2(pdf.ok(), qPrintable(pdf.errorMessage()));
        const QList<QSizeF> pages = test::pdfPageSizesMm(*pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(test::pageHoldsLabel(pages[0], QSizeF(width, height)),
                 qPrintable(QStringLiteral("%1 x %2").arg(pages[0].width()).arg(pages[0].height())));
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
        // Copies of 0 print the label once.
        QTest::newRow("copies below one print once") << 1 << 0 << 1;
    }
    void onePagePerLabelAndCopies()
    {
        QFETCH(int, labels);
        QFETCH(int, copies);
        QFETCH(int, pages);
        test::ProgramFolderFixture folder;
        QList<LabelRenderer> labelPages;
        for (int i = 0; i < labels; ++i)
            labelPages << cornerLabel(ScaleMode::Millimetres, 50, 30);
        const QString pdf = printPdf(labelPages, pdfSettings(copies));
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
        // Two jobs with the same job name still get two different files.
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
        const QString pdf = printPdf({cornerLabel(ScaleMode::Millimetres, 80, 40, QStringLiteral("Hello Tavrin"))});
        QProcess p;
        // pdftotext finds the words only if they were written as text and not painted as an image;
        // the wait is capped at 20 s.
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Hello Tavrin")));
    }

    void fileNameFromLabelNameIsPlain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Box10" << "Box10";
        // Each row pairs a label name with the expected file name: separators and control
        // characters become '_', leading dots go, and an empty name becomes "label".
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
        // finish on a job with no pages succeeds and leaves the Output directory empty.
        QVERIFY((*job)->finish().ok());
        QVERIFY(QDir(folder.file(QStringLiteral("Output"))).entryList(QDir::Files).isEmpty());
    }

    void abortedJobLeavesNoFile()
    {
        test::ProgramFolderFixture folder;
        {
            auto job = PrintJob::begin({kBuiltinPdfPrinter, false, 1, QStringLiteral("Dropped")});
            // The job goes out of scope after one page without finish, and no file remains in
            // Output.
            QVERIFY((*job)->addPage(cornerLabel(ScaleMode::Millimetres, 50, 30), LabelRenderer::Values::Stored).ok());
        } // destroyed without finish()
        QVERIFY(QDir(folder.file(QStringLiteral("Output"))).entryList(QDir::Files).isEmpty());
    }

    void unknownPrinterIsAnError()
    {
        test::ProgramFolderFixture folder;
        auto job = PrintJob::begin({QStringLiteral("No Such Printer 42"), false, 1, QStringLiteral("X")});
        // An unknown printer fails at begin, and the message names it.
        QVERIFY(!job.ok());
        QVERIFY(job.errorMessage().contains(QStringLiteral("No Such Printer 42")));
    }

    // A queue that does not take the job is an error that may pass: nothing
    // counts as printed, and the caller keeps its records due.
    void refusingQueueIsATransientError_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("allow");
        QTest::newRow("rejecting") << "cupsreject" << "cupsaccept";
        QTest::newRow("stopped") << "cupsdisable" << "cupsenable";
    }
    void refusingQueueIsATransientError()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, allow);
        const QString queue = qEnvironmentVariable("CI_PRINTER");
        // The CUPS tests need a queue named by CI_PRINTER; otherwise the skip text comes from
        // TAVRIN_SKIP_CUPS, or its default.
        if (queue.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no CUPS test queue: %1").arg(qEnvironmentVariable("TAVRIN_SKIP_CUPS", QStringLiteral("scripts/test starts one")))));
        test::ProgramFolderFixture folder;
        // Makes the queue refuse jobs; the command must exit with 0 for the test to mean anything.
        QCOMPARE(QProcess::execute(refuse, {queue}), 0);
        const Result<QString> printed =
            PrintJob::printPages(cornerLabel(ScaleMode::Millimetres, 50, 30), {queue, false, 1, QStringLiteral("Refused")},
                                 LabelRenderer::Values::Stored);
        // The queue is allowed again before any check, since a failing QVERIFY returns at once and
        // would leave it refusing.
        QProcess::execute(allow, {queue});
        QVERIFY(!printed.ok());
        QVERIFY(printed.error().transient);
        QVERIFY2(printed.errorMessage().contains(queue), qPrintable(printed.errorMessage()));
        // A refused job leaves no file in the private folder.
        QCOMPARE(jobFiles(), QStringList());
    }

    void cupsQueueReceivesTheJob()
    {
        const QString queue = qEnvironmentVariable("CI_PRINTER");
        const QString out = qEnvironmentVariable("CI_PDF_OUT");
        if (queue.isEmpty() || out.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no CUPS test queue: %1").arg(qEnvironmentVariable("TAVRIN_SKIP_CUPS", QStringLiteral("scripts/test starts one")))));
        test::ProgramFolderFixture folder;
        // The existing PDFs are noted so awaitCupsPdf can tell which file the new job produced.
        const QStringList before = QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // With umask 0 during begin, the permission checks below show the modes the job sets
        // itself; the old umask is restored straight after.
        const mode_t umask = ::umask(0);
        auto job = PrintJob::begin({queue, false, 1, QStringLiteral("CupsLabel")});
        ::umask(umask);
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        QVERIFY((*job)->addPage(cornerLabel(ScaleMode::Millimetres, 50, 30), LabelRenderer::Values::Stored).ok());
        QVERIFY((*job)->addPage(cornerLabel(ScaleMode::Millimetres, 50, 30), LabelRenderer::Values::Stored).ok());
        // While it is painted the document is one owner-only file of the
        // private folder, whatever the umask.
        QCOMPARE(QFileInfo(m_runtime.filePath(QStringLiteral("tavrin"))).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(jobFiles().size(), 1);
        // One job file exists while pages are added, readable and writable by its owner only.
        QCOMPARE(QFileInfo(m_runtime.filePath(QStringLiteral("tavrin/") + jobFiles().front())).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY((*job)->finish().ok());
        // finish removes the job file from the private folder.
        QCOMPARE(jobFiles(), QStringList());
        const QString pdf = test::awaitCupsPdf(queue, out, before);
        QVERIFY(!pdf.isEmpty());
        // Polls for up to 10 s until the PDF reads as two pages.
        QTRY_COMPARE_WITH_TIMEOUT(test::pdfPageSizesMm(pdf).size(), 2, 10000);
        // The queue gets the label's size as its media (given upright, as
        // media are), not a sheet of paper.
        for (const QSizeF &page : test::pdfPageSizesMm(pdf)) {
            // Comparing short and long sides accepts the media in either orientation: about 50 x
            // 30 mm, within 1 mm.
            const double shortSide = std::min(page.width(), page.height()), longSide = std::max(page.width(), page.height());
            QVERIFY2(qAbs(longSide - 50) < 1 && qAbs(shortSide - 30) < 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        }
    }
};

QTEST_MAIN(PrintJobTest)
#include "tst_printjob.moc"
