// Runtime batch benchmark.
//  1. Time per label of a batch of 100 due records above the capture timers:
//     the main window prints the records as one document, with Timer1 and
//     Timer2 set to 0 ms so that only the work is timed.
//  2. Memory (resident set) after 100 and after 10,000 printed labels.
//  3. Idle CPU of a Tavrin_rt process polling an SQLite table with nothing
//     due, checking every second, over a minute.
//
// Usage: bench_runtimebatch [labels-for-memory] [idle-seconds]

#include "extdata/DueRecord.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"
#include "shell/FrmToolbox.h"
#include "core/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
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

DueRecords records(int count, int first)
{
    DueRecords out;
    for (int i = 0; i < count; ++i) {
        QSqlRecord r;
        QSqlField id(QStringLiteral("id"), QMetaType(QMetaType::Int));
        id.setValue(first + i);
        QSqlField payload(QStringLiteral("payload"), QMetaType(QMetaType::QString));
        payload.setValue(QStringLiteral("JOB-%1").arg(first + i));
        r.append(id);
        r.append(payload);
        out << DueRecord(r);
    }
    return out;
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
    bar.oDataField = QStringLiteral("payload");
    LabelObjectRecord text = bar;
    text.oName = QStringLiteral("Text1");
    text.zOrder = 1;
    text.oTop = 30;
    text.oHeight = 8;
    LabelDatabase db(ProgramFolder::labelDatabase());
    (void)db.saveLabel(r, {bar, text});
}

// CPU seconds (user + system) of a process so far.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

void idleCpu(int seconds, const QString &binDir)
{
    QTemporaryDir home;
    QTemporaryDir data;
    const QString file = QDir(data.path()).filePath(QStringLiteral("jobs.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("idle"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE jobs (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("idle"));
    qputenv("TAVRIN_HOME", home.path().toLocal8Bit());
    RuntimeSettings s;
    s.connection = QStringLiteral("Provider=SQLite;Data Source=") + file;
    s.table = QStringLiteral("jobs");
    s.flag = QStringLiteral("flag");
    s.cycle = QStringLiteral("1");
    s.execute = QStringLiteral("P");
    s.completed = QStringLiteral("D");
    s.labelNameField = QStringLiteral("labelname");
    s.labelName = QStringLiteral("Bench");
    s.save(SettingsStore());
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), home.path());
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
    const int memoryLabels = argc > 1 ? std::max(200, atoi(argv[1])) : 10000;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;
    QTemporaryDir home;
    qputenv("TAVRIN_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString binDir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    prepareProgramFolder();
    storeLabel();
    FrmToolbox window(true, CommandLine());
    window.load();
    while (!window.isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    window.cycleTimer->stop(); // nothing polls here: the batches are driven directly
    window.Timer1->setInterval(0);
    window.Timer2->setInterval(0);

    QElapsedTimer t;
    t.start();
    const Status first = window.printBatch(QStringLiteral("Bench"), records(100, 0));
    const double perLabel = double(t.nsecsElapsed()) / 1e6 / 100;
    if (!first.ok()) {
        std::printf("batch failed: %s\n", qPrintable(first.errorMessage()));
        return 1;
    }
    std::printf("batch of 100 due records: %.2f ms per label above the capture timers (goal <= 10 ms)\n", perLabel);
    const double after100 = residentMb();
    for (int done = 100; done < memoryLabels; done += 100) {
        (void)window.printBatch(QStringLiteral("Bench"), records(100, done));
        QDir(ProgramFolder::outputDir()).removeRecursively(); // keep the disk small
        if ((done + 100) % 2500 == 0)
            std::printf("  resident memory after %d labels: %.1f MB\n", done + 100, residentMb());
    }
    std::printf("resident memory: %.1f MB after 100 labels, %.1f MB after %d labels\n", after100, residentMb(), memoryLabels);
    idleCpu(idleSeconds, binDir);
    return 0;
}
