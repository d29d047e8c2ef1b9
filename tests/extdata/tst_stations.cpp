// Several print stations on one PostgreSQL job table while another process
// keeps adding jobs: each job is printed once, none is lost when a station
// is killed in the middle of its work or when the server is away for a while.

#include "PrintStation.h"
#include "PrivatePostgres.h"
#include "ExternalTools.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace tavrin;

namespace {

constexpr int kStations = 3;
constexpr int kJobs = 1000;

QString payload(int job) { return QStringLiteral("J%1").arg(job, 4, 10, QLatin1Char('0')); }

} // namespace

class StationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!test::hasTool(QStringLiteral("zbarimg")) || !test::hasTool(QStringLiteral("pdftoppm")))
            QSKIP("zbar-tools and poppler-utils are needed to read the printed labels");
    }

    void eachJobPrintedOnceAcrossStationsKillAndOutage()
    {
        test::PrivatePostgres server;
        if (!server.start())
            QSKIP(qPrintable(QStringLiteral("a private PostgreSQL server cannot start: ") + server.error()));
        QVERIFY(server.exec(QStringLiteral("CREATE TABLE jobs (id SERIAL PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)")));

        std::vector<std::unique_ptr<test::StationFolder>> folders;
        std::vector<std::unique_ptr<test::Station>> stations;
        for (int i = 0; i < kStations; ++i) {
            folders.push_back(std::make_unique<test::StationFolder>(server.connectionString(), QStringLiteral("jobs")));
            stations.push_back(std::make_unique<test::Station>(folders.back()->path(), QString()));
            stations.back()->start();
            QVERIFY(stations.back()->process.waitForStarted());
        }
        const auto completed = [&] { return server.query(QStringLiteral("SELECT count(*) FROM jobs WHERE flag = 'D'")).toInt(); };
        const auto insert = [&](int from, int to) {
            return server.exec(QStringLiteral("INSERT INTO jobs (labelname, flag, payload) "
                                              "SELECT 'Box10', 'P', 'J' || lpad(g::text, 4, '0') FROM generate_series(%1, %2) g")
                                   .arg(from)
                                   .arg(to));
        };

        // Jobs arrive in small groups while the stations work.
        int inserted = 0;
        const auto insertUpTo = [&](int last) {
            while (inserted < last) {
                const int to = std::min(inserted + 25, last);
                QVERIFY2(insert(inserted + 1, to), qPrintable(server.error()));
                inserted = to;
                QTest::qWait(40);
            }
        };
        insertUpTo(400);

        // The first station dies while jobs are due and is started again, as
        // its service would be.
        QTRY_VERIFY_WITH_TIMEOUT(completed() > 100, 60000);
        stations[0]->kill();
        insertUpTo(700);
        stations[0] = std::make_unique<test::Station>(folders[0]->path(), QString());
        stations[0]->start();

        // The server goes away for ten seconds with jobs due; the stations wait.
        QVERIFY(server.stop());
        QTest::qWait(10000);
        for (const auto &station : stations)
            QCOMPARE(station->process.state(), QProcess::Running);
        QVERIFY(server.start());
        insertUpTo(kJobs);

        QTRY_COMPARE_WITH_TIMEOUT(completed(), kJobs, 180000);
        QTest::qWait(2500); // more checks pass: nothing more is printed
        for (const auto &station : stations) {
            station->process.terminate();
            QVERIFY(station->process.waitForFinished(20000));
            QCOMPARE(station->process.exitCode(), 0);
        }

        QMap<QString, int> copies;
        QMap<QString, int> inKilledStation;
        int pages = 0;
        for (int i = 0; i < kStations; ++i) {
            const QStringList printed = test::printedBarcodes(folders[i]->path(), 150);
            qInfo("station %d printed %d pages", i + 1, int(printed.size()));
            pages += int(printed.size());
            for (const QString &value : printed) {
                ++copies[value];
                if (i == 0)
                    ++inKilledStation[value];
            }
            QVERIFY2(QDir(folders[i]->path() + QStringLiteral("/Output")).entryList({QStringLiteral("*.part")}).isEmpty(),
                     "a killed print left an unfinished file behind");
        }
        QVERIFY2(!copies.contains(QStringLiteral("<none>")), "a page without a readable barcode");
        QStringList lost;
        QStringList twice;
        for (int job = 1; job <= kJobs; ++job) {
            const int n = copies.value(payload(job));
            if (n == 0)
                lost << payload(job);
            // Only a station killed between finishing a page and marking its
            // job may leave a job that another station then prints again.
            if (n > 1 && (n > 2 || inKilledStation.value(payload(job)) != 1))
                twice << payload(job);
        }
        qInfo("%d jobs, %d pages: %d lost, %d printed more often than a kill explains", kJobs, pages, int(lost.size()), int(twice.size()));
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("lost: ") + lost.join(QLatin1Char(' '))));
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("printed twice: ") + twice.join(QLatin1Char(' '))));
        QVERIFY(pages >= kJobs);
        QVERIFY2(pages - kJobs <= 60, qPrintable(QStringLiteral("%1 pages for %2 jobs").arg(pages).arg(kJobs)));
    }
};

QTEST_GUILESS_MAIN(StationsTest)
#include "tst_stations.moc"
