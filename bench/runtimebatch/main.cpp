// Runtime batch benchmark, on the real path of a print station.
//  1. Throughput: N due records (default 1,000) in an SQLite table, one
//     check of the polling cycle: records fetched, the label read once and
//     painted per record at the built-in PDF printer's resolution, the PDF
//     written, every record marked completed. Reports labels per second from
//     the check's start to the last record marked, and decodes the first and
//     the last page's barcode.
//  2. Memory (resident set) after several such batches (no growth).
//  3. Idle CPU of a Tavrin_rt process polling the table with nothing due,
//     checking every second.
//
// Usage: bench_runtimebatch [records] [batches-for-memory] [idle-seconds]

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"
#include "extdata/LabelBatchPrinter.h"
#include "extdata/RuntimeCycle.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace tavrin;

namespace {

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void storeLabel()
{
    LabelRecord r;
    r.lName = QStringLiteral("Bench");
    r.lWidth = 90;
    r.lHeight = 40;
    r.lPrinter = kBuiltinPdfPrinter;
    LabelObjectRecord bar;
    bar.oName = QStringLiteral("BarCode");
    bar.oLeft = 10;
    bar.oTop = 8;
    bar.oWidth = 70;
    bar.oHeight = 18;
    bar.oTextFont = QStringLiteral("DejaVu Sans");
    bar.oDataField = QStringLiteral("payload");
    LabelObjectRecord text = bar;
    text.oName = QStringLiteral("Text1");
    text.zOrder = 1;
    text.oTop = 30;
    text.oHeight = 8;
    LabelDatabase db(ProgramFolder::labelDatabase());
    (void)db.saveLabel(r, {bar, text});
}

RuntimeSettings settingsFor(const QString &file)
{
    RuntimeSettings s;
    s.connection = QStringLiteral("Provider=SQLite;Data Source=") + file;
    s.table = QStringLiteral("jobs");
    s.flag = QStringLiteral("flag");
    s.cycle = QStringLiteral("1");
    s.execute = QStringLiteral("P");
    s.completed = QStringLiteral("D");
    s.labelNameField = QStringLiteral("labelname");
    s.labelName = QStringLiteral("Bench");
    return s;
}

// A jobs table with `due` records waiting for label "Bench".
void fillJobs(const QString &file, int due, int first)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(file);
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)"));
    q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS jobs_due ON jobs (flag, labelname)"));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO jobs (labelname, flag, payload) VALUES ('Bench', 'P', ?)"));
    for (int i = 0; i < due; ++i) {
        q.addBindValue(QStringLiteral("JOB-%1").arg(first + i));
        q.exec();
    }
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

int countFlag(const QString &file, const QString &flag)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    db.setDatabaseName(file);
    db.open();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM jobs WHERE flag = ?"));
    q.addBindValue(flag);
    q.exec();
    const int n = q.next() ? q.value(0).toInt() : -1;
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

QString decodePage(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), pdf, dir.filePath(QStringLiteral("p"))});
    const QStringList images = QDir(dir.path()).entryList(QDir::Files);
    if (images.isEmpty())
        return QStringLiteral("(no page)");
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(images.first())});
    z.waitForFinished();
    return QString::fromUtf8(z.readAllStandardOutput()).trimmed();
}

double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

void idleCpu(int seconds, const QString &binDir, const QString &jobs)
{
    QTemporaryDir home;
    SettingsStore(QDir(home.path()).filePath(QStringLiteral("System/settings.ini")));
    QDir(home.path()).mkpath(QStringLiteral("System"));
    settingsFor(jobs).save(SettingsStore(QDir(home.path()).filePath(QStringLiteral("System/settings.ini"))));
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), home.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    station.setProcessEnvironment(env);
    station.start(QDir(binDir).filePath(QStringLiteral("Tavrin_rt")), {});
    station.waitForStarted();
    QThread::sleep(2); // start-up is not idle time
    const double before = cpuSeconds(station.processId());
    QThread::sleep(seconds);
    const double used = cpuSeconds(station.processId()) - before;
    if (station.state() != QProcess::Running) {
        std::printf("idle Tavrin_rt ended early: %s\n", station.readAllStandardError().constData());
        return;
    }
    station.terminate();
    station.waitForFinished();
    std::printf("idle Tavrin_rt, a check every second, %d s: %.2f s CPU (%.2f %% of one core)\n", seconds, used,
                100.0 * used / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int due = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int batches = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int idleSeconds = argc > 3 ? std::max(0, atoi(argv[3])) : 30;
    QTemporaryDir home;
    qputenv("TAVRIN_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString binDir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    prepareProgramFolder();
    storeLabel();
    const QString jobs = QDir(home.path()).filePath(QStringLiteral("jobs.db"));
    const RuntimeSettings settings = settingsFor(jobs);

    LabelDatabase database(ProgramFolder::labelDatabase());
    (void)database.open();
    QString lastPdf;
    LabelBatchPrinter printer(database, ProgramFolder::picturesDir(),
                              [](const LabelRecord &label) { return PrintSettings::forLabel(label, kBuiltinPdfPrinter); },
                              [&lastPdf](const PrintSettings &, const QString &file, int) { lastPdf = file; });
    QTimer cycleTimer;
    RuntimeCycle cycle(&cycleTimer, [&settings] {
        return RuntimeBinding{settings.connection, settings.table, settings.flag, settings.labelNameField,
                              settings.execute, settings.completed};
    });
    cycle.setBatchPrinter(&printer);
    cycle.start(settings.labelName, 1);
    cycleTimer.stop(); // the checks are driven directly

    double after1 = 0;
    for (int b = 0; b < batches; ++b) {
        fillJobs(jobs, due, b * due);
        QElapsedTimer t;
        t.start();
        cycle.checkFlags();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        const int marked = countFlag(jobs, QStringLiteral("D"));
        if (b == 0) {
            std::printf("%d due records, one check: %.3f s, %.0f labels/s (fetched, printed to PDF at 203 dpi, marked); "
                        "marked %d; first page decodes \"%s\", last page \"%s\"\n",
                        due, seconds, due / seconds, marked, qPrintable(decodePage(lastPdf, 1, 203)),
                        qPrintable(decodePage(lastPdf, due, 203)));
            after1 = residentMb();
        } else {
            std::printf("  batch %d: %.0f labels/s, %d marked so far, resident %.1f MB\n", b + 1, due / seconds, marked,
                        residentMb());
        }
        QDir(ProgramFolder::outputDir()).removeRecursively(); // keep the disk small
    }
    std::printf("resident memory: %.1f MB after %d labels, %.1f MB after %d labels\n", after1, due, residentMb(),
                due * batches);
    if (idleSeconds > 0)
        idleCpu(idleSeconds, binDir, jobs);
    return 0;
}
