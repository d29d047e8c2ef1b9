// Runtime batch benchmark, on the real path of a print station.
//
//  1. Backlog: N due records (default 1,000, 10,000 and 100,000) in a job
//     table of SQLite and, inside the test services, of PostgreSQL. Each run
//     is a process of its own (so that its peak memory is its own): the due
//     records are claimed chunk by chunk (500, the station's default),
//     painted at the built-in PDF printer's resolution and marked, until
//     none is left. Prints labels per second, the share of the time spent
//     marking, the time from the start to the first records marked, and the
//     peak resident memory (VmHWM). The first and the last page's barcodes
//     are decoded. The sizes are run interleaved: SQLite and PostgreSQL at
//     each size before the next size.
//  2. Idle: a Tavrin_rt process polling an SQLite table every second with
//     nothing due; its CPU time is read from /proc/PID/task/*/schedstat
//     (nanoseconds on the CPU, all threads).
//  3. Latency (PostgreSQL only): a Tavrin_rt process with the default cycle
//     of 10 s while one job is inserted per second; insert to record
//     completed (a trigger stamps the time the flag changes), p50 and p95,
//     without and with the notification channel.
//
// Usage: bench_runtimebatch [sizes, e.g. 1000,10000,100000] [idle-seconds] [latency-jobs]
//        bench_runtimebatch --drain N sqlite|postgres     (one backlog run; used by the above)

#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"
#include "extdata/LabelBatchPrinter.h"
#include "extdata/RuntimeBatch.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using namespace tavrin;

namespace {

// The label name stored by storeLabel and looked up by every run; the insert statements write
// 'Bench' into labelname literally, so the two must stay equal.
const QString kLabel = QStringLiteral("Bench");

// Every PostgreSQL part of the benchmark runs only when PGHOST is set.
bool hasPostgres() { return qEnvironmentVariableIsSet("PGHOST"); }

QString postgresConnection()
{
    // Each PG variable fills one field in order; an unset variable leaves its field empty.
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4")
        .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), qEnvironmentVariable("PGDATABASE"),
             qEnvironmentVariable("PGUSER"));
}

// A value of /proc/self/status in MB ("VmHWM", "VmRSS").
double statusMb(const char *field)
{
    // Reads this process's own status, so the figures belong to whichever process calls it: the
    // drain child, not the parent.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Callers pass the colon with the name because this is a prefix match. For "VmHWM:
        // 204800 kB" the text after the name and colon is trimmed, the first token 204800 is taken
        // and divided by 1024, giving 200 MB. An unreadable file or a missing field gives 0.
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// CPU time of every thread of a process, in nanoseconds.
qint64 cpuNanoseconds(qint64 pid)
{
    qint64 total = 0;
    // One directory per thread under the task folder; the first number of each schedstat is that
    // thread's time on the CPU in nanoseconds.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/schedstat")));
        // A thread that ends between the listing and the read has no file to open and adds
        // nothing. Two threads at 1,000,000 and 500,000 give 1,500,000.
        if (f.open(QIODevice::ReadOnly))
            total += f.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

// The label, in the program folder named by TAVRIN_HOME.
void storeLabel()
{
    // Needs TAVRIN_HOME already set by the caller, as both drain and StationHome do, so the label
    // lands in that run's own folder.
    prepareProgramFolder();
    LabelRecord r;
    r.lName = kLabel;
    r.lWidth = 50;
    r.lHeight = 25;
    r.lPrinter = kBuiltinPdfPrinter;
    LabelObjectRecord bar;
    bar.oName = QStringLiteral("BarCode");
    bar.oLeft = 8;
    bar.oTop = 8;
    bar.oWidth = 40;
    bar.oHeight = 12;
    bar.oTextFont = QStringLiteral("DejaVu Sans");
    // The barcode prints the payload column, which fill sets to JOB-n for row n; decodePage later
    // reads it back from the PDF.
    bar.oDataField = QStringLiteral("payload");
    // The text object starts as a copy of the barcode, so it shares its data field and font. Only
    // its name, stacking order, top and height change, which places it below the barcode.
    LabelObjectRecord text = bar;
    text.oName = QStringLiteral("Text1");
    text.zOrder = 1;
    text.oTop = 22;
    text.oHeight = 5;
    LabelDatabase db(ProgramFolder::labelDatabase());
    (void)db.saveLabel(r, {bar, text});
}

// An administrative connection to the job database.
class JobDatabase {
public:
    JobDatabase(bool postgres, const QString &sqliteFile) : m_postgres(postgres)
    {
        // The connection name is fixed, so only one JobDatabase can exist in a process at a time;
        // each function here makes just one.
        m_db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), QStringLiteral("admin"));
        if (!postgres)
            m_db.setDatabaseName(sqliteFile);
        if (!m_db.open())
            qFatal("bench: cannot open the job database: %s", qPrintable(m_db.lastError().text()));
        // On the shared PostgreSQL server the table name carries the process id, so runs in
        // different processes do not meet. SQLite gets a fresh file, so a fixed name is enough.
        m_table = postgres ? QStringLiteral("bench_jobs_%1").arg(QCoreApplication::applicationPid()) : QStringLiteral("jobs");
        // The connection text in the form RuntimeBatch and the station settings take. It is
        // separate from the QSqlDatabase used for setup and counting.
        m_connection = postgres ? postgresConnection() : QStringLiteral("Provider=SQLite;Data Source=") + sqliteFile;
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
        // SERIAL and INTEGER PRIMARY KEY both assign ids themselves, which is why the inserts
        // leave id out.
        exec(QStringLiteral("CREATE TABLE %1 (id %2 PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)")
                 .arg(m_table, postgres ? QStringLiteral("SERIAL") : QStringLiteral("INTEGER")));
        // Indexes the two columns handed to RuntimeBatch as flag and label-name fields.
        exec(QStringLiteral("CREATE INDEX %1_due ON %1 (flag, labelname)").arg(m_table));
    }
    ~JobDatabase()
    {
        // Only the PostgreSQL table needs dropping; the SQLite file goes with its temporary
        // folder.
        if (m_postgres)
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
        m_db.close();
        // The handle must let go of the connection before removeDatabase, or Qt reports the
        // connection as still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    }

    const QString &table() const { return m_table; }
    const QString &connection() const { return m_connection; }
    QSqlDatabase &db() { return m_db; }

    QSqlQuery exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        // Any failing statement ends the process, so no caller checks results.
        if (!q.exec(sql))
            qFatal("bench: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }
    void fill(int due)
    {
        if (m_postgres) {
            // The rows are generated inside the database in one statement. For due 3 this gives
            // JOB-1, JOB-2 and JOB-3, each with label Bench and flag P.
            exec(QStringLiteral("INSERT INTO %1 (labelname, flag, payload) SELECT 'Bench', 'P', 'JOB-' || g "
                                "FROM generate_series(1, %2) g").arg(m_table).arg(due));
        } else {
            // SQLite has no generate_series here, so a recursive CTE counts n from 1 up to due.
            exec(QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %2) "
                                "INSERT INTO %1 (labelname, flag, payload) SELECT 'Bench', 'P', 'JOB-' || n FROM g")
                     .arg(m_table).arg(due));
        }
        // Refreshes the planner's statistics after the bulk insert, before any record is claimed.
        exec(m_postgres ? QStringLiteral("ANALYZE %1").arg(m_table) : QStringLiteral("ANALYZE"));
    }
    int count(const QString &flag)
    {
        QSqlQuery q = exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flag = '%2'").arg(m_table, flag));
        // Gives -1 if the query returns no row.
        return q.next() ? q.value(0).toInt() : -1;
    }

private:
    bool m_postgres;
    QSqlDatabase m_db;
    QString m_table;
    QString m_connection;
};

QString decodePage(const QString &pdf, int page)
{
    QTemporaryDir dir;
    // Renders only the requested page, in grey at 203 dpi, into the temporary folder under the
    // prefix p.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-gray"),
                                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), pdf, dir.filePath(QStringLiteral("p"))});
    const QStringList images = QDir(dir.path()).entryList(QDir::Files);
    // A missing page or an unreadable PDF, including an empty path when no chunk was printed,
    // yields no image.
    if (images.isEmpty())
        return QStringLiteral("(no page)");
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(images.first())});
    z.waitForFinished();
    // --raw makes zbarimg print only the decoded data, so an undecodable page gives an empty
    // string.
    return QString::fromUtf8(z.readAllStandardOutput()).trimmed();
}

// One backlog run in this process; prints one result line.
int drain(int due, bool postgres)
{
    QTemporaryDir home;
    // Set before storeLabel and every ProgramFolder call, so this run's label, pictures and SQLite
    // file all live in one temporary folder.
    qputenv("TAVRIN_HOME", home.path().toLocal8Bit());
    storeLabel();
    JobDatabase jobs(postgres, QDir(home.path()).filePath(QStringLiteral("jobs.db")));
    jobs.fill(due);
    // The baseline is taken after the table is filled and before printing starts.
    const double startMb = statusMb("VmRSS:");

    LabelDatabase database(ProgramFolder::labelDatabase());
    (void)database.open();
    // Each chunk is one PDF: the first and the last are kept to be read at
    // the end, the others removed at once to keep the disk small.
    QString firstFile, lastFile;
    int lastPages = 0;
    LabelBatchPrinter printer(database, ProgramFolder::picturesDir(),
                              [](const LabelRecord &label) { return PrintSettings::forLabel(label, kBuiltinPdfPrinter); },
                              [&](const PrintSettings &, const QString &file, int pages) {
                                  if (!lastFile.isEmpty() && lastFile != firstFile)
                                      QFile::remove(lastFile);
                                  if (firstFile.isEmpty())
                                      firstFile = file;
                                  lastFile = file;
                                  lastPages = pages;
                              });
    // 'P' and 'D' are the values fill writes and count later reads.
    RuntimeBatch batch({jobs.connection(), jobs.table(), QStringLiteral("flag"), QStringLiteral("labelname"),
                        QStringLiteral("P"), QStringLiteral("D")});
    batch.setChunkSize(StationSettings::kDefaultChunk);
    QElapsedTimer clock;
    clock.start();
    qint64 markingNs = 0, firstMarkedNs = 0;
    // Each call of run handles one chunk; a chunk that comes back not full means the backlog is
    // drained.
    for (int chunks = 0;; ++chunks) {
        const Result<BatchReport> report =
            batch.run(kLabel, [&](DueRecords &records) {
                // The records are handed over first and then printed, both inside run's callback.
                return printer.printPrintable(kLabel, records, batch.handOver(kLabel, records));
            });
        if (!report) {
            std::printf("error: %s\n", qPrintable(report.errorMessage()));
            return 1;
        }
        markingNs += report->markingNs;
        // Measured after the first run returns, so it includes claiming, painting and marking the
        // first chunk.
        if (chunks == 0)
            firstMarkedNs = clock.nsecsElapsed();
        if (!report->chunkFull)
            break;
    }
    const qint64 elapsed = clock.nsecsElapsed();
    const int marked = jobs.count(QStringLiteral("D"));
    // The parent parses this line by position as ten space-separated fields: driver, due,
    // labels/s, marking %, first-marked ms, peak MB, base MB, marked, first barcode and last
    // barcode. For 1,000 due drained in 2 s, labels/s is 500.
    std::printf("RESULT %s %d %.0f %.1f %.0f %.1f %.1f %d %s %s\n", postgres ? "postgres" : "sqlite", due,
                due / (double(elapsed) / 1e9), 100.0 * double(markingNs) / double(elapsed), double(firstMarkedNs) / 1e6,
                statusMb("VmHWM:"), startMb, marked, qPrintable(decodePage(firstFile, 1)),
                qPrintable(decodePage(lastFile, lastPages)));
    // The exit status fails unless every due record ended as D.
    return marked == due ? 0 : 1;
}

void backlogTable(const QList<int> &sizes)
{
    std::printf("Backlog drained by one station, chunks of %d, PDF at 203 dpi (each run a process of its own):\n",
                StationSettings::kDefaultChunk);
    std::printf("%-9s %8s %9s %9s %14s %8s %8s %8s  %s\n", "database", "due", "labels/s", "marking", "first marked",
                "base MB", "peak MB", "marked", "barcodes first / last page");
    QStringList drivers{QStringLiteral("sqlite")};
    if (hasPostgres())
        drivers << QStringLiteral("postgres");
    for (int due : sizes) {
        for (const QString &driver : drivers) {
            // A child process per run, so VmHWM covers that run alone.
            QProcess child;
            // The child's errors reach the terminal directly; only its standard output is captured
            // for parsing.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--drain"), QString::number(due), driver});
            child.waitForFinished(-1);
            const QString out = QString::fromUtf8(child.readAllStandardOutput());
            // Keeps the text from after "RESULT " to the end of that line, so other output from
            // the child is ignored.
            const QString line = out.section(QStringLiteral("RESULT "), 1).section(QLatin1Char('\n'), 0, 0);
            const QStringList f = line.split(QLatin1Char(' '));
            // Fewer than ten fields means the child failed or printed no result; its whole output
            // is shown instead.
            if (f.size() < 10) {
                std::printf("%-9s %8d  failed: %s\n", qPrintable(driver), due, qPrintable(out.trimmed()));
                continue;
            }
            // Fields 6 and 5 are swapped so that base MB comes before peak MB, as in the header.
            std::printf("%-9s %8s %9s %8s%% %11s ms %8s %8s %8s  %s / %s\n", qPrintable(f[0]), qPrintable(f[1]),
                        qPrintable(f[2]), qPrintable(f[3]), qPrintable(f[4]), qPrintable(f[6]), qPrintable(f[5]),
                        qPrintable(f[7]), qPrintable(f[8]), qPrintable(f[9]));
        }
    }
    if (!hasPostgres())
        std::printf("(PostgreSQL rows need the test services: source scripts/test-services.sh first)\n");
}

// A program folder for a Tavrin_rt process: the label and the runtime settings.
struct StationHome {
    QTemporaryDir dir;
    StationHome(const QString &connection, const QString &table, const QString &cycle, const QString &channel)
    {
        // SettingsStore and storeLabel work in the folder TAVRIN_HOME names, so it is pointed here
        // for the setup and restored afterwards. The station itself gets the folder through its
        // own environment in startStation.
        const QByteArray before = qgetenv("TAVRIN_HOME");
        qputenv("TAVRIN_HOME", dir.path().toLocal8Bit());
        storeLabel();
        RuntimeSettings s;
        s.connection = connection;
        s.table = table;
        s.flag = QStringLiteral("flag");
        s.cycle = cycle;
        s.execute = QStringLiteral("P");
        s.completed = QStringLiteral("D");
        s.labelNameField = QStringLiteral("labelname");
        s.labelName = kLabel;
        const SettingsStore store;
        s.save(store);
        // The notification channel is stored only when one is given; the idle run passes none.
        if (!channel.isEmpty())
            store.saveSetting(Setting::RunTimeNotifyChannel, channel);
        qputenv("TAVRIN_HOME", before);
    }
};

bool startStation(QProcess &station, const StationHome &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), home.dir.path());
    env.remove(QStringLiteral("DISPLAY"));
    station.setProcessEnvironment(env);
    // Merged output lets idleCpu show everything the station printed if it ends early.
    station.setProcessChannelMode(QProcess::MergedChannels);
    // The station binary is looked up one folder above this benchmark's own folder.
    const QString binDir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    station.start(QDir(binDir).filePath(QStringLiteral("Tavrin_rt")), {});
    return station.waitForStarted();
}

void stopStation(QProcess &station)
{
    // Allows 20 s for an orderly end before killing.
    station.terminate();
    if (!station.waitForFinished(20000))
        station.kill();
}

void idleCpu(int seconds)
{
    QTemporaryDir data;
    JobDatabase jobs(false, QDir(data.path()).filePath(QStringLiteral("jobs.db")));
    // A cycle of "1" with an empty table: the station polls and finds nothing due.
    StationHome home(jobs.connection(), jobs.table(), QStringLiteral("1"), {});
    QProcess station;
    if (!startStation(station, home))
        return;
    QThread::sleep(3); // start-up is not idle time
    const qint64 before = cpuNanoseconds(station.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(seconds);
    // The CPU counters are read before and after the idle window, and the difference is the idle
    // cost.
    const qint64 used = cpuNanoseconds(station.processId()) - before;
    const qint64 elapsed = wall.nsecsElapsed();
    // A station that has ended has no task folder left, so its figures would mean nothing; its
    // output is shown instead.
    if (station.state() != QProcess::Running) {
        std::printf("idle Tavrin_rt ended early: %s\n", station.readAll().constData());
        return;
    }
    stopStation(station);
    // For example, 30 ms of CPU in 30 s is 0.1 % of one core.
    std::printf("Idle Tavrin_rt, an SQLite check every second, nothing due: %.1f ms CPU in %.1f s = %.4f %% of one core "
                "(/proc/PID/task/*/schedstat)\n",
                double(used) / 1e6, double(elapsed) / 1e9, 100.0 * double(used) / double(elapsed));
}

// Insert to completed, one job a second, with the default cycle of 10 s.
void latency(int jobsCount, bool notify)
{
    JobDatabase jobs(true, {});
    const QString channel = notify ? QStringLiteral("bench_wake_%1").arg(QCoreApplication::applicationPid()) : QString();
    // clock_timestamp() gives the wall time of each insert itself, not the start of its
    // transaction.
    jobs.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN created timestamptz DEFAULT clock_timestamp(), ADD COLUMN done timestamptz")
                  .arg(jobs.table()));
    jobs.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1_done() RETURNS trigger LANGUAGE plpgsql AS "
                             "$$BEGIN NEW.done := clock_timestamp(); RETURN NEW; END$$")
                  .arg(jobs.table()));
    // Fires whenever flag is updated, so done holds the time the station marked the row.
    jobs.exec(QStringLiteral("CREATE TRIGGER %1_done BEFORE UPDATE OF flag ON %1 FOR EACH ROW EXECUTE FUNCTION %1_done()")
                  .arg(jobs.table()));
    if (notify) // the line the README shows
        jobs.exec(QStringLiteral("CREATE RULE %1_wake AS ON INSERT TO %1 DO ALSO NOTIFY %2").arg(jobs.table(), channel));
    StationHome home(jobs.connection(), jobs.table(), QStringLiteral("10"), channel);
    QProcess station;
    if (!startStation(station, home))
        return;
    // The cycle is 10 s, so the station's first check comes after about 10 s; inserts start only
    // after it.
    QThread::sleep(12); // the first check (after 10 ticks) connects and listens
    for (int i = 0; i < jobsCount; ++i) {
        jobs.exec(QStringLiteral("INSERT INTO %1 (labelname, flag, payload) VALUES ('Bench', 'P', 'LAT-%2')").arg(jobs.table()).arg(i));
        QThread::msleep(1000);
    }
    QElapsedTimer waiting;
    waiting.start();
    // Waits at most 30 s after the last insert for every job to be marked.
    while (jobs.count(QStringLiteral("D")) < jobsCount && waiting.elapsed() < 30000)
        QThread::msleep(200);
    stopStation(station);
    // Rows never marked have a null done; count and the percentiles skip nulls, so they cover
    // completed jobs only.
    QSqlQuery q = jobs.exec(QStringLiteral("SELECT count(done), "
                                           "percentile_cont(0.5) WITHIN GROUP (ORDER BY extract(epoch FROM done - created)), "
                                           "percentile_cont(0.95) WITHIN GROUP (ORDER BY extract(epoch FROM done - created)) "
                                           "FROM %1").arg(jobs.table()));
    q.next();
    // CASCADE also drops the trigger; the table itself goes when jobs is destroyed.
    jobs.exec(QStringLiteral("DROP FUNCTION IF EXISTS %1_done() CASCADE").arg(jobs.table()));
    std::printf("Latency insert -> completed, PostgreSQL, cycle 10 s, one insert a second, %s: %d of %d completed, "
                "p50 %.3f s, p95 %.3f s\n",
                notify ? "with notifications" : "without notifications", q.value(0).toInt(), jobsCount,
                q.value(1).toDouble(), q.value(2).toDouble());
}

QList<int> sizesArgument(const char *text)
{
    QList<int> sizes;
    // Empty parts are skipped, and a part that is not a number becomes 1: "1000,,x" gives 1000 and
    // 1.
    for (const QString &part : QString::fromLocal8Bit(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << std::max(1, part.toInt());
    return sizes;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication is made.
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child mode that backlogTable starts: one drain, then exit with its status.
    if (args.value(1) == QLatin1String("--drain"))
        return drain(std::max(1, args.value(2).toInt()), args.value(3) == QLatin1String("postgres"));

    const QList<int> sizes = argc > 1 ? sizesArgument(argv[1]) : QList<int>{1000, 10000, 100000};
    // Negative counts become 0, and 0 skips that part.
    const int idleSeconds = argc > 2 ? std::max(0, atoi(argv[2])) : 30;
    const int latencyJobs = argc > 3 ? std::max(0, atoi(argv[3])) : 30;
    QFile load(QStringLiteral("/proc/loadavg"));
    // The load average is printed for context; the file's line already ends with a newline.
    if (load.open(QIODevice::ReadOnly))
        std::printf("Load average at start (1, 5, 15 min): %s", load.readAll().constData());
    backlogTable(sizes);
    if (idleSeconds > 0)
        idleCpu(idleSeconds);
    // Latency runs without notifications first and then with them, each on a fresh table.
    if (latencyJobs > 0 && hasPostgres()) {
        latency(latencyJobs, false);
        latency(latencyJobs, true);
    }
    return 0;
}
