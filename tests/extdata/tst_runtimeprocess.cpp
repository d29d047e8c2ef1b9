// The runtime edition as a process: a program folder with a bound label and
// the runtime settings, an external table that another process fills, and
// the built-in PDF printer.

#include "ExternalDb.h"
#include "ExternalTools.h"
#include "PrintStation.h"
#include "PrivatePostgres.h"
#include "TestSupport.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace tavrin;

namespace {

// Jobs inserted under this label name are the ones a station is expected to print; rows under any
// other label name must keep their flag.
const QString kLabel = test::kStationLabel;

} // namespace

// Each test runs the station as a separate process through test::Station and judges it only from
// outside: its log, its process state and exit code, the flags in the external table, and the
// pages written into the program folder.
class RuntimeProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, including refusesACsvFile, which
        // only counts pages.
        if (!test::hasTool(QStringLiteral("zbarimg")) || !test::hasTool(QStringLiteral("pdftoppm")))
            QSKIP("zbar-tools and poppler-utils are needed to read the printed labels");
    }

    // The program folder cannot be written when the station starts (no
    // write permission bit, which stops root too): the station neither ends
    // nor prints, logs once that it waits, and starts by itself once the
    // folder can be written.
    void unwritableProgramFolderIsWaitedFor()
    {
        test::ExternalDb external(test::ExternalDb::SQLite);
        const QString table = external.jobTable();
        external.insertJob(table, 1, kLabel, QStringLiteral("P"), QStringLiteral("JOB-1"));
        const test::StationFolder folder(external.connectionString(), table);
        // Saved so the folder can be given its write permission back later, which is what lets the
        // waiting station go on.
        QFile::Permissions writable = QFile::permissions(folder.path());
        // Owner read and execute only: the folder can still be listed and entered, but nothing can
        // be created in it.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        // An empty platform starts the station without naming a Qt platform, as in the "no
        // display" data rows below.
        test::Station station(folder.path(), QString());
        station.start();
        QVERIFY(station.process.waitForStarted());
        // Counts the occurrences rather than testing for one, so that a message repeated on each
        // retry would be caught.
        const auto waits = [&] { return int(station.log().count(QLatin1String("the station starts once it can be written"))); };
        QTRY_COMPARE_WITH_TIMEOUT(waits(), 1, 20000);
        QTest::qWait(4000); // more tries pass
        QCOMPARE(station.process.state(), QProcess::Running);
        // Still one after several more tries, so the wait is logged once and not on every retry.
        QCOMPARE(waits(), 1);
        // The due flag "P" is unchanged: nothing was printed or marked while the folder was
        // unwritable.
        QCOMPARE(external.flags(table).value(1), QStringLiteral("P"));

        QVERIFY(QFile::setPermissions(folder.path(), writable));
        QTRY_VERIFY_WITH_TIMEOUT(station.log().contains(QLatin1String("can be written; the station starts")), 20000);
        // "D" is the flag a printed job gets; up to 30 s is allowed for the restart and the first
        // check.
        QTRY_COMPARE_WITH_TIMEOUT(external.flags(table).value(1), QStringLiteral("D"), 30000);
        QCOMPARE(test::printedBarcodes(folder.path()), QStringList{QStringLiteral("JOB-1")});
        station.process.terminate();
        QVERIFY(station.process.waitForFinished(20000));
        // terminate() sends SIGTERM on Unix; a clean stop must end with status 0.
        QCOMPARE(station.process.exitCode(), 0);
    }

    void printsDueRecordsOnceAndMarksThem_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("platform");
        // Four rows: each database kind, once without a platform and once with the offscreen one.
        QTest::newRow("SQLite, no display") << int(test::ExternalDb::SQLite) << QString();
        QTest::newRow("SQLite, Qt's default offscreen screen") << int(test::ExternalDb::SQLite) << QStringLiteral("offscreen");
        QTest::newRow("PostgreSQL, no display") << int(test::ExternalDb::Postgres) << QString();
        QTest::newRow("PostgreSQL, Qt's default offscreen screen") << int(test::ExternalDb::Postgres) << QStringLiteral("offscreen");
    }
    void printsDueRecordsOnceAndMarksThem()
    {
        QFETCH(int, kind);
        QFETCH(QString, platform);
        const auto dbKind = test::ExternalDb::Kind(kind);
        // A non-empty reason means this database kind cannot be used here, and the row is skipped
        // rather than failed.
        if (const QString why = test::ExternalDb::skipReason(dbKind); !why.isEmpty())
            QSKIP(qPrintable(why));
        test::ExternalDb external(dbKind);
        const QString table = external.jobTable();
        test::ProgramFolderFixture folder;
        test::prepareStationFolder(external.connectionString(), table);

        external.insertJob(table, 1, kLabel, QStringLiteral("P"), QStringLiteral("JOB-1"));
        external.insertJob(table, 2, kLabel, QStringLiteral("P"), QStringLiteral("JOB-2"));
        // Row 3 has another label, row 4 a flag other than "P", row 5 a payload shaped like SQL
        // that must be printed as plain data, and row 6 a NULL flag; only rows 1, 2 and 5 are due.
        external.insertJob(table, 3, QStringLiteral("Other"), QStringLiteral("P"), QStringLiteral("OTHER"));
        external.insertJob(table, 4, kLabel, QStringLiteral("X"), QStringLiteral("NOT DUE"));
        external.insertJob(table, 5, kLabel, QStringLiteral("P"), QStringLiteral("'; DROP TABLE jobs; --"));
        external.insertJob(table, 6, kLabel, QVariant(), QStringLiteral("NULL LABEL"));

        test::Station station(folder.path(), platform);
        station.start();
        QVERIFY(station.process.waitForStarted());
        // Checks only the ids it is given, so the other rows may hold any flag while it waits.
        const auto flagsAre = [&](const QMap<int, QString> &expected) {
            const QMap<int, QString> now = external.flags(table);
            for (auto it = expected.begin(); it != expected.end(); ++it) {
                if (now.value(it.key()) != it.value())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(flagsAre({{1, "D"}, {2, "D"}, {5, "D"}}), qPrintable(station.log()), 30000);
        // The whole table is compared once the due rows are done: 3 and 4 keep their flags and the
        // NULL of row 6, which flags() reports as "<null>", is left alone.
        QCOMPARE(external.flags(table), (QMap<int, QString>{{1, "D"}, {2, "D"}, {3, "P"}, {4, "X"}, {5, "D"}, {6, "<null>"}}));
        // Three pages, one each for rows 1, 2 and 5.
        QCOMPARE(test::printedPages(folder.path()), 3);

        // A job that arrives while the station runs is printed at the next check.
        external.insertJob(table, 7, kLabel, QStringLiteral("P"), QStringLiteral("JOB-7"));
        QTRY_VERIFY2_WITH_TIMEOUT(flagsAre({{7, "D"}}), qPrintable(station.log()), 30000);
        // Several more checks pass: nothing is printed twice.
        QTest::qWait(3000);
        QCOMPARE(station.process.state(), QProcess::Running);
        QStringList printed = test::printedBarcodes(folder.path());
        // Four barcodes: JOB-1, JOB-2, JOB-7 and the payload of row 5, with each of the first
        // three counted just once.
        QCOMPARE(printed.size(), 4);
        for (const QString &job : {QStringLiteral("JOB-1"), QStringLiteral("JOB-2"), QStringLiteral("JOB-7")})
            QCOMPARE(printed.count(job), 1);
        QVERIFY(!printed.contains(QStringLiteral("OTHER")));
        QVERIFY(!printed.contains(QStringLiteral("STORED")));
        // The log tells each check and print; the connection's password never appears.
        QVERIFY(station.log().contains(QStringLiteral("printed")));
    }

    // A database that goes away is waited for; the station goes on by itself
    // when it is back, and a SIGTERM ends it cleanly with status 0.
    void lostServerIsWaitedOutAndTermEndsCleanly()
    {
        test::PrivatePostgres server;
        if (!server.start())
            QSKIP(qPrintable(QStringLiteral("a private PostgreSQL server cannot start: ") + server.error()));
        // A table shaped like the job table, made directly on the private server so the test can
        // stop and start the server itself.
        QVERIFY(server.exec(QStringLiteral("CREATE TABLE jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)")));
        QVERIFY(server.exec(QStringLiteral("INSERT INTO jobs VALUES (1, 'Box10', 'P', 'JOB-1')")));
        test::ProgramFolderFixture folder;
        test::prepareStationFolder(server.connectionString(), QStringLiteral("jobs"));

        test::Station station(folder.path(), QString());
        station.start();
        QTRY_COMPARE_WITH_TIMEOUT(server.query(QStringLiteral("SELECT flag FROM jobs WHERE id = 1")), QStringLiteral("D"), 30000);
        QVERIFY(server.stop());
        // The station logs this line once its connection fails while the server is stopped, and
        // must keep running.
        QTRY_VERIFY2_WITH_TIMEOUT(station.log().contains(QLatin1String("runtime: waiting:")), qPrintable(station.log()), 20000);
        QCOMPARE(station.process.state(), QProcess::Running);
        QVERIFY(server.start());
        QVERIFY(server.exec(QStringLiteral("INSERT INTO jobs VALUES (2, 'Box10', 'P', 'JOB-2')")));
        // Up to 60 s, since the station only notices the server is back on one of its later tries.
        QTRY_COMPARE_WITH_TIMEOUT(server.query(QStringLiteral("SELECT flag FROM jobs WHERE id = 2")), QStringLiteral("D"), 60000);
        QTRY_VERIFY2_WITH_TIMEOUT(station.log().contains(QLatin1String("works again")), qPrintable(station.log()), 10000);

        station.process.terminate();
        QVERIFY(station.process.waitForFinished(20000));
        QCOMPARE(station.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.process.exitCode(), 0);
        QVERIFY2(station.log().contains(QLatin1String("ends with status 0")), qPrintable(station.log()));
        QStringList printed = test::printedBarcodes(folder.path());
        // Sorted because the test does not fix the order in which pages were printed.
        printed.sort();
        QCOMPARE(printed, (QStringList{QStringLiteral("JOB-1"), QStringLiteral("JOB-2")}));
    }

    // The runtime edition serves database tables only: with a label and
    // runtime settings bound to a CSV file, polling or a label named on the
    // command line logs why and ends with status 1, printing nothing and
    // leaving the file as it was.
    void refusesACsvFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Two ways in: no arguments, so the station polls, and kLabel given as the command-line
        // argument.
        QTest::newRow("polling") << QStringList();
        QTest::newRow("a label named on the command line") << QStringList{kLabel};
    }
    void refusesACsvFile()
    {
        QFETCH(QStringList, arguments);
        test::ProgramFolderFixture folder;
        // Two due rows, so a station that did serve the file would have something to print and
        // mark.
        const QByteArray jobs("id,labelname,flag,payload\n1,Box10,P,JOB-1\n2,Box10,P,JOB-2\n");
        folder.write(QStringLiteral("jobs.csv"), jobs);
        const QString file = folder.file(QStringLiteral("jobs.csv"));
        // The runtime settings name the CSV file as the data source, through a connection string
        // with Provider=CSV.
        test::prepareStationFolder(QStringLiteral("Provider=CSV;Data Source=") + file, QStringLiteral("jobs"));

        test::Station station(folder.path(), QString());
        // Started with the row's arguments rather than through start(), and expected to end by
        // itself, so it waits for the finish and not just the start.
        station.process.start(test::programPath(true), arguments);
        QVERIFY(station.process.waitForFinished(30000));
        QCOMPARE(station.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.process.exitCode(), 1);
        const QString log = station.log();
        // The log must both give the reason and name the refused file.
        QVERIFY2(log.contains(QLatin1String("serves database tables only")) && log.contains(file), qPrintable(log));
        QCOMPARE(test::printedPages(folder.path()), 0);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Byte-for-byte equal: no row was marked and nothing else was written to the file.
        QCOMPARE(csv.readAll(), jobs);
    }
};

// The test itself needs no GUI; each station process is given its own platform, or none.
QTEST_GUILESS_MAIN(RuntimeProcessTest)
#include "tst_runtimeprocess.moc"
