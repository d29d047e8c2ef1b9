// A station's print step with real labels: a record whose value the label's
// barcode cannot encode is left due and logged once; the others print.

#include "ExternalDb.h"
#include "ExternalTools.h"
#include "LabelFixtures.h"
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
    void unencodableRecordStaysDueTheOthersPrint()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        LabelObjectRecord bar = test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("stored"), 10, 10, 40, 20);
        bar.oReserved = QStringLiteral("ean13");
        bar.oDataField = QStringLiteral("payload");
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Box10"), ScaleMode::Millimetres, 60, 40), {bar}) > 0);

        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        db.insertJob(t, 1, "Box10", "P", "9501101530003");
        db.insertJob(t, 2, "Box10", "P", "not a number");
        db.insertJob(t, 3, "Box10", "P", "4006381333931");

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
        cycle.checkFlags();
        cycle.checkFlags(); // the left-out record is seen again: nothing more prints
        QCOMPARE(ended.size(), 0);
        QCOMPARE(printedPages, QList<int>{2});
        QCOMPARE(db.flags(t), (QMap<int, QString>{{1, "C"}, {2, "P"}, {3, "C"}}));
        const QStringList pdfs = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(test::pdfPageSizesMm(QDir(ProgramFolder::outputDir()).filePath(pdfs.first())).size(), 2);
    }
};

QTEST_MAIN(LabelBatchPrinterTest)
#include "tst_labelbatchprinter.moc"
