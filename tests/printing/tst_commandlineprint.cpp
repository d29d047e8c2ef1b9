/*
 * Runs the built program as a child process and checks what it leaves behind: its exit status and
 * code, its standard error, and the PDFs in the output folder. Each test makes a fresh
 * ProgramFolderFixture, calls prepareProgramFolder, stores a label with test::storeLabel, and then
 * starts the program with TAVRIN_HOME set to the fixture's path so the program finds that label.
 * The PDFs are checked by their page size, by ink at chosen pixels, by line widths measured after
 * rasterising, and by their barcodes when zbarimg is installed. The child's environment is a copy
 * of the test's own, changed only by the variables each test sets or removes.
 */
#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "ProcessRun.h"
#include "TestSupport.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"
#include "shell/SingleInstance.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

using namespace tavrin;

namespace {

// Copies the test's own environment and adds TAVRIN_HOME, so a child started with it reads and
// writes the fixture's folder.
QProcessEnvironment environmentFor(const test::ProgramFolderFixture &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
    return env;
}

// Each try waits at most 200 ms for a connection. QTRY_VERIFY_WITH_TIMEOUT repeats the call until
// the designer's server listens, so a slow start costs retries and not one long wait.
bool serverAnswers(const QString &name)
{
    QLocalSocket s;
    s.connectToServer(name);
    return s.waitForConnected(200);
}

// Returns bare file names, not paths; the list is empty when nothing has been printed.
QStringList outputPdfs() { return QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

} // namespace

class CommandLinePrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The PDF must appear while the process still runs, and the process must end only later, which
    // shows that it lingers after the job.
    void printsAndEndsAfterTheClosingDelay()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("My Label"), ScaleMode::Millimetres, 60, 30),
                                 {test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("CMD-1"), 8, 8, 45, 15)})
                > 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        // The label is called "My Label" but is given as two arguments; the test expects them to
        // be taken together, as the check on the PDF's name below shows.
        p.start(test::programPath(false), {QStringLiteral("My"), QStringLiteral("Label")});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(), 20000);
        const qint64 printedAt = clock.elapsed();
        // The process must still be running when the PDF is seen, or the delay measured below
        // would not start from the job.
        QVERIFY(p.state() == QProcess::Running);
        QVERIFY(p.waitForFinished(20000));
        const qint64 endedAt = clock.elapsed();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The program waits its closing delay of three seconds after the job.
        QVERIFY2(endedAt - printedAt >= 2500, qPrintable(QString::number(endedAt - printedAt)));
        const QStringList pdfs = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QVERIFY(pdfs.first().startsWith(QStringLiteral("My Label-")));
        // Without zbarimg, only the file and its name are checked.
        if (test::hasTool(QStringLiteral("zbarimg"))) {
            const QList<QImage> pages = test::rasterisePdf(QDir(ProgramFolder::outputDir()).filePath(pdfs.first()), 300);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(test::decodeBarcodes(pages.first()), QStringList{QStringLiteral("CMD-1")});
        }
    }

    // "--dpi N" before the label's name lays the PDF out for N dots per
    // inch: a 0.3 mm box line is 2 dots of 203 dpi by default, 4 of 300 dpi.
    void dpiChoosesTheLayoutResolution_data()
    {
        QTest::addColumn<QStringList>("dpiArguments");
        QTest::addColumn<int>("dpi");
        QTest::newRow("default") << QStringList{} << 203;
        QTest::newRow("--dpi 300") << QStringList{"--dpi", "300"} << 300;
    }
    void dpiChoosesTheLayoutResolution()
    {
        QFETCH(QStringList, dpiArguments);
        QFETCH(int, dpi);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        LabelObjectRecord box = test::objectRow(QStringLiteral("Shape1"), 0, 0, QString(), 10, 10, 30, 15);
        box.oShape = QStringLiteral("{\"fill\":false,\"line\":0.3,\"shape\":\"box\"}");
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Lined"), ScaleMode::Millimetres, 60, 30), {box}) > 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        p.setProcessEnvironment(env);
        p.start(test::programPath(false), dpiArguments + QStringList{QStringLiteral("Lined")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList pdfs = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        // 1200 dpi is fine enough to tell 2 dots of 203 dpi from 4 of 300 dpi. value(0) gives a
        // null image when there is no page, which the next check catches.
        const QImage page = test::rasterisePdf(QDir(ProgramFolder::outputDir()).filePath(pdfs.first()), 1200).value(0);
        QVERIFY(!page.isNull());
        // The box's left edge along a row through its middle (5 mm in from the label's corner).
        const int row = qRound(12.5 / 25.4 * 1200);
        // Skips white pixels from the page's left edge to the first dark one, which is the box's
        // left line; the scan relies on nothing dark lying left of the box.
        int from = 0;
        while (from < page.width() && qGray(page.pixel(from, row)) >= 128)
            ++from;
        int to = from;
        while (to < page.width() && qGray(page.pixel(to, row)) < 128)
            ++to;
        // Converts the run of dark pixels back to millimetres at the 1200 dpi raster.
        const double lineMm = (to - from) * 25.4 / 1200;
        // The line is expected to be rounded to whole dots. At 203 dpi, 0.3 mm is 2.398 dots,
        // which rounds to 2 dots or 0.250 mm. At 300 dpi it is 3.543 dots, which rounds to 4 dots
        // or 0.339 mm. The 0.03 mm tolerance, about 1.4 pixels at 1200 dpi, keeps the two cases
        // apart.
        const double expectedMm = qRound(0.3 * dpi / 25.4) * 25.4 / dpi;
        QVERIFY2(qAbs(lineMm - expectedMm) < 0.03, qPrintable(QStringLiteral("%1 mm, expected %2 mm").arg(lineMm).arg(expectedMm)));
    }

    // A command-line print never depends on the screen: every label size
    // prints whole on every platform a station may run on, with or without
    // a display, also sizes far larger than the screen.
    void printsTheWholeLabelOnEveryScreen()
    {
        struct Screen {
            const char *name;
            QString platform; // empty: QT_QPA_PLATFORM unset and no DISPLAY
        };
        // The offscreen platform reads the screen sizes from the JSON files in this folder.
        const QString screens = QStringLiteral(TAVRIN_SOURCE_DIR "/tests/support/");
        const QList<Screen> platforms = {
            {"no display, no platform", QString()},
            {"Qt's default offscreen screen", QStringLiteral("offscreen")},
            {"minimal", QStringLiteral("minimal")},
            {"offscreen 800 x 600", QStringLiteral("offscreen:configfile=") + screens + QStringLiteral("screen-800x600.json")},
            {"offscreen 1920 x 1080", QStringLiteral("offscreen:configfile=") + screens + QStringLiteral("screen.json")},
        };
        struct Size {
            ScaleMode unit;
            double width, height;
        };
        const QList<Size> sizes = {{ScaleMode::Millimetres, 20, 10}, {ScaleMode::Millimetres, 300, 200},
                                   {ScaleMode::Millimetres, 210, 297}, {ScaleMode::Inches, 6, 4}};
        // Each run owns its fixture and process through unique_ptr. Moving a Run into the vector
        // therefore keeps both alive, and at the same address, until the checks below; the program
        // writes into the fixture's folder.
        struct Run {
            QString what;
            Size size;
            std::unique_ptr<test::ProgramFolderFixture> folder;
            std::unique_ptr<QProcess> process;
        };
        std::vector<Run> runs;
        // All 20 runs, 5 platforms by 4 sizes, are started before any is waited for, so they run
        // side by side, each in its own folder.
        for (const Screen &screen : platforms) {
            for (const Size &size : sizes) {
                Run run{QStringLiteral("%1, %2 x %3").arg(QLatin1String(screen.name)).arg(size.width).arg(size.height), size,
                        std::make_unique<test::ProgramFolderFixture>(), std::make_unique<QProcess>()};
                prepareProgramFolder();
                // The sizes below are written in millimetres; for an inch label they are scaled,
                // so 4 mm becomes 4 / 25.4 ≈ 0.157 in. The margin is added because stored
                // positions count from the design surface's corner.
                const double inch = size.unit == ScaleMode::Inches ? 1 / 25.4 : 1.0;
                const double margin = rulerMargin(size.unit);
                // A black square in the label's bottom-right corner, a barcode at its top-left when it fits.
                LabelObjectRecord corner = test::objectRow(QStringLiteral("Picture1"), 0, 0, QStringLiteral("Nothing"),
                                                           margin + size.width - 4 * inch, margin + size.height - 4 * inch,
                                                           4 * inch, 4 * inch);
                corner.oBackC = 0;
                QList<LabelObjectRecord> objects{corner};
                // The barcode is 45 mm wide and placed 5 mm in, so it is added only to labels at
                // least 60 mm wide. The 6 in label counts as 152.4 mm; the 20 mm label gets none.
                if (size.width * (size.unit == ScaleMode::Inches ? 25.4 : 1) >= 60)
                    objects << test::objectRow(QStringLiteral("BarCode"), 0, 1, QStringLiteral("WHOLE-1"), margin + 5 * inch,
                                               margin + 5 * inch, 45 * inch, 15 * inch);
                QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("L"), size.unit, size.width, size.height), objects) > 0);
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("TAVRIN_HOME"), run.folder->path());
                // With DISPLAY and WAYLAND_DISPLAY removed, no run can reach a real display; only
                // QT_QPA_PLATFORM, or its absence, chooses the platform.
                env.remove(QStringLiteral("DISPLAY"));
                env.remove(QStringLiteral("WAYLAND_DISPLAY"));
                if (screen.platform.isEmpty())
                    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
                else
                    env.insert(QStringLiteral("QT_QPA_PLATFORM"), screen.platform);
                run.process->setProcessEnvironment(env);
                run.process->start(test::programPath(false), {QStringLiteral("L")});
                runs.push_back(std::move(run));
            }
        }
        for (Run &run : runs) {
            // The waits run one after another, but every process was started in the loop above, so
            // later runs have usually ended by the time their wait begins.
            QVERIFY2(run.process->waitForFinished(60000), qPrintable(run.what));
            const QString log = QString::fromLocal8Bit(run.process->readAllStandardError());
            QVERIFY2(run.process->exitStatus() == QProcess::NormalExit && run.process->exitCode() == 0,
                     qPrintable(run.what + QStringLiteral(": ") + log));
            // The program must not report the label as too long on any screen, including labels
            // far larger than the screen.
            QVERIFY2(!log.contains(QStringLiteral("Label too long")), qPrintable(run.what + QStringLiteral(": ") + log));
            // Several fixtures are alive at once, so each run's output is read from its own folder
            // and not from ProgramFolder::outputDir().
            const QDir output(run.folder->file(QStringLiteral("Output")));
            const QStringList pdfs = output.entryList({QStringLiteral("*.pdf")}, QDir::Files);
            QVERIFY2(pdfs.size() == 1, qPrintable(run.what));
            const QString pdf = output.filePath(pdfs.first());
            const double mm = run.size.unit == ScaleMode::Inches ? 25.4 : 1.0;
            const QList<QSizeF> pages = test::pdfPageSizesMm(pdf);
            // The page must match the label to within 0.5 mm; the 6 x 4 in label should give 152.4
            // x 101.6 mm.
            QVERIFY2(pages.size() == 1 && qAbs(pages[0].width() - run.size.width * mm) < 0.5
                         && qAbs(pages[0].height() - run.size.height * mm) < 0.5,
                     qPrintable(run.what));
            const QImage page = test::rasterisePdf(pdf, 150).value(0).convertToFormat(QImage::Format_Grayscale8);
            // int(2 / 25.4 * 150) = int(11.81) = 11 pixels, about 1.86 mm inside the corner and so
            // inside the 4 mm black square. A dark pixel there shows the corner was printed and
            // not cut off.
            const int in = int(2 / 25.4 * 150);
            QVERIFY2(page.pixelColor(page.width() - in, page.height() - in).value() < 128, qPrintable(run.what));
            if (run.size.width * mm >= 60 && test::hasTool(QStringLiteral("zbarimg")))
                QVERIFY2(test::decodeBarcodes(test::rasterisePdf(pdf, 300).value(0)) == QStringList{QStringLiteral("WHOLE-1")},
                         qPrintable(run.what));
        }
    }

    // A barcode that would not print as it should ends the print with
    // status 1 and the reason on standard error; nothing is printed.
    void barcodeFaultsFailWithStatusOne_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Each row pairs a barcode type string and value with the text expected on standard error.
        QTest::newRow("no value") << "datamatrix" << "" << "the Data Matrix barcode has no value";
        QTest::newRow("wider than the label") << "code128;x=0.5" << "TAVRIN-0123456789" << "runs past the label's edge at 203 dpi";
        // The stored box is 45 mm wide, less than the 49.5 mm that the expected message names.
        QTest::newRow("no readable module fits the box") << "code128" << "TAVRIN-0123456789"
                                                         << "needs a box of at least 49.5 mm wide at 203 dpi";
    }
    void barcodeFaultsFailWithStatusOne()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, message);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        LabelObjectRecord barcode = test::objectRow(QStringLiteral("BarCode"), 0, 0, value, 8, 8, 45, 15);
        // The barcode type string is stored in oReserved as given, including any ";x=" part.
        barcode.oReserved = type;
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Faulty"), ScaleMode::Millimetres, 50, 25), {barcode}) > 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        p.setProcessEnvironment(env);
        p.start(test::programPath(false), {QStringLiteral("Faulty")});
        QVERIFY(p.waitForFinished(20000));
        const QString log = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(log.contains(message), qPrintable(log));
        // No file of any kind may be written, not only no PDF.
        QVERIFY(QDir(ProgramFolder::outputDir()).entryList(QDir::Files).isEmpty());
    }

    void missingPrinterFailsWithStatusOne()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Lost"), ScaleMode::Millimetres, 60, 30)) > 0);
        // The stored position names a printer that is no longer installed.
        SettingsStore().saveSetting(Setting::Printer, QStringLiteral("500"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        p.setProcessEnvironment(env);
        p.start(test::programPath(false), {QStringLiteral("Lost")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
        // The saved printer setting of "500" must fail with a message containing "out of range".
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("out of range")));
        QVERIFY(QDir(ProgramFolder::outputDir()).entryList(QDir::Files).isEmpty());
    }

    // The one-designer rule concerns the designer window: a command-line
    // print while a designer runs prints, and its status says so.
    void printsWhileADesignerRuns()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("First"), ScaleMode::Millimetres, 60, 30),
                                 {test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("BESIDE-1"), 8, 8, 45, 15)})
                > 0);
        QProcess designer;
        designer.setProcessEnvironment(environmentFor(folder));
        // The program started with no arguments runs as the designer.
        designer.start(test::programPath(false), {});
        QVERIFY(designer.waitForStarted());
        // Waits up to 15 s until the single-instance server for this folder answers, so the print
        // below starts only after the designer holds its place.
        QTRY_VERIFY_WITH_TIMEOUT(serverAnswers(SingleInstance(QStringLiteral("Tavrin"), folder.path()).serverName()), 15000);

        // runProcess returns after the process ends, with its exit status and standard error.
        const test::ProcessRun run = test::runProcess(test::programPath(false), {QStringLiteral("First")}, environmentFor(folder));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(outputPdfs().size(), 1);
        QVERIFY(outputPdfs().first().startsWith(QLatin1String("First-")));
        if (test::hasTool(QStringLiteral("zbarimg")))
            QCOMPARE(test::decodeBarcodes(test::rasterisePdf(QDir(ProgramFolder::outputDir()).filePath(outputPdfs().first()), 300).value(0)),
                     QStringList{QStringLiteral("BESIDE-1")});
        QCOMPARE(designer.state(), QProcess::Running); // the designer was neither raised away nor ended
        // The designer is ended and waited for, so that it does not outlive the fixture's folder.
        designer.terminate();
        QVERIFY(designer.waitForFinished(10000));
    }

    // With TAVRIN_NO_DESIGNER_WINDOW set, making the designer window (its
    // panels and surface with it) crashes the program: a command-line print
    // and the runtime edition run to their end; the designer, as the check
    // that the hook works, does not.
    void unattendedWorkMakesNoDesignerWindow_data()
    {
        QTest::addColumn<bool>("runtimeEdition");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("window");
        QTest::newRow("command-line print") << false << QStringList{QStringLiteral("First")} << false;
        QTest::newRow("runtime edition") << true << QStringList{} << false;
        QTest::newRow("runtime edition printing a label") << true << QStringList{QStringLiteral("First")} << false;
        QTest::newRow("designer") << false << QStringList{} << true;
    }
    void unattendedWorkMakesNoDesignerWindow()
    {
        QFETCH(bool, runtimeEdition);
        QFETCH(QStringList, arguments);
        QFETCH(bool, window);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("First"), ScaleMode::Millimetres, 60, 30),
                                 {test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("x"), 8, 8, 45, 5)})
                > 0);
        QProcessEnvironment env = environmentFor(folder);
        // Setting TAVRIN_EXIT_WHEN_READY lets runs without a label name end by themselves within
        // the 30 s wait, so the check on the exit status can be reached.
        env.insert(QStringLiteral("TAVRIN_NO_DESIGNER_WINDOW"), QStringLiteral("1"));
        env.insert(QStringLiteral("TAVRIN_EXIT_WHEN_READY"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(test::programPath(runtimeEdition), arguments);
        QVERIFY(program.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        // For the designer row, a crash with the hook's message is the pass, which shows the hook
        // works.
        if (window) {
            QVERIFY2(program.exitStatus() == QProcess::CrashExit && err.contains(QLatin1String("the designer window was made")),
                     qPrintable(err));
            return;
        }
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, qPrintable(err));
        // Only rows that name a label print, each giving one PDF; the runtime edition without
        // arguments prints nothing.
        QCOMPARE(outputPdfs().size(), arguments.isEmpty() ? 0 : 1);
    }
};

// The test process runs under QCoreApplication; screens and platforms matter only in the child
// processes.
QTEST_GUILESS_MAIN(CommandLinePrintTest)
#include "tst_commandlineprint.moc"
