// The records a print preview of a bound label shows, read from a real
// SQLite table: the label's due records (or the table's first rows when the
// binding has no flag columns), at most as many as asked, nothing marked;
// and the preview's pages filled with them, one record per page.

#include "ExternalDb.h"
#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "extdata/PreviewRecords.h"
#include "printing/PreviewPages.h"
#include "printing/PrinterList.h"

#include <QtTest>

using namespace tavrin;
using test::ExternalDb;

namespace {

QStringList payloads(const DueRecords &records)
{
    QStringList out;
    for (const DueRecord &record : records)
        out << record.boundValue(QStringLiteral("payload")).value_or(QStringLiteral("<none>"));
    return out;
}

// Jobs 1..12 for "Box" due, then one for another label and one already done.
QString fillJobs(ExternalDb &db)
{
    const QString t = db.jobTable();
    for (int id = 1; id <= 12; ++id)
        db.insertJob(t, id, "Box", "P", QStringLiteral("BOX%1").arg(id));
    db.insertJob(t, 13, "Other", "P", "OTHER");
    db.insertJob(t, 14, "Box", "C", "DONE");
    return t;
}

QStringList boxes(int from, int to)
{
    QStringList out;
    for (int id = from; id <= to; ++id)
        out << QStringLiteral("BOX%1").arg(id);
    return out;
}

} // namespace

class PreviewRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsWithoutMarking_data()
    {
        QTest::addColumn<bool>("flagColumns");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("due records, the first ten") << true << 10 << boxes(1, 10);
        QTest::newRow("due records, all of them") << true << 50 << boxes(1, 12);
        QTest::newRow("no flag columns: the table's first rows") << false << 14
                                                                  << boxes(1, 12) + QStringList{"OTHER", "DONE"};
    }
    void readsWithoutMarking()
    {
        QFETCH(bool, flagColumns);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        ExternalDb db(ExternalDb::SQLite);
        const QString t = fillJobs(db);
        const QMap<int, QString> before = db.flags(t);
        LabelBinding binding{db.connectionString(), t, {}, {}, "P", "C"};
        if (flagColumns) {
            binding.flagColumn = QStringLiteral("flag");
            binding.labelNameColumn = QStringLiteral("labelname");
        }
        const Result<DueRecords> read = PreviewRecords::read(binding, QStringLiteral("Box"), limit);
        QVERIFY2(read.ok(), qPrintable(read.errorMessage()));
        QStringList got = payloads(*read);
        QCOMPARE(got, expected);
        QCOMPARE(db.flags(t), before);
        // Nothing is held: a writer gets the table at once.
        QCOMPARE(db.exec(QStringLiteral("UPDATE %1 SET flag = 'X' WHERE id = 1").arg(ExternalDb::quoted(t))).numRowsAffected(), 1);
    }

    // Names come from the database's own lists and values are bound: a
    // label name or table name with SQL in it reads nothing and changes nothing.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("labelName");
        QTest::addColumn<bool>("readable");
        QTest::newRow("label name with a quote") << QString() << QStringLiteral("Box' OR '1'='1") << true;
        QTest::newRow("table name with a statement") << QStringLiteral("; DROP TABLE x") << QStringLiteral("Box") << false;
    }
    void hostileNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, labelName);
        QFETCH(bool, readable);
        ExternalDb db(ExternalDb::SQLite);
        const QString t = fillJobs(db);
        const QString tableName = table.isEmpty() ? t : t + table;
        const LabelBinding binding{db.connectionString(), tableName, QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"};
        const Result<DueRecords> read = PreviewRecords::read(binding, labelName, 10);
        QCOMPARE(read.ok(), readable);
        if (readable)
            QVERIFY(read->isEmpty());
        QCOMPARE(db.flags(t).size(), 14);
    }

    // A binding that cannot be read is an error, not an empty preview.
    void unreadableBindingIsAnError()
    {
        ExternalDb db(ExternalDb::SQLite);
        const QString t = fillJobs(db);
        const Result<DueRecords> read =
            PreviewRecords::read({db.connectionString(), t, QStringLiteral("nosuch"), QStringLiteral("labelname"), "P", "C"}, "Box", 10);
        QVERIFY(!read.ok());
        QVERIFY2(read.errorMessage().contains(QStringLiteral("nosuch")), qPrintable(read.errorMessage()));
        QVERIFY(!PreviewRecords::read({db.connectionString(), {}, {}, {}, "P", "C"}, "Box", 10).ok());
    }

    // The preview of a label bound to the table: a page per due record, each
    // barcode showing its own record's payload, in the table's order.
    void previewShowsTheRecordsPageByPage()
    {
        if (!test::hasTool(QStringLiteral("zbarimg")))
            QSKIP("zbar-tools (zbarimg) is not installed");
        ExternalDb db(ExternalDb::SQLite);
        const QString t = fillJobs(db);
        const Result<DueRecords> read =
            PreviewRecords::read({db.connectionString(), t, QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"}, "Box", 10);
        QVERIFY(read.ok());
        QList<LabelRenderer::FieldLookup> lookups;
        for (const DueRecord &record : *read)
            lookups << [record](const QString &field) { return record.boundValue(field); };

        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Box"), ScaleMode::Millimetres, 70, 30);
        LabelObjectRecord bar = test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("STORED"), 5, 5, 60, 20);
        bar.oDataField = QStringLiteral("payload");
        document.objects << bar;
        const PreviewPages preview(LabelRenderer(document, QString()), PrintSettings{kBuiltinPdfPrinter, false, 1, "Box"},
                                   LabelRenderer::Values::Bound, lookups);
        QCOMPARE(preview.pageCount(), 10);
        QStringList shown;
        for (int page = 0; page < preview.pageCount(); ++page)
            shown << test::decodeBarcodes(preview.pageImage(page, 300, true));
        QCOMPARE(shown, boxes(1, 10));
    }
};

QTEST_MAIN(PreviewRecordsTest)
#include "tst_previewrecords.moc"
