// Soak run of unattended printing: several stations on one PostgreSQL job
// table while jobs keep arriving, the server restarted twice, and (with a
// CUPS queue) the queue refusing jobs for 30 s. Reports jobs lost, jobs
// printed more than once, pages and the time taken. Not part of the tests:
//
//   bash -c 'source scripts/test-services.sh; build/bench/bench_soak [jobs] [stations]'
//
// With CI_PRINTER and CI_PDF_OUT set (the test services' cups-pdf queue) the
// stations print to that queue; otherwise to the built-in PDF printer.

#include "ExternalTools.h"
#include "PrintStation.h"
#include "PrivatePostgres.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace tavrin;

namespace {

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

bool runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every job number decoded from the barcodes of the PDFs of a folder (a
// queue's PDF keeps no text to search: cups-pdf turns it into outlines).
void countJobs(const QString &folder, const QStringList &skip, QMap<int, int> &copies, int &pages)
{
    static const QRegularExpression job(QStringLiteral("^S(\\d{5})$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
        if (skip.contains(name))
            continue;
        for (const QImage &page : test::rasterisePdf(dir.filePath(name), 150)) {
            ++pages;
            for (const QString &value : test::decodeBarcodes(page))
                if (const QRegularExpressionMatch m = job.match(value); m.hasMatch())
                    ++copies[m.captured(1).toInt()];
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int jobs = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int stationCount = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString queue = qEnvironmentVariable("CI_PRINTER");
    const QString queueOut = qEnvironmentVariable("CI_PDF_OUT");
    const bool viaCups = !queue.isEmpty() && !queueOut.isEmpty();
    const QStringList queueFilesBefore = viaCups ? QDir(queueOut).entryList({QStringLiteral("*.pdf")}, QDir::Files) : QStringList();

    test::PrivatePostgres server;
    if (!server.start()) {
        say(QStringLiteral("soak: PostgreSQL does not start: ") + server.error());
        return 1;
    }
    server.exec(QStringLiteral("CREATE TABLE jobs (id SERIAL PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)"));
    std::vector<std::unique_ptr<test::StationFolder>> folders;
    std::vector<std::unique_ptr<test::Station>> stations;
    for (int i = 0; i < stationCount; ++i) {
        folders.push_back(std::make_unique<test::StationFolder>(server.connectionString(), QStringLiteral("jobs"), viaCups ? queue : QString()));
        stations.push_back(std::make_unique<test::Station>(folders.back()->path(), QString()));
        stations.back()->start();
    }
    say(QStringLiteral("soak: %1 jobs, %2 stations, printing to %3").arg(jobs).arg(stationCount).arg(viaCups ? queue : QStringLiteral("the built-in PDF printer")));

    QElapsedTimer clock;
    clock.start();
    const auto completed = [&] { return server.query(QStringLiteral("SELECT count(*) FROM jobs WHERE flag = 'D'")).toInt(); };
    int inserted = 0;
    bool firstRestart = false, secondRestart = false, refused = false;
    const qint64 limitMs = qint64(jobs) * 200 + 600000;
    int done = 0;
    while (((done = completed()) < jobs || inserted < jobs) && clock.elapsed() < limitMs) {
        if (inserted < jobs) {
            const int to = std::min(inserted + 100, jobs);
            server.exec(QStringLiteral("INSERT INTO jobs (labelname, flag, payload) "
                                       "SELECT 'Box10', 'P', 'S' || lpad(g::text, 5, '0') FROM generate_series(%1, %2) g")
                            .arg(inserted + 1)
                            .arg(to));
            inserted = to;
        }
        if (!firstRestart && inserted >= jobs / 4) {
            firstRestart = true;
            say(QStringLiteral("soak: %1 s: restarting PostgreSQL").arg(clock.elapsed() / 1000));
            server.stop();
            QTest::qWait(5000);
            server.start();
        }
        if (viaCups && !refused && inserted >= jobs * 2 / 5) {
            refused = true;
            say(QStringLiteral("soak: %1 s: the queue refuses jobs for 30 s").arg(clock.elapsed() / 1000));
            runTool(QStringLiteral("cupsreject"), {queue});
            QTest::qWait(30000);
            runTool(QStringLiteral("cupsaccept"), {queue});
        }
        if (!secondRestart && inserted >= jobs * 3 / 5) {
            secondRestart = true;
            say(QStringLiteral("soak: %1 s: restarting PostgreSQL").arg(clock.elapsed() / 1000));
            server.stop();
            QTest::qWait(5000);
            server.start();
        }
        QTest::qWait(200);
    }
    const qint64 printingMs = clock.elapsed();
    QTest::qWait(3000);
    for (auto &station : stations) {
        station->process.terminate();
        station->process.waitForFinished(30000);
    }
    if (viaCups) // the last jobs may still be on their way through the queue
        for (int i = 0; i < 120 && !runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("test -z \"$(lpstat -o %1)\"").arg(queue)}); ++i)
            QTest::qWait(1000);

    QMap<int, int> copies;
    int pages = 0;
    if (viaCups)
        countJobs(queueOut, queueFilesBefore, copies, pages);
    else
        for (const auto &folder : folders)
            countJobs(folder->path() + QStringLiteral("/Output"), {}, copies, pages);
    int lost = 0, duplicated = 0;
    for (int job = 1; job <= jobs; ++job) {
        const int n = copies.value(job);
        lost += n == 0;
        duplicated += n > 1;
    }
    say(QStringLiteral("soak: %1 of %2 jobs marked completed in %3 s; %4 pages; lost %5; printed more than once %6")
            .arg(done)
            .arg(jobs)
            .arg(printingMs / 1000.0, 0, 'f', 1)
            .arg(pages)
            .arg(lost)
            .arg(duplicated));
    return lost == 0 && duplicated == 0 && done == jobs ? 0 : 1;
}
