// Labels printed through a real label-printer driver: CUPS' own sample Zebra
// ZPL driver (rastertolabel) on a file: device of a private scheduler. The ZPL
// graphic the driver writes is decoded and every bar and space of the symbol
// is measured in printer dots: each must be an exact number of modules.

#include "LabelFixtures.h"
#include "PrivateZplCups.h"
#include "TestSupport.h"
#include "ExternalTools.h"
#include "ZplGraphic.h"
#include "barcode/SymbolChoice.h"
#include "barcode/SymbolEncoder.h"
#include "barcode/SymbolPainter.h"
#include "printing/CupsQueue.h"
#include "printing/PrintJob.h"
#include "printing/PrinterSets.h"
#include "barcode/DeviceDots.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace tavrin;

namespace {

constexpr double kLabelWidthMm = 50;
constexpr double kLabelHeightMm = 25;

// The run lengths of a row of modules ('1' dark, '0' light), dark first.
QList<int> moduleRuns(const QByteArray &modules)
{
    QList<int> runs;
    for (int i = 0; i < modules.size();) {
        int end = i;
        while (end < modules.size() && modules[end] == modules[i])
            ++end;
        runs << end - i;
        i = end;
    }
    return runs;
}

QString widthsText(const QList<int> &runs, int from)
{
    QList<int> widths;
    for (int i = from; i < runs.size(); i += 2) {
        if (!widths.contains(runs[i]))
            widths << runs[i];
    }
    std::sort(widths.begin(), widths.end());
    QStringList texts;
    for (int w : widths)
        texts << QString::number(w);
    return texts.join(QLatin1Char(' '));
}

} // namespace

class LabelPrinterDots : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PrivateZplCups> m_cups;
    std::unique_ptr<test::ProgramFolderFixture> m_folder;

    // Prints `label` on a new ZPL queue at `dpi` and returns what the driver wrote.
    QByteArray printThroughDriver(const LabelRenderer &label, int dpi, const QString &name, int barWidthAdjustment,
                                  int copies = 1, int records = 1)
    {
        const QString queue = QStringLiteral("zpl_%1_%2_%3").arg(name).arg(dpi).arg(barWidthAdjustment + kMaxBarWidthAdjustment);
        const QString output = m_folder->file(queue + QStringLiteral(".zpl"));
        const QString added = m_cups->addZplQueue(queue, dpi, output);
        if (!added.isEmpty()) {
            qWarning() << added;
            return {};
        }
        if (barWidthAdjustment != 0 && !saveBarWidthAdjustment(queue, barWidthAdjustment).ok())
            return {};
        PrintSettings settings;
        settings.printerName = queue;
        settings.documentName = name;
        settings.copies = copies;
        Result<std::unique_ptr<PrintJob>> job = PrintJob::begin(settings);
        if (!job) {
            qWarning() << job.errorMessage();
            return {};
        }
        for (int record = 0; record < records; ++record) {
            if (Status s = (*job)->addPage(label, LabelRenderer::Values::Stored); !s) {
                qWarning() << s.errorMessage();
                return {};
            }
        }
        if (Status s = (*job)->finish(); !s) {
            qWarning() << s.errorMessage();
            return {};
        }
        const CupsQueue cups(queue);
        const int id = (*job)->jobId();
        QDeadlineTimer deadline(30000);
        Result<CupsJobStatus> status = cups.jobStatus(id);
        while (status.ok() && !status->ended() && !deadline.hasExpired()) {
            QTest::qWait(50);
            status = cups.jobStatus(id);
        }
        if (!status.ok() || status->state != CupsJobState::Completed) {
            qWarning() << "job" << id << "did not complete:" << (status.ok() ? status->why() : status.errorMessage());
            return {};
        }
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_cups = std::make_unique<test::PrivateZplCups>();
        if (!m_cups->problem().isEmpty())
            QSKIP(qPrintable(m_cups->problem()));
        m_folder = std::make_unique<test::ProgramFolderFixture>();
    }

    void cleanupTestCase()
    {
        m_folder.reset();
        m_cups.reset();
    }

    // The queue's resolution comes from the scheduler.
    void queueNamesItsResolution()
    {
        for (const int dpi : {203, 300}) {
            const QString queue = QStringLiteral("res_%1").arg(dpi);
            QCOMPARE(m_cups->addZplQueue(queue, dpi, m_folder->file(queue)), QString());
            const Result<int> resolution = CupsQueue(queue).resolution();
            QVERIFY2(resolution.ok(), qPrintable(resolution.errorMessage()));
            QCOMPARE(*resolution, dpi);
        }
        QVERIFY(!CupsQueue(QStringLiteral("no_such_queue")).resolution().ok());
    }

    // The driver is not asked to repeat pages: every copy of every record
    // reaches it as a page of its own, and nothing more.
    void copiesReachTheDriverAsPages()
    {
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Copies"), ScaleMode::Millimetres, kLabelWidthMm, kLabelHeightMm);
        document.objects << test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("COPY"), 7, 8, 30, 8);
        const LabelRenderer label(document, QString());
        const QByteArray zpl = printThroughDriver(label, 203, QStringLiteral("copies"), 0, 3, 2);
        QVERIFY(!zpl.isEmpty());
        QCOMPARE(zpl.count("~DG"), 6);
        // No copies asked of the printer itself (^PQn with n above 1).
        QVERIFY(!QRegularExpression(QStringLiteral("\\^PQ0*([2-9]|[1-9]\\d)")).match(QString::fromLatin1(zpl)).hasMatch());
    }

    // Every bar and space through the driver is the symbol's own run of
    // modules times the module width in whole dots: nothing grown or shrunk.
    // With a bar width adjustment every bar gains those dots and the space
    // after it loses them.
    void barsAreWholeModules_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("adjustment");
        for (const int dpi : {203, 300, 600}) {
            QTest::addRow("Code 128 at %d dpi", dpi) << "code128;x=0.25" << "Lot-42/b" << dpi << 0;
            QTest::addRow("Code 39 at %d dpi", dpi) << "code39;x=0.25" << "ABC-12" << dpi << 0;
        }
        QTest::newRow("Code 128 at 300 dpi, bars 1 dot narrower") << "code128;x=0.25" << "Lot-42/b" << 300 << -1;
        // Short enough for 3-dot modules with wide elements of three on a 50 mm label.
        QTest::newRow("Code 39 at 203 dpi, bars 1 dot wider") << "code39;x=0.34" << "AB-1" << 203 << 1;
    }
    void barsAreWholeModules()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(int, dpi);
        QFETCH(int, adjustment);
        LabelObjectRecord bar = test::objectRow(QStringLiteral("BarCode"), 0, 0, value, 7, 8, 40, 15);
        bar.oReserved = type;
        bar.oHumanRead = 0;
        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Dots"), ScaleMode::Millimetres, kLabelWidthMm, kLabelHeightMm);
        document.objects << bar;
        const LabelRenderer label(document, QString());

        const QByteArray zpl = printThroughDriver(label, dpi, type.section(QLatin1Char(';'), 0, 0), adjustment);
        QVERIFY(!zpl.isEmpty());
        const QImage graphic = test::zplGraphic(zpl);
        QVERIFY2(!graphic.isNull(), zpl.left(200).constData());
        // The page holds the whole label: its size rounded up to whole dots.
        QVERIFY(graphic.width() >= dotsCovering(kLabelWidthMm, dpi));
        QCOMPARE(graphic.height(), dotsCovering(kLabelHeightMm, dpi));

        const Result<SymbolChoice> choice = SymbolChoice::fromText(type);
        QVERIFY(choice.ok());
        const Result<EncodedSymbol> symbol = encodeSymbol(*choice, value);
        QVERIFY(symbol.ok());
        const int module = moduleDotsFor(choice->xDimensionMm, dpi);
        QList<int> expected;
        for (int run : moduleRuns(symbol->rows.value(0)))
            expected << run * module + (expected.size() % 2 == 0 ? adjustment : -adjustment);
        // A row through the middle of the bars (the box's upper half).
        const int row = int((3 + 7.5 / 2) * dpi / 25.4);
        const QList<int> measured = test::darkLightRuns(graphic, row);
        QCOMPARE(measured, expected);
        qInfo("%s, %d dpi, adjustment %d, module %d dots: bars %s, spaces %s", qPrintable(type), dpi, adjustment, module,
              qPrintable(widthsText(measured, 0)), qPrintable(widthsText(measured, 1)));

        if (!test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("zbarimg (zbar-tools) is not installed");
        QCOMPARE(test::decodeBarcodes(graphic), QStringList{value});
    }
};

QTEST_MAIN(LabelPrinterDots)
#include "tst_labelprinterdots.moc"
