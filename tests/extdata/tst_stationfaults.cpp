// A print station (the Tavrin_rt process) printing to CUPS queues of a
// scheduler of the test's own, behind a slow printer (0.3 s a page): a
// record is marked completed only once its label reached the queue the label
// names, and a stop signal never marks what CUPS has not confirmed. A
// station killed while CUPS holds its job, or a scheduler killed while it
// prints, never makes a label come out twice.

#include "ExternalDb.h"
#include "ExternalTools.h"
#include "PrintStation.h"
#include "PrivateCups.h"

#include <QDir>
#include <QtTest>
#include <memory>

using namespace tavrin;
using test::ExternalDb;

namespace {

using Flags = QMap<int, QString>;

QString payload(int id) { return QStringLiteral("Q%1").arg(id, 3, 10, QLatin1Char('0')); }

// The payloads of the records that hold the given flag.
QStringList payloadsWithFlag(const Flags &flags, const QString &flag)
{
    QStringList out;
    for (auto it = flags.begin(); it != flags.end(); ++it) {
        if (it.value() == flag)
            out << payload(it.key());
    }
    return out;
}

// The barcode of every page the scheduler's printer has made, sorted.
QStringList printedBarcodes(const QStringList &files)
{
    QStringList values;
    for (const QString &pdf : files) {
        for (const QImage &page : test::rasterisePdf(pdf, 150))
            values << test::decodeBarcodes(page).value(0, QStringLiteral("<none>"));
    }
    values.sort();
    return values;
}

int outputFiles(const QString &programFolder)
{
    return int(QDir(programFolder + QStringLiteral("/Output")).entryList(QDir::Files).size());
}

// How often each value was printed.
QMap<QString, int> copiesOf(const QStringList &printed)
{
    QMap<QString, int> copies;
    for (const QString &value : printed)
        ++copies[value];
    return copies;
}

// Each of the records 1..count once.
QMap<QString, int> eachOnce(int count)
{
    QMap<QString, int> copies;
    for (int id = 1; id <= count; ++id)
        copies.insert(payload(id), 1);
    return copies;
}

// What the scheduler does to a job after the station that made it was killed.
enum class Meanwhile { Nothing, QueueStopped, JobHeld };

} // namespace

class StationFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!test::hasTool(QStringLiteral("zbarimg")) || !test::hasTool(QStringLiteral("pdftoppm")))
            QSKIP("zbar-tools and poppler-utils are needed to read the printed labels");
        if (!m_cups.start())
            QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.error()));
        // The stations started from here find this scheduler, not the machine's.
        qputenv("CUPS_SERVER", QFile::encodeName(m_cups.socketPath()));
    }

    // The label names a queue that does not exist: the station neither
    // prints elsewhere (its own printer is the built-in PDF printer) nor
    // marks anything; it says so once and tries again until the queue is
    // there. A queue deleted while the station runs is the same.
    void missingQueueLeavesRecordsDue()
    {
        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        for (int id = 1; id <= 3; ++id)
            db.insertJob(t, id, "Box10", "P", payload(id));
        const test::StationFolder folder(db.connectionString(), t, QStringLiteral("lab1"));
        test::Station station(folder.path(), QString());
        station.start();
        QVERIFY(station.process.waitForStarted());
        const auto waitingLines = [&] { return int(station.log().count(QLatin1String("\"lab1\" is not installed"))); };

        QTRY_COMPARE_WITH_TIMEOUT(waitingLines(), 1, 20000);
        QTest::qWait(3500); // more tries pass
        QCOMPARE(station.process.state(), QProcess::Running);
        QCOMPARE(db.flags(t), (Flags{{1, "P"}, {2, "P"}, {3, "P"}}));
        QCOMPARE(outputFiles(folder.path()), 0);
        QCOMPARE(waitingLines(), 1);

        QVERIFY2(m_cups.addQueue(QStringLiteral("lab1")), qPrintable(m_cups.error()));
        QTRY_COMPARE_WITH_TIMEOUT(db.flags(t), (Flags{{1, "D"}, {2, "D"}, {3, "D"}}), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.printedFiles().size(), 1, 20000);
        QCOMPARE(printedBarcodes(m_cups.printedFiles()), (QStringList{payload(1), payload(2), payload(3)}));

        QVERIFY2(m_cups.removeQueue(QStringLiteral("lab1")), qPrintable(m_cups.error()));
        db.insertJob(t, 4, "Box10", "P", payload(4));
        QTRY_COMPARE_WITH_TIMEOUT(waitingLines(), 2, 20000);
        QTest::qWait(3500);
        QCOMPARE(db.flags(t).value(4), QStringLiteral("P"));
        QCOMPARE(m_cups.printedFiles().size(), 1);
        QCOMPARE(outputFiles(folder.path()), 0);
        QCOMPARE(waitingLines(), 2);

        station.process.terminate();
        QVERIFY(station.process.waitForFinished(20000));
        QCOMPARE(station.process.exitCode(), 0);
    }

    // With PrintConfirmation=completed a SIGTERM arrives while the station
    // waits for CUPS to print a batch of 20 labels (6 s): the station ends
    // only after CUPS has completed the job, and when it has ended every
    // record it marked has been printed, once.
    void stopSignalWhileWaitingForCupsMarksOnlyWhatPrinted()
    {
        QVERIFY2(m_cups.addQueue(QStringLiteral("lab2")), qPrintable(m_cups.error()));
        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        for (int id = 1; id <= 20; ++id)
            db.insertJob(t, id, "Box10", "P", payload(id));
        const test::StationFolder folder(db.connectionString(), t, QStringLiteral("lab2"),
                                         {{QStringLiteral("PrintConfirmation"), QStringLiteral("completed")}});
        const int before = int(m_cups.printedFiles().size());
        test::Station station(folder.path(), QString());
        station.start();
        QVERIFY(station.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_cups.tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("lab2")})
                                     .contains(QLatin1String("lab2-")),
                                 30000);
        QTest::qWait(1000);
        station.process.terminate();
        QVERIFY(station.process.waitForFinished(60000));
        QCOMPARE(station.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.process.exitCode(), 0);

        // What the scheduler has printed when the station is gone, and
        // nothing more afterwards.
        const QStringList printedFiles = m_cups.printedFiles().mid(before);
        const QStringList printed = printedBarcodes(printedFiles);
        QCOMPARE(payloadsWithFlag(db.flags(t), QStringLiteral("D")), printed);
        QCOMPARE(printed.size(), 20);
        QVERIFY2(station.log().contains(QLatin1String("once the batch in hand is over")), qPrintable(station.log()));
        QTest::qWait(1500);
        QCOMPARE(m_cups.printedFiles().size(), before + printedFiles.size());
    }

    // With PrintConfirmation=completed the station is killed (SIGKILL) while
    // CUPS prints its batch, and started again while CUPS still holds the
    // job: printing, on a queue stopped meanwhile (cupsdisable), or held
    // (lp -H hold). The station asks CUPS about the job it noted and never
    // makes a second one for those records, however long CUPS keeps the
    // job; once the job completes, its records are marked.
    void killedStationFollowsItsJobAfterRestart_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::newRow("printing") << Meanwhile::Nothing;
        QTest::newRow("queue stopped") << Meanwhile::QueueStopped;
        QTest::newRow("job held") << Meanwhile::JobHeld;
    }

    void killedStationFollowsItsJobAfterRestart()
    {
        QFETCH(Meanwhile, meanwhile);
        const QString queue = QStringLiteral("kill%1").arg(int(meanwhile));
        QVERIFY2(m_cups.addQueue(queue), qPrintable(m_cups.error()));
        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        constexpr int kRecords = 20;
        for (int id = 1; id <= kRecords; ++id)
            db.insertJob(t, id, "Box10", "P", payload(id));
        const test::StationFolder folder(db.connectionString(), t, queue,
                                         {{QStringLiteral("PrintConfirmation"), QStringLiteral("completed")}});
        const int before = int(m_cups.printedFiles().size());
        auto station = std::make_unique<test::Station>(folder.path(), QString());
        station->start();
        QVERIFY(station->process.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(jobsOf(queue).size(), 1, 30000);
        QTest::qWait(1000); // a few pages printed
        station->kill();
        const QString job = jobsOf(queue).value(0);
        if (meanwhile != Meanwhile::Nothing)
            QVERIFY(cupsTool(QStringLiteral("cupsdisable"), {queue}));
        if (meanwhile == Meanwhile::JobHeld) {
            QVERIFY(cupsTool(QStringLiteral("lp"), {QStringLiteral("-i"), job, QStringLiteral("-H"), QStringLiteral("hold")}));
            QVERIFY(cupsTool(QStringLiteral("cupsenable"), {queue}));
        }

        station = std::make_unique<test::Station>(folder.path(), QString());
        station->start();
        QVERIFY(station->process.waitForStarted());
        if (meanwhile != Meanwhile::Nothing) {
            QTRY_VERIFY_WITH_TIMEOUT(station->log().contains(QLatin1String("is still at the print server")), 20000);
            QTest::qWait(4000); // several more tries
            QCOMPARE(station->process.state(), QProcess::Running);
            QCOMPARE(payloadsWithFlag(db.flags(t), QStringLiteral("D")), QStringList());
            QCOMPARE(jobsOf(queue), QStringList{job});
            QCOMPARE(int(station->log().count(QLatin1String("is still at the print server"))), 1);
            if (meanwhile == Meanwhile::QueueStopped)
                QVERIFY(cupsTool(QStringLiteral("cupsenable"), {queue}));
            else
                QVERIFY(cupsTool(QStringLiteral("lp"), {QStringLiteral("-i"), job, QStringLiteral("-H"), QStringLiteral("resume")}));
        }
        QTRY_COMPARE_WITH_TIMEOUT(payloadsWithFlag(db.flags(t), QStringLiteral("D")).size(), kRecords, 60000);
        QCOMPARE(jobsOf(queue), QStringList{job});
        QTRY_VERIFY2_WITH_TIMEOUT(station->log().contains(QLatin1String("count as printed and are marked")), qPrintable(station->log()), 5000);
        QCOMPARE(copiesOf(printedBarcodes(m_cups.printedFiles().mid(before))), eachOnce(kRecords));
        station->process.terminate();
        QVERIFY(station->process.waitForFinished(20000));
        QCOMPARE(station->process.exitCode(), 0);
    }

    // The scheduler is killed (SIGKILL) while it prints a batch and started
    // again, in both confirmation modes; it forgets the job it had not yet
    // written down. No label comes out twice and every record ends marked.
    // With "completed" none is lost either: the station prints the records
    // of the lost job again. With "accepted" the records were marked when
    // the scheduler took the job, and what it lost stays lost.
    void schedulerKilledMidBatch_data()
    {
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("noneLost");
        QTest::newRow("accepted") << QStringLiteral("accepted") << false;
        QTest::newRow("completed") << QStringLiteral("completed") << true;
    }

    void schedulerKilledMidBatch()
    {
        QFETCH(QString, confirmation);
        QFETCH(bool, noneLost);
        const QString queue = QStringLiteral("restart-") + confirmation;
        QVERIFY2(m_cups.addQueue(queue), qPrintable(m_cups.error()));
        // Restarted in order, the scheduler has written the new queue down.
        QVERIFY(m_cups.stop());
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        ExternalDb db(ExternalDb::SQLite);
        const QString t = db.jobTable();
        constexpr int kRecords = 20;
        for (int id = 1; id <= kRecords; ++id)
            db.insertJob(t, id, "Box10", "P", payload(id));
        const test::StationFolder folder(db.connectionString(), t, queue, {{QStringLiteral("PrintConfirmation"), confirmation}});
        const int before = int(m_cups.printedFiles().size());
        test::Station station(folder.path(), QString());
        station.start();
        QVERIFY(station.process.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(jobsOf(queue).size(), 1, 30000);
        QTest::qWait(2000); // some pages printed, the job saved by the scheduler
        m_cups.kill();
        QTest::qWait(2000);
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));

        QTRY_COMPARE_WITH_TIMEOUT(payloadsWithFlag(db.flags(t), QStringLiteral("D")).size(), kRecords, 90000);
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed(), QString(), 60000);
        const QMap<QString, int> copies = copiesOf(printedBarcodes(m_cups.printedFiles().mid(before)));
        if (noneLost)
            QCOMPARE(copies, eachOnce(kRecords));
        for (auto it = copies.begin(); it != copies.end(); ++it)
            QVERIFY2(it.value() == 1 && eachOnce(kRecords).contains(it.key()), qPrintable(it.key()));
        QCOMPARE(station.process.state(), QProcess::Running);
        station.process.terminate();
        QVERIFY(station.process.waitForFinished(20000));
        QCOMPARE(station.process.exitCode(), 0);
    }

private:
    // The ids ("QUEUE-N") of every job the scheduler knows on a queue, whatever its state.
    QStringList jobsOf(const QString &queue) const
    {
        QStringList ids;
        for (const QString &line : m_cups.tool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ids << line.section(QLatin1Char(' '), 0, 0);
        ids.sort();
        return ids;
    }

    bool cupsTool(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, QStringList{QStringLiteral("-h"), m_cups.socketPath()} + args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    test::PrivateCups m_cups;
};

QTEST_MAIN(StationFaultsTest)
#include "tst_stationfaults.moc"
