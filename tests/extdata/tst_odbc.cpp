#include "ExternalDb.h"
#include "extdata/RuntimeBatch.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using tavrin::test::ExternalDb;

namespace {

// ODBC connection strings to the test databases through the unixODBC
// drivers that install-deps installs (a missing driver fails the test).
QString odbcToSqlite(const ExternalDb &db)
{
    return QStringLiteral("Provider=ODBC;Data Source=\"DRIVER=SQLite3;Database=%1\"").arg(db.file());
}

QString odbcToPostgres()
{
    return QStringLiteral("Provider=ODBC;Data Source=\"DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3\";User ID=%4")
        .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), qEnvironmentVariable("PGDATABASE"),
             qEnvironmentVariable("PGUSER"));
}

// Why ODBC cannot be tested here; "" when it can.
QString odbcSkipReason(ExternalDb::Kind kind)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QStringLiteral("the Qt ODBC driver (libqt6sql6-odbc) is not installed");
    return ExternalDb::skipReason(kind);
}

// One check of the runtime for the label "Box10" ("P" due, "C" completed):
// the payloads of the records it printed, sorted.
Result<QStringList> printedPayloads(const QString &connection, const QString &table, int chunk = 0)
{
    QStringList printed;
    RuntimeBatch batch({connection, table, QStringLiteral("flag"), QStringLiteral("labelname"), QStringLiteral("P"), QStringLiteral("C")});
    batch.setChunkSize(chunk);
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), [&printed](const DueRecords &records) {
        for (const DueRecord &r : records)
            printed << r.boundValue(QStringLiteral("payload")).value_or(QString());
        return Status();
    });
    if (!report)
        return report.error();
    printed.sort();
    return printed;
}

} // namespace

// The runtime over ODBC, against the same real databases as the native drivers.
class TestOdbc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runtimeBatchOverOdbc_data() { test::kindRows(); }
    void runtimeBatchOverOdbc()
    {
        QFETCH(int, kind);
        if (const QString reason = odbcSkipReason(ExternalDb::Kind(kind)); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        ExternalDb db{ExternalDb::Kind(kind)};
        const QString t = db.jobTable();
        db.insertJob(t, 1, "Box10", "P", "first");
        db.insertJob(t, 2, "Box10", "Q", "not due");
        db.insertJob(t, 3, "Box11", "P", "another label");
        db.insertJob(t, 4, "Box10", "P", "second");
        const QString connection = db.isPostgres() ? odbcToPostgres() : odbcToSqlite(db);

        const Result<QStringList> printed = printedPayloads(connection, t);
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(*printed, (QStringList{"first", "second"}));
        const QMap<int, QString> expected{{1, "C"}, {2, "Q"}, {3, "P"}, {4, "C"}};
        QCOMPARE(db.flags(t), expected);
    }

    // Without a common LIMIT, a chunk over ODBC is the first rows of the
    // cursor: one run prints and marks only those.
    void chunkOverOdbc_data() { test::kindRows(); }
    void chunkOverOdbc()
    {
        QFETCH(int, kind);
        if (const QString reason = odbcSkipReason(ExternalDb::Kind(kind)); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        ExternalDb db{ExternalDb::Kind(kind)};
        const QString t = db.jobTable();
        for (int id = 1; id <= 3; ++id)
            db.insertJob(t, id, "Box10", "P", QStringLiteral("p%1").arg(id));
        const QString connection = db.isPostgres() ? odbcToPostgres() : odbcToSqlite(db);
        QStringList all;
        for (const int expected : {2, 1, 0}) {
            const Result<QStringList> printed = printedPayloads(connection, t, 2);
            QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
            QCOMPARE(printed->size(), expected);
            all << *printed;
        }
        all.sort();
        QCOMPARE(all, (QStringList{"p1", "p2", "p3"}));
        QCOMPARE(db.flags(t).values(), QList<QString>(3, QStringLiteral("C")));
    }

    // Over ODBC a table without a primary key is served by the rows' own
    // values: equal rows are marked together, NULL matches NULL, and other
    // rows are left as they are. A column whose values may not compare equal
    // once read back (a floating-point number) makes the table one that
    // cannot be written back, and the message says so.
    void tableWithoutPrimaryKeyOverOdbc_data() { test::kindRows(); }
    void tableWithoutPrimaryKeyOverOdbc()
    {
        QFETCH(int, kind);
        if (const QString reason = odbcSkipReason(ExternalDb::Kind(kind)); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        ExternalDb db{ExternalDb::Kind(kind)};
        const QString t = db.jobTable(QStringLiteral("TEXT"), false);
        db.insertJob(t, 1, "Box10", "P", "same");
        db.insertJob(t, 1, "Box10", "P", "same");
        db.insertJob(t, 2, "Box10", "P", {});
        db.insertJob(t, 3, "Box10", "Q", "same");
        db.insertJob(t, 4, "Box11", "P", "same");
        const QString connection = db.isPostgres() ? odbcToPostgres() : odbcToSqlite(db);
        const Result<QStringList> printed = printedPayloads(connection, t);
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(*printed, (QStringList{"", "same", "same"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flag = 'C'").arg(ExternalDb::quoted(t))).toInt(), 3);
        QCOMPARE(db.flags(t).value(3), QStringLiteral("Q"));
        QCOMPARE(db.flags(t).value(4), QStringLiteral("P"));

        const QString measured = db.table(QStringLiteral("measured"));
        db.exec(QStringLiteral("CREATE TABLE %1 (labelname TEXT, flag TEXT, weight %2)")
                    .arg(ExternalDb::quoted(measured), db.isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL")));
        db.exec(QStringLiteral("INSERT INTO %1 VALUES ('Box10', 'P', 0.1)").arg(ExternalDb::quoted(measured)));
        const Result<QStringList> refused = printedPayloads(connection, measured);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.errorMessage().contains(QLatin1String("no primary key")) && refused.errorMessage().contains(QLatin1String("weight")),
                 qPrintable(refused.errorMessage()));
        QCOMPARE(db.scalar(QStringLiteral("SELECT flag FROM %1").arg(ExternalDb::quoted(measured))).toString(), QStringLiteral("P"));
    }

    // A named data source from the user's odbc.ini.
    void dataSourceName()
    {
        if (const QString reason = odbcSkipReason(ExternalDb::SQLite); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        ExternalDb db{ExternalDb::SQLite};
        const QString t = db.jobTable();
        db.insertJob(t, 1, "Box10", "P", "by name");
        QTemporaryDir folder;
        QFile ini(folder.filePath(QStringLiteral("odbc.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[TavrinJobs]\nDriver=SQLite3\nDatabase=%1\n").arg(db.file()).toUtf8());
        ini.close();
        // unixODBC reads the user's data sources from $ODBCINI when set.
        qputenv("ODBCINI", ini.fileName().toLocal8Bit());
        const Result<QStringList> printed = printedPayloads(QStringLiteral("Provider=ODBC;Data Source=TavrinJobs"), t);
        qunsetenv("ODBCINI");
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(*printed, QStringList{"by name"});
        QCOMPARE(db.flags(t).value(1), QStringLiteral("C"));
    }

    // "Library List" names the schema of the table over ODBC as it does
    // natively, although the ODBC driver lists tables without their schema.
    void libraryListOverOdbc()
    {
        if (const QString reason = odbcSkipReason(ExternalDb::Postgres); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        ExternalDb db(ExternalDb::Postgres);
        const QString lib = db.schema(QStringLiteral("lib"));
        const QString t = db.jobTable();
        db.exec(QStringLiteral("CREATE TABLE %1.%2 (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)")
                    .arg(ExternalDb::quoted(lib), ExternalDb::quoted(t)));
        db.exec(QStringLiteral("INSERT INTO %1.%2 VALUES (10, 'Box10', 'P', 'in lib')").arg(ExternalDb::quoted(lib), ExternalDb::quoted(t)));
        db.insertJob(t, 1, "Box10", "P", "in public");

        const Result<QStringList> printed = printedPayloads(odbcToPostgres() + QStringLiteral(";Library List=") + lib, t);
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(*printed, QStringList{"in lib"});
        QCOMPARE(db.flags(t).value(1), QStringLiteral("P"));

        const Result<QStringList> missing = printedPayloads(odbcToPostgres() + QStringLiteral(";Library List=nosuchlib"), t);
        QVERIFY(!missing.ok());
        QVERIFY2(missing.errorMessage().contains(QStringLiteral("\"nosuchlib.%1\" does not exist").arg(t)), qPrintable(missing.errorMessage()));
    }
};

QTEST_GUILESS_MAIN(TestOdbc)
#include "tst_odbc.moc"
