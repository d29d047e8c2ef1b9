// Cost of one runtime check with nothing due, against a PostgreSQL table of
// 1,000,000 rows with an index on (flag, label name). The unattended station
// connects and checks the names at its first check and keeps the connection:
// every later check is the bound query. Both are measured.
//
// Needs the server of scripts/test-services.sh (PGHOST, PGPORT, PGUSER,
// PGDATABASE); without it the benchmark says so and ends.
//
//   bash -c 'source scripts/test-services.sh; build/bench/bench_runtime'

#include "extdata/ExternalConnection.h"
#include "extdata/RuntimeBatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

using namespace tavrin;

namespace {

constexpr int kRows = 1'000'000;
constexpr double kGoalMs = 20.0;
const QString kTable = QStringLiteral("bench_runtime_jobs");

void say(const QString &text) { std::printf("%s\n", qPrintable(text)); std::fflush(stdout); }

bool exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    say(QStringLiteral("bench_runtime: %1: %2").arg(sql.left(60), q.lastError().text()));
    return false;
}

struct Figures {
    double min, median, p95, max;
};

Figures figures(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[qMin(ms.size() - 1, qsizetype(q * ms.size()))]; };
    return {ms.first(), at(0.5), at(0.95), ms.last()};
}

QString describe(const QString &what, const Figures &f)
{
    return QStringLiteral("%1: min %2 ms, median %3 ms, p95 %4 ms, max %5 ms")
        .arg(what)
        .arg(f.min, 0, 'f', 2)
        .arg(f.median, 0, 'f', 2)
        .arg(f.p95, 0, 'f', 2)
        .arg(f.max, 0, 'f', 2);
}

// Runs `polls` checks for a label with no due record, as the cycle does
// (one batch object kept from check to check), or each on a new connection.
std::optional<Figures> measureChecks(const RuntimeBinding &binding, int polls, bool keepConnection)
{
    QList<double> ms;
    auto kept = std::make_unique<RuntimeBatch>(binding);
    for (int i = 0; i < polls; ++i) {
        QElapsedTimer t;
        t.start();
        if (!keepConnection)
            kept = std::make_unique<RuntimeBatch>(binding);
        const Result<BatchReport> r = kept->run(QStringLiteral("L42"), [](const DueRecords &) { return Status(); });
        ms << t.nsecsElapsed() / 1e6;
        if (!r || !r->records.isEmpty()) {
            say(QStringLiteral("bench_runtime: unexpected check result: %1").arg(r ? QStringLiteral("records due") : r.errorMessage()));
            return std::nullopt;
        }
    }
    return figures(ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("PGHOST")) {
        say(QStringLiteral("bench_runtime: skipped: PGHOST is not set (run it after sourcing scripts/test-services.sh)"));
        return 0;
    }
    const QString connection = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4")
                                   .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                                        qEnvironmentVariable("PGDATABASE"), qEnvironmentVariable("PGUSER"));
    ExternalConnection admin(connection);
    if (Status s = admin.open(); !s) {
        say(QStringLiteral("bench_runtime: skipped: %1").arg(s.errorMessage()));
        return 0;
    }
    QSqlDatabase db = admin.database();
    QElapsedTimer load;
    load.start();
    // Every row printed long ago; labels spread over 1000 names.
    if (!exec(db, QStringLiteral("SET client_min_messages = warning"))
        || !exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(kTable))
        || !exec(db, QStringLiteral("CREATE TABLE %1 (id BIGINT PRIMARY KEY, labelname TEXT, flag TEXT, payload TEXT)").arg(kTable))
        || !exec(db, QStringLiteral("INSERT INTO %1 SELECT i, 'L' || (i % 1000), 'C', md5(i::text) FROM generate_series(1, %2) i")
                         .arg(kTable)
                         .arg(kRows))
        || !exec(db, QStringLiteral("ANALYZE %1").arg(kTable)))
        return 1;
    say(QStringLiteral("bench_runtime: %1 rows loaded in %2 s").arg(kRows).arg(load.elapsed() / 1000.0, 0, 'f', 1));

    const RuntimeBinding binding{connection, kTable, QStringLiteral("flag"), QStringLiteral("labelname"),
                                 QStringLiteral("P"), QStringLiteral("C")};
    const std::optional<Figures> without = measureChecks(binding, 10, true);
    if (!without)
        return 1;
    say(describe(QStringLiteral("check without index (10 checks)"), *without));

    if (!exec(db, QStringLiteral("CREATE INDEX %1_due ON %1 (flag, labelname)").arg(kTable))
        || !exec(db, QStringLiteral("ANALYZE %1").arg(kTable)))
        return 1;
    const std::optional<Figures> first = measureChecks(binding, 50, false);
    const std::optional<Figures> with = measureChecks(binding, 500, true);
    if (!first || !with)
        return 1;
    say(describe(QStringLiteral("first check: connect and check names (50 connections)"), *first));
    say(describe(QStringLiteral("check with index on (flag, labelname), connection kept (500 checks)"), *with));

    exec(db, QStringLiteral("DROP TABLE %1").arg(kTable));
    const bool met = with->p95 <= kGoalMs;
    say(QStringLiteral("goal: a check with nothing due <= %1 ms (p95): %2").arg(kGoalMs).arg(met ? "met" : "NOT met"));
    return met ? 0 : 1;
}
