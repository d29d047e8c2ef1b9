/*
 * Exercises RuntimeBatch: a run takes the rows whose flag column holds the execute value for one
 * label name, hands them to a print step, then sets the flag to the completed value, or deletes
 * the rows when it is exactly "-D". PrintRecorder stands in for the printer, records each batch
 * and can act on the database or server while the batch holds its rows. The tests cover chunked
 * runs, two stations sharing a backlog, tables with and without a primary key, hostile names and
 * values, and server outages, where records printed but not marked go to a PrintedJournal and are
 * marked on a later run without being printed again.
 */
#include "ExternalDb.h"
#include "PrivatePostgres.h"
#include "SmallDisk.h"
#include "StderrCapture.h"
#include "extdata/RuntimeBatch.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using tavrin::test::ExternalDb;

namespace {

// The print step of a test: records what it was given, can act in the
// middle of the batch and answers with a chosen result.
struct PrintRecorder {
    // Each call of the step appends the records it got, so batches.size() counts how many times a
    // batch printed.
    QList<DueRecords> batches;
    // Runs inside the print step, while the batch still holds its records unmarked; tests use it
    // to touch the database or stop the server mid-batch.
    std::function<void()> during;
    // Returned as the print outcome; tests that want printing to fail set an error here.
    Status result;

    // The lambda captures this, so the recorder must outlive every run given this step.
    PrintStep step()
    {
        return [this](const DueRecords &records) {
            batches << records;
            if (during)
                during();
            return result;
        };
    }
    // Sorted so comparisons do not depend on the order the database returned rows; value() makes a
    // batch index past the end give an empty list.
    QList<int> ids(int batch = 0) const
    {
        QList<int> out;
        for (const DueRecord &r : batches.value(batch))
            out << r.values().value(QStringLiteral("id")).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Binds the job table's flag and labelname columns, with "P" as the execute value and "C" as the
// completed value unless given.
RuntimeBinding jobBinding(const ExternalDb &db, const QString &table, const QString &execute = QStringLiteral("P"),
                          const QString &completed = QStringLiteral("C"))
{
    return {db.connectionString(), table, QStringLiteral("flag"), QStringLiteral("labelname"), execute, completed};
}

using Flags = QMap<int, QString>;

// Every database kind, with a table with and without a primary key.
void kindAndPrimaryKeyRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("primaryKey");
    // Each kind appears twice, its row extended with primaryKey true in one and false in the
    // other.
    test::rowsForEachKind(QStringLiteral("primary key"), [](QTestData &row) { row << true; });
    test::rowsForEachKind(QStringLiteral("no primary key"), [](QTestData &row) { row << false; });
}

} // namespace

class TestRuntimeBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dueRecordsPrintedAndMarked_data() { test::kindRows(); }
    void dueRecordsPrintedAndMarked();
    void printFailureWritesNothing_data() { test::kindRows(); }
    void printFailureWritesNothing();
    void claimedRecordsCannotBeChangedWhilePrinting_data() { test::kindRows(); }
    void claimedRecordsCannotBeChangedWhilePrinting();
    void completedValueMinusDDeletes_data();
    void completedValueMinusDDeletes();
    void tableWithoutPrimaryKey_data() { test::kindRows(); }
    void tableWithoutPrimaryKey();
    void rowidHiddenByColumnsIsRefused();
    void postgresViewIsRefused();
    void chunksClaimPrintAndMarkInTurn_data();
    void chunksClaimPrintAndMarkInTurn();
    void stationsShareABacklogChunkByChunk_data() { test::kindRows(); }
    void stationsShareABacklogChunkByChunk();
    void arrayLiteralRoundTrips();
    void hostileValues_data() { kindAndPrimaryKeyRows(); }
    void hostileValues();
    void nulInLabelName_data() { test::kindRows(); }
    void nulInLabelName();
    void integerFlagColumn_data();
    void integerFlagColumn();
    void missingNames_data();
    void missingNames();
    void quotedIdentifiers_data() { test::kindRows(); }
    void quotedIdentifiers();
    void libraryListQualifiesTheTable();
    void serverStoppedMidBatch();
    void keptConnectionSurvivesARestart();
    void frozenServerIsCutOffAndWaitedOut();
    void fullDiskUnderTheJournalIsLoggedOncePerOutage();
};

void TestRuntimeBatch::dueRecordsPrintedAndMarked()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString t = db.jobTable();
    // Rows 1, 2 and 7 are the only ones that are due: label exactly "Box10" and flag "P"; the rest
    // each fail on one point, noted at its line.
    db.insertJob(t, 1, "Box10", "P", "first");
    db.insertJob(t, 2, "Box10", "P", "  padded  ");
    db.insertJob(t, 3, "Box11", "P");   // another label
    db.insertJob(t, 4, "Box10", "Q");   // another flag value
    db.insertJob(t, 5, "Box10", {});    // NULL flag
    db.insertJob(t, 6, {}, "P");        // NULL label name
    // Payload NULL: still due, and its bound value is checked below.
    db.insertJob(t, 7, "Box10", "P", {});
    db.insertJob(t, 8, "box10", "P");   // label names compare exactly

    PrintRecorder printer;
    RuntimeBatch batch(jobBinding(db, t));
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    QCOMPARE(printer.batches.size(), 1);
    // One print call with ids 1, 2 and 7; ids are sorted, so the order of the print is not checked
    // here.
    QCOMPARE(printer.ids(), (QList<int>{1, 2, 7}));
    QCOMPARE(report->completed.size(), 3);
    QVERIFY(report->changedMeanwhile.isEmpty());

    // db.flags shows a NULL flag as "<null>"; only the three printed rows changed, to "C".
    const Flags expected{{1, "C"}, {2, "C"}, {3, "P"}, {4, "Q"}, {5, "<null>"}, {6, "P"}, {7, "C"}, {8, "P"}};
    QCOMPARE(db.flags(t), expected);

    // Bound values: trimmed, found without regard to case, NULL as "", a missing column as nothing.
    for (const DueRecord &r : printer.batches[0]) {
        const int id = r.values().value(QStringLiteral("id")).toInt();
        if (id == 2)
            QCOMPARE(r.boundValue(QStringLiteral("PAYLOAD")), std::optional<QString>(QStringLiteral("padded")));
        if (id == 7)
            QCOMPARE(r.boundValue(QStringLiteral("payload")), std::optional<QString>(QString()));
        QCOMPARE(r.boundValue(QStringLiteral("nosuchcolumn")), std::nullopt);
    }

    // The next check finds nothing: nothing prints twice.
    RuntimeBatch again(jobBinding(db, t));
    const Result<BatchReport> second = again.run(QStringLiteral("Box10"), printer.step());
    QVERIFY(second.ok());
    QVERIFY(second->records.isEmpty());
    QCOMPARE(printer.batches.size(), 1);
}

void TestRuntimeBatch::printFailureWritesNothing()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString t = db.jobTable();
    db.insertJob(t, 1, "Box10", "P");
    db.insertJob(t, 2, "Box10", "P");
    PrintRecorder printer;
    // The step's error is passed through as the run's error message, and no row is marked.
    printer.result = makeError(QStringLiteral("The printer is out of paper."));
    RuntimeBatch batch(jobBinding(db, t));
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY(!report.ok());
    QCOMPARE(report.errorMessage(), QStringLiteral("The printer is out of paper."));
    QCOMPARE(db.flags(t), (Flags{{1, "P"}, {2, "P"}}));
}

// The due records are claimed while they print: another program (or a
// second station) cannot change them until they are marked, so what was
// printed is what gets marked.
void TestRuntimeBatch::claimedRecordsCannotBeChangedWhilePrinting()
{
    TAVRIN_EXTERNAL_DB(db);
    // TEXT flag column and a primary key, the two arguments also used in tableWithoutPrimaryKey.
    const QString t = db.jobTable(QStringLiteral("TEXT"), true);
    for (int id = 1; id <= 3; ++id)
        db.insertJob(t, id, "Box10", "P", QStringLiteral("v%1").arg(id));
    PrintRecorder printer;
    bool changed = true;
    // Updates row 2 from the test's own connection while the batch prints. On PostgreSQL a 300 ms
    // lock timeout makes the blocked update fail instead of waiting for ever, and the timeout is
    // set back to 0 afterwards; changed stays true only if the update raised no error.
    printer.during = [&] {
        if (db.isPostgres())
            db.exec(QStringLiteral("SET lock_timeout = '300ms'"));
        changed = !db.exec(QStringLiteral("UPDATE %1 SET flag = 'X' WHERE id = 2").arg(ExternalDb::quoted(t))).lastError().isValid();
        if (db.isPostgres())
            db.exec(QStringLiteral("SET lock_timeout = 0"));
    };
    RuntimeBatch batch(jobBinding(db, t));
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    // The update failed, so the claimed row was locked against other writers.
    QVERIFY(!changed);
    QCOMPARE(report->completed.size(), 3);
    // Row 2 ends as "C", not "X": what was printed is what was marked.
    QCOMPARE(db.flags(t), (Flags{{1, "C"}, {2, "C"}, {3, "C"}}));
}

void TestRuntimeBatch::completedValueMinusDDeletes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<bool>("deletes");
    // Only the exact text "-D" deletes; "-d" and "-D " with a trailing blank are written as
    // ordinary completed values.
    test::rowsForEachKind(QStringLiteral("-D"), [](QTestData &row) { row << "-D" << true; });
    test::rowsForEachKind(QStringLiteral("-d is a value"), [](QTestData &row) { row << "-d" << false; });
    test::rowsForEachKind(QStringLiteral("-D with a blank is a value"), [](QTestData &row) { row << "-D " << false; });
}

void TestRuntimeBatch::completedValueMinusDDeletes()
{
    TAVRIN_EXTERNAL_DB(db);
    QFETCH(QString, completed);
    QFETCH(bool, deletes);
    const QString t = db.jobTable();
    db.insertJob(t, 1, "Box10", "P");
    db.insertJob(t, 2, "Box10", "Q");
    db.insertJob(t, 3, "Box11", "P");
    PrintRecorder printer;
    RuntimeBatch batch(jobBinding(db, t, QStringLiteral("P"), completed));
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    // With deletion, row 1 is gone; rows 2 (flag "Q") and 3 (label Box11) stay in either case.
    const Flags expected = deletes ? Flags{{2, "Q"}, {3, "P"}} : Flags{{1, completed}, {2, "Q"}, {3, "P"}};
    QCOMPARE(db.flags(t), expected);
}

// A table without a primary key is served: a claimed row is found again by
// its own address (SQLite's rowid, PostgreSQL's ctid), so two rows that are
// equal in every column are two records, and text that is not UTF-8 does
// not have to be matched by its value.
void TestRuntimeBatch::tableWithoutPrimaryKey()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString t = db.jobTable(QStringLiteral("TEXT"), false);
    db.insertJob(t, 1, "Box10", "P", "same");
    // A second row equal to the first in every column: both must print and both be marked.
    db.insertJob(t, 1, "Box10", "P", "same");
    db.insertJob(t, 2, "Box10", "P", "other");
    db.insertJob(t, 3, "Box10", "Q", "same");
    db.insertJob(t, 4, "Box11", "P", "same");
    if (!db.isPostgres())
        db.exec(QStringLiteral("INSERT INTO %1 VALUES (5, 'Box10', 'P', CAST(X'FF41FE' AS TEXT))").arg(ExternalDb::quoted(t)));
    PrintRecorder printer;
    RuntimeBatch batch(jobBinding(db, t));
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    // PostgreSQL has no row 5, so its due ids are 1, 1 and 2; SQLite adds 5.
    const QList<int> due = db.isPostgres() ? QList<int>{1, 1, 2} : QList<int>{1, 1, 2, 5};
    QCOMPARE(printer.ids(), due);
    QCOMPARE(report->completed.size(), due.size());
    // The address is not one of the record's columns.
    QCOMPARE(printer.batches[0][0].values().count(), 4);
    const auto count = [&](const char *flag) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flag = ?").arg(ExternalDb::quoted(t)), {flag}).toInt();
    };
    // Every due row is marked "C"; row 4 ("Q") and the Box11 row keep their flags.
    QCOMPARE(count("C"), due.size());
    QCOMPARE(count("Q"), 1);
    QCOMPARE(count("P"), 1); // Box11
    // A further run finds nothing due, so the duplicate rows are not printed twice.
    QVERIFY(RuntimeBatch(jobBinding(db, t)).run(QStringLiteral("Box10"), printer.step())->records.isEmpty());
}

// SQLite hides the row number behind columns that take its three names: such
// a table without a primary key cannot be written back, and says why.
void TestRuntimeBatch::rowidHiddenByColumnsIsRefused()
{
    ExternalDb db(ExternalDb::SQLite);
    const QString t = db.table(QStringLiteral("hidden"));
    // All three of SQLite's row number names are taken by ordinary columns, and the table has no
    // primary key.
    db.exec(QStringLiteral("CREATE TABLE %1 (rowid INTEGER, _rowid_ INTEGER, oid INTEGER, labelname TEXT, flag TEXT)")
                .arg(ExternalDb::quoted(t)));
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (1, 1, 1, 'Box10', 'P')").arg(ExternalDb::quoted(t)));
    PrintRecorder printer;
    const Result<BatchReport> report = RuntimeBatch(jobBinding(db, t)).run(QStringLiteral("Box10"), printer.step());
    QVERIFY(!report.ok());
    // Not transient: waiting cannot help a table that cannot be written back.
    QVERIFY(!report.error().transient);
    // The message names both the missing primary key and rowid, so the cause is clear from it
    // alone.
    QVERIFY2(report.errorMessage().contains(QLatin1String("no primary key")) && report.errorMessage().contains(QLatin1String("rowid")),
             qPrintable(report.errorMessage()));
    // Refused before printing: the step is never called.
    QVERIFY(printer.batches.isEmpty());
}

// A PostgreSQL view has no row addresses to mark its rows by: a
// configuration fault that says why, not a wait for a database that works.
void TestRuntimeBatch::postgresViewIsRefused()
{
    if (const QString reason = ExternalDb::skipReason(ExternalDb::Postgres); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ExternalDb db(ExternalDb::Postgres);
    const QString t = db.jobTable();
    db.insertJob(t, 1, "Box10", "P");
    const QString view = db.table(QStringLiteral("jobview"));
    db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2").arg(ExternalDb::quoted(view), ExternalDb::quoted(t)));
    // Dropping the table with CASCADE also drops the view that depends on it.
    db.dropLater(QStringLiteral("%1 CASCADE").arg(ExternalDb::quoted(t)));
    PrintRecorder printer;
    const Result<BatchReport> report = RuntimeBatch(jobBinding(db, view)).run(QStringLiteral("Box10"), printer.step());
    QVERIFY(!report.ok());
    QVERIFY(!report.error().transient);
    QVERIFY2(report.errorMessage().contains(QLatin1String("cannot be written back")), qPrintable(report.errorMessage()));
    QVERIFY(printer.batches.isEmpty());
    // The table under the view keeps its flag: nothing was marked through the view.
    QCOMPARE(db.flags(t), (Flags{{1, "P"}}));
}

void TestRuntimeBatch::chunksClaimPrintAndMarkInTurn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("primaryKey");
    QTest::addColumn<QString>("completed");
    for (const bool key : {true, false}) {
        // Four data rows per kind: key or no key, each with "C" and with "-D", named for example
        // "no key, -D".
        for (const char *completed : {"C", "-D"}) {
            const QString name = QStringLiteral("%1, %2").arg(key ? "key" : "no key", completed);
            test::rowsForEachKind(name, [&](QTestData &row) { row << key << QString::fromLatin1(completed); });
        }
    }
}

// Seven due records and a chunk of three: three runs print 3, 3 and 1, each
// marks only what it printed, and only a full chunk says more may be due.
void TestRuntimeBatch::chunksClaimPrintAndMarkInTurn()
{
    TAVRIN_EXTERNAL_DB(db);
    QFETCH(bool, primaryKey);
    QFETCH(QString, completed);
    const QString t = db.jobTable(QStringLiteral("TEXT"), primaryKey);
    for (int id = 1; id <= 7; ++id)
        db.insertJob(t, id, "Box10", "P");
    // Row 8 is due for another label, so no chunk may take it.
    db.insertJob(t, 8, "Box11", "P");
    RuntimeBatch batch(jobBinding(db, t, QStringLiteral("P"), completed));
    // Three per run, so seven due records need three runs.
    batch.setChunkSize(3);
    PrintRecorder printer;
    const auto dueLeft = [&] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flag = 'P' AND labelname = 'Box10'").arg(ExternalDb::quoted(t)))
            .toInt();
    };
    QList<int> printed;
    // Expected per run: a full chunk of 3, another full chunk of 3, then 1, which is not full.
    for (const auto &[size, full] : {std::pair{3, true}, std::pair{3, true}, std::pair{1, false}}) {
        const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
        QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
        QCOMPARE(report->records.size(), size);
        QCOMPARE(report->completed.size(), size);
        QCOMPARE(report->chunkFull, full);
        // The ids of the batch this run just printed.
        printed << printer.ids(int(printer.batches.size()) - 1);
        // After each run the rows still due are 7 minus those printed so far: 4, then 1, then 0.
        QCOMPARE(dueLeft(), 7 - int(printed.size()));
    }
    std::sort(printed.begin(), printed.end());
    QCOMPARE(printed, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // A fourth run finds nothing due.
    QVERIFY(batch.run(QStringLiteral("Box10"), printer.step())->records.isEmpty());
    QCOMPARE(db.flags(t).value(8), QStringLiteral("P"));
    // With "-D" the seven printed rows are deleted, leaving row 8 alone (count 1); with "C" all 8
    // rows remain.
    const QString left = completed == QLatin1String("-D") ? QStringLiteral("1") : QStringLiteral("8");
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ExternalDb::quoted(t))).toString(), left);
}

// While one station prints its chunk, a second one claims the next chunk of
// the same backlog on PostgreSQL (the first one's rows are skipped, not
// waited for); on SQLite the second finds the table taken and prints nothing
// at that check. Nothing is printed twice either way.
void TestRuntimeBatch::stationsShareABacklogChunkByChunk()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString t = db.jobTable();
    for (int id = 1; id <= 10; ++id)
        db.insertJob(t, id, "Box10", "P");
    RuntimeBatch first(jobBinding(db, t));
    RuntimeBatch second(jobBinding(db, t));
    // Four per run out of 10 due, so the first station leaves 6 for the second.
    first.setChunkSize(4);
    second.setChunkSize(4);
    PrintRecorder one;
    PrintRecorder two;
    // Set to an empty report that is ok, so the checks below hold a defined value even though it
    // is only filled inside the first station's print step.
    Result<BatchReport> inner = BatchReport{};
    // The second station runs while the first is still inside its print step, holding its four
    // rows.
    one.during = [&] { inner = second.run(QStringLiteral("Box10"), two.step()); };
    const Result<BatchReport> outer = first.run(QStringLiteral("Box10"), one.step());
    QVERIFY2(outer.ok(), qPrintable(outer.errorMessage()));
    QVERIFY2(inner.ok(), qPrintable(inner.errorMessage()));
    QCOMPARE(one.ids().size(), 4);
    // On PostgreSQL the second claims four other rows; on the sorted list of both, adjacent_find
    // finds no id twice, and 8 rows end marked with 2 still due.
    if (db.isPostgres()) {
        QCOMPARE(two.ids().size(), 4);
        QList<int> both = one.ids() + two.ids();
        std::sort(both.begin(), both.end());
        QCOMPARE(std::adjacent_find(both.begin(), both.end()), both.end());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flag = 'C'").arg(ExternalDb::quoted(t))).toInt(), 8);
    } else {
        // On SQLite the second station's run succeeds with no records and never calls its step;
        // only the first station's 4 rows are marked.
        QVERIFY(inner->records.isEmpty());
        QVERIFY(two.batches.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flag = 'C'").arg(ExternalDb::quoted(t))).toInt(), 4);
    }
}

// The addresses of a chunk reach PostgreSQL as one array parameter: the
// literal must come back as the same texts, whatever they hold.
void TestRuntimeBatch::arrayLiteralRoundTrips()
{
    if (const QString reason = ExternalDb::skipReason(ExternalDb::Postgres); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ExternalDb db(ExternalDb::Postgres);
    // Texts with the characters that array literal syntax treats specially: quotes, a backslash,
    // braces with a comma, the word NULL, an empty string and an apostrophe.
    const QStringList values{QStringLiteral("(0,1)"), QStringLiteral("a\"b"), QStringLiteral("back\\slash"),
                             QStringLiteral("{,}"), QStringLiteral("NULL"), QString(), QStringLiteral("it's")};
    // WITH ORDINALITY with ORDER BY n returns the elements in the order of the list.
    QSqlQuery q = db.exec(QStringLiteral("SELECT x FROM unnest(CAST(? AS text[])) WITH ORDINALITY AS a(x, n) ORDER BY n"),
                          {postgresArrayLiteral(values)});
    QStringList back;
    while (q.next()) {
        // No element may come back as SQL NULL, not even the text NULL or the empty string.
        QVERIFY(!q.value(0).isNull());
        back << q.value(0).toString();
    }
    QCOMPARE(back, values);
}

// Quotes, SQL, 10 kB, NUL and bytes that are not UTF-8 in the label name, the
// flag values and the other columns: read as values, never executed.
void TestRuntimeBatch::hostileValues()
{
    TAVRIN_EXTERNAL_DB(db);
    QFETCH(bool, primaryKey);
    const QString t = db.table(QStringLiteral("hostile"));
    const QString qt = ExternalDb::quoted(t);
    // The raw column is BYTEA on PostgreSQL and BLOB on SQLite, to hold bytes that are not text.
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER %2, labelname TEXT, flag TEXT, payload TEXT, raw %3)")
                .arg(qt, primaryKey ? QStringLiteral("PRIMARY KEY") : QString(),
                     db.isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
    // Label, execute and completed values all carry quotes and statements naming the table itself.
    const QString label = QStringLiteral("Bo'x\"; DROP TABLE %1; --").arg(qt);
    const QString execute = QStringLiteral("P' OR '1'='1");
    const QString completed = QStringLiteral("C'); DROP TABLE %1; --").arg(qt);
    // The third payload is 10 kB of quotes followed by "end".
    QStringList payloads{QStringLiteral("it's"), QStringLiteral("'; DROP TABLE %1; --").arg(qt),
                         QString(10 * 1024, QLatin1Char('\'')) + QStringLiteral("end")};
    if (!db.isPostgres())
        payloads << QStringLiteral("before") + QChar(0) + QStringLiteral("after"); // PostgreSQL text cannot hold NUL
    // Five bytes with a NUL in the middle; the length is given so the array does not end at the
    // NUL.
    const QByteArray raw("\xff\xfe\x00'\x80", 5);
    int id = 0;
    for (const QString &payload : payloads)
        db.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(qt), {++id, label, execute, payload, raw});
    // Neighbours that a pasted query would have hit.
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(qt), {100, "Bo", execute, "x", QByteArray()});
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(qt), {101, label, "P", "x", QByteArray()});

    PrintRecorder printer;
    RuntimeBatch batch({db.connectionString(), t, QStringLiteral("flag"), QStringLiteral("labelname"), execute, completed});
    const Result<BatchReport> report = batch.run(label, printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    QCOMPARE(printer.batches.size(), 1);
    // Every hostile row is due and prints in one batch.
    QCOMPARE(printer.batches[0].size(), payloads.size());
    QStringList seen;
    for (const DueRecord &r : printer.batches[0]) {
        seen << r.values().value(QStringLiteral("payload")).toString();
        // The bytes come back unchanged, NUL included.
        QCOMPARE(r.values().value(QStringLiteral("raw")).toByteArray(), raw);
    }
    std::sort(seen.begin(), seen.end());
    std::sort(payloads.begin(), payloads.end());
    QCOMPARE(seen, payloads);

    // The table still exists with all its rows: the hostile rows plus the two neighbours.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qt)).toInt(), payloads.size() + 2);
    // The completed value is stored as written, quotes and statement included.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flag = ?").arg(qt), {completed}).toInt(),
             payloads.size());
    // Neither neighbour was marked.
    QCOMPARE(db.flags(t).value(100), execute);
    QCOMPARE(db.flags(t).value(101), QStringLiteral("P"));
}

void TestRuntimeBatch::nulInLabelName()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString t = db.jobTable();
    const QString label = QStringLiteral("Box") + QChar(0) + QStringLiteral("10");
    // Row 1's label is the text before the NUL; it would match if the label were cut there.
    db.insertJob(t, 1, "Box", "P");
    // PostgreSQL text cannot hold NUL, so only SQLite gets a row with the full label.
    if (!db.isPostgres())
        db.insertJob(t, 2, label, "P");
    PrintRecorder printer;
    RuntimeBatch batch(jobBinding(db, t));
    const Result<BatchReport> report = batch.run(label, printer.step());
    if (db.isPostgres()) {
        // The PostgreSQL driver would cut the value at the NUL: refused with a clear message.
        QVERIFY(!report.ok());
        QVERIFY2(report.errorMessage().contains(QLatin1String("NUL")), qPrintable(report.errorMessage()));
        QCOMPARE(db.flags(t), (Flags{{1, "P"}}));
    } else {
        QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
        // Only the row with the whole label, NUL included, prints and is marked.
        QCOMPARE(printer.ids(), QList<int>{2});
        QCOMPARE(db.flags(t), (Flags{{1, "P"}, {2, "C"}}));
    }
}

void TestRuntimeBatch::integerFlagColumn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("execute");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("error");   // "" when the batch succeeds
    QTest::addColumn<Flags>("after");
    test::rowsForEachKind(QStringLiteral("numbers"), [](QTestData &row) {
        // Rows 1 and 2 (flag 1) go to 2; row 3 (0) and row 4 (NULL) are untouched.
        row << "1" << "2" << "" << Flags{{1, "2"}, {2, "2"}, {3, "0"}, {4, "<null>"}};
    });
    test::rowsForEachKind(QStringLiteral("-D"), [](QTestData &row) {
        // The printed rows 1 and 2 are deleted; the others stay.
        row << "1" << "-D" << "" << Flags{{3, "0"}, {4, "<null>"}};
    });
    test::rowsForEachKind(QStringLiteral("text execute value"), [](QTestData &row) {
        // A value that is not a number is refused before printing, so every flag keeps its value.
        row << "P" << "2" << "execute value \"P\" is not a number" << Flags{{1, "1"}, {2, "1"}, {3, "0"}, {4, "<null>"}};
    });
    test::rowsForEachKind(QStringLiteral("text completed value"), [](QTestData &row) {
        row << "1" << "done" << "completed value \"done\" is not a number"
            << Flags{{1, "1"}, {2, "1"}, {3, "0"}, {4, "<null>"}};
    });
}

void TestRuntimeBatch::integerFlagColumn()
{
    TAVRIN_EXTERNAL_DB(db);
    QFETCH(QString, execute);
    QFETCH(QString, completed);
    QFETCH(QString, error);
    QFETCH(Flags, after);
    // The flag column is INTEGER, so execute and completed values must be numbers.
    const QString t = db.jobTable(QStringLiteral("INTEGER"));
    db.insertJob(t, 1, "Box10", 1);
    db.insertJob(t, 2, "Box10", 1);
    db.insertJob(t, 3, "Box10", 0);
    db.insertJob(t, 4, "Box10", {});
    PrintRecorder printer;
    RuntimeBatch batch(jobBinding(db, t, execute, completed));
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    if (error.isEmpty()) {
        QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
        QCOMPARE(printer.ids(), (QList<int>{1, 2}));
    } else {
        QVERIFY(!report.ok());
        QVERIFY2(report.errorMessage().contains(error), qPrintable(report.errorMessage()));
        QVERIFY(printer.batches.isEmpty());
    }
    QCOMPARE(db.flags(t), after);
}

void TestRuntimeBatch::missingNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");   // "" means the job table
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("labelColumn");
    QTest::addColumn<QString>("error");
    test::rowsForEachKind(QStringLiteral("missing table"), [](QTestData &row) {
        // A table that does not exist is reported by name.
        row << "nosuchtable" << "flag" << "labelname" << "The table \"nosuchtable\" does not exist";
    });
    test::rowsForEachKind(QStringLiteral("missing flag column"), [](QTestData &row) {
        // A flag column the table lacks is reported by its name.
        row << "" << "nosuchflag" << "labelname" << "has no column \"nosuchflag\"";
    });
    test::rowsForEachKind(QStringLiteral("hostile label-name column"), [](QTestData &row) {
        // A configured column name with ';' is refused outright, not looked up.
        row << "" << "flag" << "lbl; DROP TABLE x" << "column name \"lbl; DROP TABLE x\" is refused";
    });
    test::rowsForEachKind(QStringLiteral("no flag column set"), [](QTestData &row) {
        // An empty flag column leaves the binding incomplete.
        row << "" << "" << "labelname" << "incomplete: no flag column";
    });
}

void TestRuntimeBatch::missingNames()
{
    TAVRIN_EXTERNAL_DB(db);
    QFETCH(QString, table);
    QFETCH(QString, flag);
    QFETCH(QString, labelColumn);
    QFETCH(QString, error);
    const QString t = db.jobTable();
    db.insertJob(t, 1, "Box10", "P");
    PrintRecorder printer;
    RuntimeBatch batch({db.connectionString(), table.isEmpty() ? t : table, flag, labelColumn, "P", "C"});
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY(!report.ok());
    QVERIFY2(report.errorMessage().contains(error), qPrintable(report.errorMessage()));
    QVERIFY(printer.batches.isEmpty());
    // Whatever the fault, row 1 stays "P".
    QCOMPARE(db.flags(t), (Flags{{1, "P"}}));
}

// Names with blanks, signs and mixed case are found in the database's lists
// and quoted; configured names may differ from them by case. A configured
// name with a quote or a ';' is refused, even when the table has such a
// column; the database's own odd names (here a column Odd") are only quoted.
void TestRuntimeBatch::quotedIdentifiers()
{
    TAVRIN_EXTERNAL_DB(db);
    // Table name with a blank and a dash, so it must be quoted.
    const QString t = db.table(QStringLiteral("Print Jobs-x"));
    // Column names with a blank, '$', '#' and mixed case, and one named Odd" (the doubled quote
    // inside the quoted name).
    db.exec(QStringLiteral("CREATE TABLE %1 (\"Job Id\" INTEGER PRIMARY KEY, \"Label $Name x\" TEXT, "
                           "\"Flag#F\" TEXT, \"Odd\"\"\" TEXT)")
                .arg(ExternalDb::quoted(t)));
    // The fourth column Odd" holds Box10 too, so the later refusal is not for want of a match.
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (1, 'Box10', 'P', 'Box10'), (2, 'Box10', 'Q', 'Box10')")
                .arg(ExternalDb::quoted(t)));
    PrintRecorder printer;
    // Table name in upper case and flag column in lower case: both still resolve to the table's
    // own names.
    RuntimeBinding binding{db.connectionString(), t.toUpper(), QStringLiteral("flag#f"), QStringLiteral("Label $Name x"),
                           "P", "C"};
    RuntimeBatch batch(binding);
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    // Only row 1 has flag "P"; row 2 has "Q".
    QCOMPARE(report->completed.size(), 1);
    // describe names record 0 by its primary key, spelled as the database has it, "Job Id".
    QCOMPARE(batch.describe(report->records, 0), QStringLiteral("Job Id=1"));
    const QString flagOf1 = QStringLiteral("SELECT \"Flag#F\" FROM %1 WHERE \"Job Id\" = 1").arg(ExternalDb::quoted(t));
    QCOMPARE(db.scalar(flagOf1).toString(), QStringLiteral("C"));

    // All flags back to "P" so the refused run below would have had rows to take.
    db.exec(QStringLiteral("UPDATE %1 SET \"Flag#F\" = 'P'").arg(ExternalDb::quoted(t)));
    // A real column of the table, but a configured name with a quote is refused.
    binding.labelNameColumn = QStringLiteral("Odd\"");
    const Result<BatchReport> refused = RuntimeBatch(binding).run(QStringLiteral("Box10"), printer.step());
    QVERIFY(!refused.ok());
    QVERIFY2(refused.errorMessage().contains(QLatin1String("is refused")), qPrintable(refused.errorMessage()));
    // The refused run never printed: still one batch.
    QCOMPARE(printer.batches.size(), 1);
    // Row 1 keeps the "P" set above, so the refused run marked nothing.
    QCOMPARE(db.scalar(flagOf1).toString(), QStringLiteral("P"));
}

void TestRuntimeBatch::libraryListQualifiesTheTable()
{
    if (const QString reason = ExternalDb::skipReason(ExternalDb::Postgres); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ExternalDb db(ExternalDb::Postgres);
    const QString lib = db.schema(QStringLiteral("LIB"));
    const QString t = db.jobTable(); // public.<t>
    // A table with the same name in the LIB schema, holding row 10 for the same label.
    db.exec(QStringLiteral("CREATE TABLE %1.%2 (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)")
                .arg(ExternalDb::quoted(lib), ExternalDb::quoted(t)));
    db.exec(QStringLiteral("INSERT INTO %1.%2 VALUES (10, 'Box10', 'P', 'lib')").arg(ExternalDb::quoted(lib), ExternalDb::quoted(t)));
    db.insertJob(t, 1, "Box10", "P", "public");

    const auto libFlag = [&] {
        return db.scalar(QStringLiteral("SELECT flag FROM %1.%2 WHERE id = 10").arg(ExternalDb::quoted(lib), ExternalDb::quoted(t)))
            .toString();
    };
    // "Library List=" with nothing after it leaves the table unqualified.
    PrintRecorder printer;
    RuntimeBinding binding = jobBinding(db, t);
    // An empty library list leaves the table unqualified, so the public table's row 1 is used and
    // the LIB row stays "P".
    binding.connection += QStringLiteral(";Library List=");
    QVERIFY(RuntimeBatch(binding).run(QStringLiteral("Box10"), printer.step()).ok());
    QCOMPARE(printer.ids(0), QList<int>{1});
    QCOMPARE(libFlag(), QStringLiteral("P"));

    // Appended to the same string, the list now names the LIB schema, so row 10 is printed and
    // marked there.
    binding.connection += lib;
    RuntimeBatch batch(binding);
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    QCOMPARE(printer.ids(1), QList<int>{10});
    QCOMPARE(libFlag(), QStringLiteral("C"));
    // The resolved table name is the schema and the table joined by a dot.
    QCOMPARE(batch.table()->name, lib + QLatin1Char('.') + t);

    // Appended again, the list names the LIB schema name followed by "nosuchlib", a schema that
    // does not exist.
    binding.connection += QStringLiteral("nosuchlib");
    const Result<BatchReport> missing = RuntimeBatch(binding).run(QStringLiteral("Box10"), printer.step());
    QVERIFY(!missing.ok());
    QVERIFY2(missing.errorMessage().contains(QLatin1String("does not exist")), qPrintable(missing.errorMessage()));
}

// The server goes away while the labels print: the batch ends with an
// error and no record is marked; they are still due when it is back.
void TestRuntimeBatch::serverStoppedMidBatch()
{
    test::PrivatePostgres server;
    if (!server.start())
        QSKIP(qPrintable(QStringLiteral("a private PostgreSQL server cannot start: ") + server.error()));
    const QString conn = server.connectionString();
    const auto setup = [&](const QString &sql) { QVERIFY2(server.exec(sql), qPrintable(server.error())); };
    // id 3 is for another label and must stay "P" through the outage.
    setup(QStringLiteral("CREATE TABLE jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT)"));
    setup(QStringLiteral("INSERT INTO jobs VALUES (1, 'Box10', 'P'), (2, 'Box10', 'P'), (3, 'Box11', 'P')"));

    // What was printed but could not be marked is kept in the journal file,
    // which outlives the batch (and the station).
    QTemporaryDir journalDir;
    const QString journalFile = journalDir.filePath(QStringLiteral("printed-journal.json"));
    PrintRecorder printer;
    // The server stops inside the print step, after printing and before marking.
    printer.during = [&] { QVERIFY(server.stop()); };
    RuntimeBinding binding{conn, QStringLiteral("jobs"), QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"};
    {
        PrintedJournal journal(journalFile);
        const Result<BatchReport> report = RuntimeBatch(binding, &journal).run(QStringLiteral("Box10"), printer.step());
        QVERIFY(!report.ok());
        QVERIFY(report.error().transient);
        QVERIFY2(report.errorMessage().contains(QLatin1String("none was marked")), qPrintable(report.errorMessage()));
        QCOMPARE(printer.batches.size(), 1);
    }
    QVERIFY(QFile::exists(journalFile));
    // Neither the group nor the other read bit may be set on the journal file.
    QCOMPARE(QFile::permissions(journalFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // While it is down a check fails at once, and it may go away: transient.
    printer.during = nullptr;
    // A new PrintedJournal reads the records back from the file.
    PrintedJournal journal(journalFile);
    const Result<BatchReport> down = RuntimeBatch(binding, &journal).run(QStringLiteral("Box10"), printer.step());
    // With the server down the run fails as transient and never prints.
    QVERIFY(!down.ok() && down.error().transient);
    QCOMPARE(printer.batches.size(), 1);

    // Back up: the printed records are marked from the journal, not printed again.
    QVERIFY2(server.start(), qPrintable(server.error()));
    // Before the retry every row is still "P": nothing was marked during the outage.
    QCOMPARE(server.query(QStringLiteral("SELECT string_agg(id || flag, ',' ORDER BY id) FROM jobs")),
             QStringLiteral("1P,2P,3P"));
    // The retry marks 1 and 2 from the journal without calling the step; row 3 keeps "P", and the
    // emptied journal leaves no file.
    const Result<BatchReport> retry = RuntimeBatch(binding, &journal).run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(retry.ok(), qPrintable(retry.errorMessage()));
    QCOMPARE(printer.batches.size(), 1);
    QCOMPARE(server.query(QStringLiteral("SELECT string_agg(id || flag, ',' ORDER BY id) FROM jobs")),
             QStringLiteral("1C,2C,3P"));
    QVERIFY(!QFile::exists(journalFile));
}

// A server that freezes (its host still acknowledging TCP) while a batch
// marks its records does not hold the station for ever: the call is cut off
// after the answer limit, the batch fails as transient with the printed
// records in the journal, and once the server runs again they are marked
// without being printed again.
void TestRuntimeBatch::frozenServerIsCutOffAndWaitedOut()
{
    test::PrivatePostgres server;
    if (!server.start())
        QSKIP(qPrintable(QStringLiteral("a private PostgreSQL server cannot start: ") + server.error()));
    QVERIFY(server.exec(QStringLiteral("CREATE TABLE jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT)")));
    QVERIFY(server.exec(QStringLiteral("INSERT INTO jobs VALUES (1, 'Box10', 'P'), (2, 'Box10', 'P')")));
    // A 2 s connect timeout on top of the answer limit below.
    const QString conn = server.connectionString() + QStringLiteral(";Connect Timeout=2");
    RuntimeBinding binding{conn, QStringLiteral("jobs"), QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"};
    QTemporaryDir journalDir;
    PrintedJournal journal(journalDir.filePath(QStringLiteral("printed-journal.json")));
    RuntimeBatch batch(binding, &journal);
    // A call with no answer within 2 s is cut off.
    batch.setAnswerLimit(std::chrono::seconds(2));

    PrintRecorder printer;
    bool frozen = false;
    // The server freezes inside the print step, so the marking that follows meets a server that
    // does not answer.
    printer.during = [&] { frozen = server.freeze(); };
    QElapsedTimer clock;
    clock.start();
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    const qint64 waited = clock.elapsed();
    // Thawed right after timing and before any check, so a failing check does not leave the server
    // frozen.
    const bool thawed = server.thaw();
    QVERIFY(frozen && thawed);
    QVERIFY(!report.ok());
    QVERIFY(report.error().transient);
    // Cut off near the limit, not after the server's own 30 s statement timeout.
    QVERIFY2(waited < 15000, qPrintable(QString::number(waited)));
    QCOMPARE(printer.batches.size(), 1);

    // The same batch object retries: the journaled records are marked, and the step is not called
    // again.
    const Result<BatchReport> retry = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(retry.ok(), qPrintable(retry.errorMessage()));
    QCOMPARE(printer.batches.size(), 1);
    QCOMPARE(server.query(QStringLiteral("SELECT string_agg(id || flag, ',' ORDER BY id) FROM jobs")), QStringLiteral("1C,2C"));
}

// The connection is kept between fetches; a server restarted in between
// costs one new connection, not an error.
void TestRuntimeBatch::keptConnectionSurvivesARestart()
{
    test::PrivatePostgres server;
    if (!server.start())
        QSKIP(qPrintable(QStringLiteral("a private PostgreSQL server cannot start: ") + server.error()));
    QVERIFY(server.exec(QStringLiteral("CREATE TABLE jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT)")));
    RuntimeBatch batch({server.connectionString(), QStringLiteral("jobs"), QStringLiteral("flag"), QStringLiteral("labelname"),
                        "P", "C"});
    PrintRecorder printer;
    // The first run on the empty table succeeds and opens the connection that the second run
    // reuses.
    QVERIFY(batch.run(QStringLiteral("Box10"), printer.step()).ok());
    // The table's SQL name as resolved on the first connection, compared after the restart.
    const QString first = batch.table()->sqlName;
    QVERIFY(server.stop());
    QVERIFY2(server.start(), qPrintable(server.error()));
    QVERIFY(server.exec(QStringLiteral("INSERT INTO jobs VALUES (1, 'Box10', 'P')")));
    const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
    QVERIFY2(report.ok(), qPrintable(report.errorMessage()));
    QCOMPARE(printer.ids(), QList<int>{1});
    // The reconnected batch resolves the table to the same name.
    QCOMPARE(batch.table()->sqlName, first);
    QCOMPARE(server.query(QStringLiteral("SELECT flag FROM jobs WHERE id = 1")), QStringLiteral("C"));
}

// The journal's disk is full while batches print: printing and marking go
// on, the failing journal write is logged once for the whole outage, and
// once more when the journal can be written again.
void TestRuntimeBatch::fullDiskUnderTheJournalIsLoggedOncePerOutage()
{
    test::SmallDisk disk(QStringLiteral("64k"));
    if (!disk.mounted())
        QSKIP("a small tmpfs cannot be mounted here (needs root)");
    ExternalDb db(ExternalDb::SQLite);
    const QString t = db.jobTable();
    PrintedJournal journal(disk.filePath(QStringLiteral("printed-journal.json")));
    RuntimeBatch batch(jobBinding(db, t), &journal);
    PrintRecorder printer;
    // Inserts one due row and runs once; true only if the run succeeded and marked exactly that
    // row.
    const auto printOne = [&](int id) {
        db.insertJob(t, id, "Box10", "P");
        const Result<BatchReport> report = batch.run(QStringLiteral("Box10"), printer.step());
        return report.ok() && report->completed.size() == 1;
    };

    // From here the journal cannot be written, yet each run must still print and mark.
    disk.fill(QStringLiteral("filler"));
    test::StderrCapture full;
    for (int id = 1; id <= 3; ++id)
        QVERIFY(printOne(id));
    const QString fullLog = full.finish();
    // Three runs with a failing journal give one message, not one per run.
    QCOMPARE(int(fullLog.count(QLatin1String("Cannot write the print journal"))), 1);
    QVERIFY2(fullLog.contains(QLatin1String("logged once until the journal can be written again")), qPrintable(fullLog));

    QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
    test::StderrCapture freed;
    for (int id = 4; id <= 5; ++id)
        QVERIFY(printOne(id));
    const QString freedLog = freed.finish();
    // Recovery is logged once over the two runs after the filler is removed, and no write failure
    // is logged again.
    QCOMPARE(int(freedLog.count(QLatin1String("the print journal can be written again"))), 1);
    QVERIFY2(!freedLog.contains(QLatin1String("Cannot write")), qPrintable(freedLog));
    // All five rows are marked despite the journal failing for the first three.
    QCOMPARE(db.flags(t), (Flags{{1, "C"}, {2, "C"}, {3, "C"}, {4, "C"}, {5, "C"}}));
    // Each of the five runs printed exactly once.
    QCOMPARE(printer.batches.size(), 5);
}

QTEST_GUILESS_MAIN(TestRuntimeBatch)
#include "tst_runtimebatch.moc"
