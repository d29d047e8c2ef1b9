/*
 * Tests RuntimeCycle, which counts timer ticks up to a period and then checks an external job
 * table for records due for one runtime label. Due records go to a BatchPrinter and are then
 * marked completed. Each test builds a CycleFixture holding an external database, a binding, the
 * cycle's QTimer and a recording printer. It starts the cycle with a label name and period, then
 * drives it directly through tick() or checkFlags(). It then checks the state, the timer, the
 * printer calls, the flags in the table, the ended signal and the stderr log. Postgres-only tests
 * skip when ExternalDb gives a skip reason.
 */
#include "ExternalDb.h"
#include "StderrCapture.h"
#include "core/SettingsStore.h"
#include "extdata/RuntimeCycle.h"
#include "label/LabelDatabase.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace tavrin;
using tavrin::test::ExternalDb;
using tavrin::test::StderrCapture;

namespace {

// Stands in for printing: it records each batch's label name and record count and returns the
// preset Status. With the default Status the cycle treats the batch as printed and marks its
// records.
class RecordingPrinter : public BatchPrinter {
public:
    Status printBatch(const QString &labelName, const DueRecords &records) override
    {
        labels << labelName;
        counts << records.size();
        // The hook runs after the batch is recorded, so it can read counts to tell which batch it
        // is inside, while the cycle is still in Printing.
        if (during)
            during();
        return result;
    }
    QStringList labels;
    QList<qsizetype> counts;
    std::function<void()> during;
    Status result;
};

// A cycle over a job table of an SQLite file, with the timer the main window uses.
struct CycleFixture {
    // Members initialise in declaration order: db must exist before jobTable() names the table,
    // and binding needs table.
    ExternalDb db;
    QString table = db.jobTable();
    // The last two values are, as the tests use them, the flag value that makes a record due ("P")
    // and the value written after a successful print ("C").
    RuntimeBinding binding{db.connectionString(), table, QStringLiteral("flag"), QStringLiteral("labelname"), "P", "C"};
    int checks = 0;
    QTimer timer;
    RecordingPrinter printer;
    // The cycle asks this lambda for its binding at every check, so checks counts checks, and a
    // test may edit f.binding after start() to change what the next check sees.
    RuntimeCycle cycle{&timer, [this] {
                           ++checks;
                           return binding;
                       }};

    // SQLite by default; the notification tests pass Postgres.
    explicit CycleFixture(ExternalDb::Kind kind = ExternalDb::SQLite) : db(kind)
    {
        timer.setInterval(1000);
        // Without a printer a check that finds records ends the cycle (see noPrinterEnds).
        cycle.setBatchPrinter(&printer);
    }
};

} // namespace

class TestRuntimeCycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodRules_data();
    void periodRules();
    void cycleTextAfterEdit_data();
    void cycleTextAfterEdit();
    void startArmsTheTimer();
    void incompleteBindingStops_data();
    void incompleteBindingStops();
    void errorEndsPolling();
    void batchPrintsOnceAndRearms();
    void printFailureEndsWithNothingMarked();
    void noPrinterEnds();
    void tickDuringABatchIsIgnored();
    void logsChecksRecordsAndErrorsWithoutPasswords();
    void connectionIsKeptWhileTheBindingStays();
    void transientErrorsAreWaitedOut();
    void idleChecksStayOutOfTheLog();
    void backlogDrainsChunkByChunk();
    void notificationChecksAtOnce_data();
    void notificationChecksAtOnce();
    void notificationDuringABatchChecksRightAfter();
    void channelWithCapitalsIsRefused();
    void stationSettings_data();
    void stationSettings();
    void labelsOwnBindingComesFirst_data();
    void labelsOwnBindingComesFirst();
};

namespace {
using Flags = QMap<int, QString>;
// The channel name holds the process id, so separate test processes on one server listen on
// different channels. It holds only lower-case letters, digits and underscores, which the cycle
// requires of a channel.
QString channelName() { return QStringLiteral("tavrin_jobs_%1").arg(QCoreApplication::applicationPid()); }
} // namespace

void TestRuntimeCycle::periodRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<int>>("checkTicks");
    QTest::newRow("10") << "10" << 25 << QList<int>{10, 20};
    QTest::newRow("abc: every tick") << "abc" << 3 << QList<int>{1, 2, 3};
    QTest::newRow("0: every tick") << "0" << 3 << QList<int>{1, 2, 3};
    QTest::newRow("-5: every tick") << "-5" << 3 << QList<int>{1, 2, 3};
    QTest::newRow("1") << "1" << 3 << QList<int>{1, 2, 3};
    QTest::newRow("2.5 halves to 2") << "2.5" << 6 << QList<int>{2, 4, 6};
    QTest::newRow("3.5 halves to 4") << "3.5" << 8 << QList<int>{4, 8};
    QTest::newRow("leading number") << " 3 secs" << 7 << QList<int>{3, 6};
}

// The table stays empty, so every check finds nothing due and the cycle keeps counting.
void TestRuntimeCycle::periodRules()
{
    QFETCH(QString, text);
    QFETCH(int, ticks);
    QFETCH(QList<int>, checkTicks);
    CycleFixture f;
    f.cycle.start(QStringLiteral("Box10"), RuntimeCycle::periodFromText(text));
    QList<int> seen;
    for (int tick = 1; tick <= ticks; ++tick) {
        const int before = f.checks;
        f.cycle.tick();
        if (f.checks != before)
            seen << tick;
        // Re-armed after every tick: below the period and after a check without records.
        QVERIFY(f.timer.isActive());
        QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
        // The counter restarts from zero at each check: with period 10 at tick 15 the last check
        // was tick 10, so the counter is 5.
        QCOMPARE(f.cycle.cycleCounter(), tick - (seen.isEmpty() ? 0 : seen.last()));
    }
    QCOMPARE(seen, checkTicks);
    QVERIFY(f.printer.labels.isEmpty());
}

// A typed period whose value is zero or that has no number at all is replaced by "10". Anything
// else, negative or fractional values included, is kept exactly as typed.
void TestRuntimeCycle::cycleTextAfterEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("0") << "0" << "10";
    QTest::newRow("abc") << "abc" << "10";
    QTest::newRow("empty") << "" << "10";
    QTest::newRow("0.0") << "0.0" << "10";
    QTest::newRow("2.5 stays") << "2.5" << "2.5";
    QTest::newRow("-5 stays") << "-5" << "-5";
    QTest::newRow("0.4 stays") << "0.4" << "0.4";
    QTest::newRow("30 secs stays") << "30 secs" << "30 secs";
}

void TestRuntimeCycle::cycleTextAfterEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QCOMPARE(RuntimeCycle::cycleTextAfterEdit(typed), result);
}

// start() arms the timer at the interval it already has and records the label name and period. A
// tick below the period only counts and emits ticked.
void TestRuntimeCycle::startArmsTheTimer()
{
    CycleFixture f;
    QSignalSpy ticked(&f.cycle, &RuntimeCycle::ticked);
    QVERIFY(!f.timer.isActive());
    f.cycle.start(QStringLiteral("Box10"), 10);
    QVERIFY(f.timer.isActive());
    QCOMPARE(f.timer.interval(), 1000);
    QCOMPARE(f.cycle.runTimeLabelName(), QStringLiteral("Box10"));
    QCOMPARE(f.cycle.cycleLength(), 10);
    f.cycle.tick();
    QCOMPARE(ticked.size(), 1);
    QCOMPARE(f.cycle.cycleCounter(), 1);
}

// Each row clears one of the four binding parts the cycle requires.
void TestRuntimeCycle::incompleteBindingStops_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("connection") << "connection";
    QTest::newRow("table") << "table";
    QTest::newRow("flag column") << "flag column";
    QTest::newRow("label-name column") << "label-name column";
}

// A binding missing any required part stops the cycle quietly. The state is Stopped, not Ended, no
// ended signal is emitted, the timer is off and the due record keeps "P".
void TestRuntimeCycle::incompleteBindingStops()
{
    QFETCH(QString, missing);
    CycleFixture f;
    f.db.insertJob(f.table, 1, "Box10", "P");
    if (missing == QLatin1String("connection"))
        f.binding.connection.clear();
    else if (missing == QLatin1String("table"))
        f.binding.table.clear();
    else if (missing == QLatin1String("flag column"))
        f.binding.flagColumn.clear();
    else
        f.binding.labelNameColumn.clear();
    QSignalSpy ended(&f.cycle, &RuntimeCycle::ended);
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.tick();
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Stopped);
    QVERIFY(!f.timer.isActive());
    QCOMPARE(ended.size(), 0);
    QVERIFY(f.printer.labels.isEmpty());
    QCOMPARE(f.db.flags(f.table).value(1), QStringLiteral("P"));
}

// A check failing with a database error ends polling: the state becomes Ended, the timer stops and
// ended carries a readable message.
void TestRuntimeCycle::errorEndsPolling()
{
    CycleFixture f;
    f.binding.table = QStringLiteral("nosuchtable");
    QSignalSpy ended(&f.cycle, &RuntimeCycle::ended);
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.tick();
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Ended);
    QVERIFY(!f.timer.isActive());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended[0][0].toString(), QStringLiteral("The table \"nosuchtable\" does not exist in the external database."));
    // Nothing runs after the end.
    f.cycle.tick();
    // The tick after the end did not ask for a binding, so only the first check happened.
    QCOMPARE(f.checks, 1);
    QVERIFY(!f.timer.isActive());
}

// With period 2 the first tick only counts and the second checks. That check prints Box10's three
// due records as one batch and leaves Box11's record at "P".
void TestRuntimeCycle::batchPrintsOnceAndRearms()
{
    CycleFixture f;
    for (int id = 1; id <= 3; ++id)
        f.db.insertJob(f.table, id, "Box10", "P");
    f.db.insertJob(f.table, 4, "Box11", "P");
    f.cycle.start(QStringLiteral("Box10"), 2);
    f.cycle.tick();
    QVERIFY(f.printer.labels.isEmpty());
    f.cycle.tick();
    QCOMPARE(f.printer.labels, QStringList{"Box10"});
    QCOMPARE(f.printer.counts, QList<qsizetype>{3});
    QCOMPARE(f.db.flags(f.table), (QMap<int, QString>{{1, "C"}, {2, "C"}, {3, "C"}, {4, "P"}}));
    QVERIFY(f.timer.isActive());
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
    // The next check finds nothing due: nothing prints twice.
    f.cycle.tick();
    f.cycle.tick();
    // Ticks 3 and 4 make one more check, which finds nothing due, so the printer is called only
    // once.
    QCOMPARE(f.checks, 2);
    QCOMPARE(f.printer.labels.size(), 1);
}

// A printer error ends the cycle with the printer's own message. Records are marked only after a
// successful print, so job 1 stays "P".
void TestRuntimeCycle::printFailureEndsWithNothingMarked()
{
    CycleFixture f;
    f.db.insertJob(f.table, 1, "Box10", "P");
    f.printer.result = makeError(QStringLiteral("The queue \"q1\" does not exist."));
    QSignalSpy ended(&f.cycle, &RuntimeCycle::ended);
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.tick();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended[0][0].toString(), QStringLiteral("The queue \"q1\" does not exist."));
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Ended);
    QVERIFY(!f.timer.isActive());
    QCOMPARE(f.db.flags(f.table).value(1), QStringLiteral("P"));
}

// With no printer, a check that finds a due record ends the cycle and marks nothing.
void TestRuntimeCycle::noPrinterEnds()
{
    CycleFixture f;
    f.cycle.setBatchPrinter(nullptr);
    f.db.insertJob(f.table, 1, "Box10", "P");
    QSignalSpy ended(&f.cycle, &RuntimeCycle::ended);
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.tick();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(f.db.flags(f.table).value(1), QStringLiteral("P"));
}

// A batch that processes events may let the timer fire (for example after
// the print job re-armed it): that tick neither counts nor checks.
void TestRuntimeCycle::tickDuringABatchIsIgnored()
{
    CycleFixture f;
    f.db.insertJob(f.table, 1, "Box10", "P");
    // Inside the batch the hook restarts the timer and ticks twice. The cycle stays in Printing
    // and ignores both ticks, so checks stays 1 and the counter is 0 afterwards.
    f.printer.during = [&] {
        f.timer.start();
        f.cycle.tick();
        f.cycle.tick();
        QCOMPARE(f.cycle.state(), RuntimeCycle::State::Printing);
    };
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.tick();
    QCOMPARE(f.checks, 1);
    QCOMPARE(f.printer.labels.size(), 1);
    QCOMPARE(f.cycle.cycleCounter(), 0);
    QVERIFY(f.timer.isActive());
    QCOMPARE(f.db.flags(f.table).value(1), QStringLiteral("C"));
}

void TestRuntimeCycle::logsChecksRecordsAndErrorsWithoutPasswords()
{
    CycleFixture f;
    // The appended credentials must show in the log only as Password=***.
    f.binding.connection += QStringLiteral(";User ID=me;Password=s3cret");
    f.db.insertJob(f.table, 7, "Box10", "P");
    StderrCapture capture;
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.tick();
    // The second check reads a flag column that does not exist, so it logs an error naming that
    // column.
    f.binding.flagColumn = QStringLiteral("nosuchflag");
    f.cycle.tick();
    const QString log = capture.finish();
    const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(log));
    // Every stderr line must begin with a date, a time with milliseconds and a space.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    for (const QString &line : lines)
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
    QVERIFY2(log.contains(QLatin1String("check: label \"Box10\"")) && log.contains(QLatin1String("1 due")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("Password=***")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("printed: record id=7 of label \"Box10\", marked \"C\"")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("error: The table")) && log.contains(QLatin1String("nosuchflag")), qPrintable(log));
    QVERIFY2(!log.contains(QLatin1String("s3cret")), qPrintable(log));
}

// A database that cannot be reached now is waited for with a growing delay,
// logged once, and polling goes on by itself when it is back.
void TestRuntimeCycle::transientErrorsAreWaitedOut()
{
    CycleFixture f;
    const RuntimeBinding reachable = f.binding;
    // A path in a folder that does not exist makes the connection fail, which the cycle treats as
    // waiting rather than ending.
    f.binding.connection = QStringLiteral("Provider=SQLite;Data Source=/nonexistent-folder/jobs.db");
    f.db.insertJob(f.table, 1, "Box10", "P");
    QSignalSpy ended(&f.cycle, &RuntimeCycle::ended);
    StderrCapture capture;
    f.cycle.start(QStringLiteral("Box10"), 1);
    QList<int> delays;
    for (int i = 0; i < 8; ++i) {
        f.cycle.checkFlags();
        QCOMPARE(f.cycle.state(), RuntimeCycle::State::Waiting);
        delays << f.cycle.retryDelay();
    }
    // The retry delay doubles from 1000 ms on each failed check and is capped at 60000 ms: 32000
    // doubled is 64000, which becomes 60000.
    QCOMPARE(delays, (QList<int>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000}));
    QVERIFY(!f.timer.isActive()); // the retry runs on its own timer
    f.binding = reachable;
    // Restoring the reachable binding lets the next check succeed. It prints the waiting record,
    // sets the delay back to 0 and returns to Counting without emitting ended.
    f.cycle.checkFlags();
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
    QCOMPARE(f.cycle.retryDelay(), 0);
    QCOMPARE(f.printer.counts, (QList<qsizetype>{1}));
    QCOMPARE(ended.size(), 0);
    const QString log = capture.finish();
    // Eight failed checks in a row still produce a single waiting line; recovery adds a line
    // containing "works again".
    QCOMPARE(log.count(QLatin1String("runtime: waiting:")), 1);
    QVERIFY2(log.contains(QLatin1String("works again")), qPrintable(log));
}

// Checks with nothing due add no line of their own.
void TestRuntimeCycle::idleChecksStayOutOfTheLog()
{
    // Twenty checks with an empty table write nothing at all to stderr.
    CycleFixture f;
    StderrCapture capture;
    f.cycle.start(QStringLiteral("Box10"), 1);
    for (int i = 0; i < 20; ++i)
        f.cycle.tick();
    QCOMPARE(f.checks, 20);
    QCOMPARE(capture.finish(), QString());
}

void TestRuntimeCycle::connectionIsKeptWhileTheBindingStays()
{
    // External connections are found by their name prefix in Qt's list of open connections.
    const auto external = [] {
        return QSqlDatabase::connectionNames().filter(QStringLiteral("tavrin-external-"));
    };
    CycleFixture f;
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.tick();
    const QStringList first = external();
    QCOMPARE(first.size(), 1);
    f.cycle.tick();
    QCOMPARE(external(), first);
    // Another binding (as after opening another label): a new connection.
    f.binding.executeValue = QStringLiteral("Q");
    f.cycle.tick();
    QCOMPARE(external().size(), 1);
    QVERIFY(external() != first);
    // Polling stopped: no connection is left open.
    f.binding.flagColumn.clear();
    // A binding without a flag column stops the cycle, and the connection is closed with it.
    f.cycle.tick();
    QVERIFY(external().isEmpty());
}

// A backlog larger than a chunk is printed chunk by chunk, each next chunk
// at once on the event loop rather than a period later; then the cycle
// counts again from zero.
void TestRuntimeCycle::backlogDrainsChunkByChunk()
{
    CycleFixture f;
    for (int id = 1; id <= 7; ++id)
        f.db.insertJob(f.table, id, "Box10", "P");
    // The chunk is 3 and there is no notification channel, so seven due records need three
    // batches.
    f.cycle.useStationSettings({3, {}});
    // A period of 1000 ticks keeps the cycle's own checks out of the way; the test calls
    // checkFlags() directly.
    f.cycle.start(QStringLiteral("Box10"), 1000);
    f.cycle.checkFlags();
    QCOMPARE(f.printer.counts, QList<qsizetype>{3});
    // While the backlog remains the main timer is off; the next chunk is queued on the event loop
    // instead.
    QVERIFY(!f.timer.isActive());
    // QTRY_COMPARE runs the event loop until the queued batches bring the counts to 3, 3 and 1, or
    // it times out.
    QTRY_COMPARE(f.printer.counts, (QList<qsizetype>{3, 3, 1}));
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
    QVERIFY(f.timer.isActive());
    QCOMPARE(f.cycle.cycleCounter(), 0);
    QCOMPARE(f.db.flags(f.table).values(), QList<QString>(7, QStringLiteral("C")));
}

void TestRuntimeCycle::notificationChecksAtOnce_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("listening") << true;
    QTest::newRow("not listening") << false;
}

// With a channel set, a notification on it checks at once although the next
// check by the cycle is far away; without one the record waits for the cycle.
void TestRuntimeCycle::notificationChecksAtOnce()
{
    // Both rows use Postgres; only the listening row sets a notification channel.
    QFETCH(bool, listening);
    if (const QString reason = ExternalDb::skipReason(ExternalDb::Postgres); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    CycleFixture f(ExternalDb::Postgres);
    f.cycle.useStationSettings({StationSettings::kDefaultChunk, listening ? channelName() : QString()});
    f.cycle.start(QStringLiteral("Box10"), 1000);
    // The first check opens the connection and, when a channel is set, starts listening. The table
    // is still empty, so nothing prints.
    f.cycle.checkFlags(); // connects (and listens)
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
    f.db.insertJob(f.table, 1, "Box10", "P");
    f.db.exec(QStringLiteral("NOTIFY ") + channelName());
    if (!listening) {
        // 1.5 s of event processing would have delivered a notification. The cycle's own check is
        // about 1000 s away, so the record must stay unprinted.
        QTest::qWait(1500);
        QVERIFY(f.printer.counts.isEmpty());
        QCOMPARE(f.db.flags(f.table).value(1), QStringLiteral("P"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.printer.counts, QList<qsizetype>{1}, 5000);
    QCOMPARE(f.db.flags(f.table).value(1), QStringLiteral("C"));
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
    QCOMPARE(f.cycle.cycleCounter(), 0);
    // After a notification-driven batch the counter restarts from zero and the timer runs on.
    QVERIFY(f.timer.isActive()); // the cycle stays as the fallback
}

// A record announced while a batch prints (the notification reaches the
// station with the answer to its own statements) is checked for right after
// that batch, not a period later.
void TestRuntimeCycle::notificationDuringABatchChecksRightAfter()
{
    if (const QString reason = ExternalDb::skipReason(ExternalDb::Postgres); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    CycleFixture f(ExternalDb::Postgres);
    f.cycle.useStationSettings({StationSettings::kDefaultChunk, channelName()});
    f.db.insertJob(f.table, 1, "Box10", "P");
    f.printer.during = [&] {
        // Only the first batch adds job 2 and notifies; otherwise each later batch would add
        // another record.
        if (f.printer.counts.size() == 1) {
            f.db.insertJob(f.table, 2, "Box10", "P");
            f.db.exec(QStringLiteral("NOTIFY ") + channelName());
        }
    };
    f.cycle.start(QStringLiteral("Box10"), 1000);
    f.cycle.checkFlags();
    // Right after checkFlags() only job 1 has printed. Job 2, announced during that batch, is
    // checked next from the event loop.
    QCOMPARE(f.printer.counts, QList<qsizetype>{1});
    QTRY_COMPARE_WITH_TIMEOUT(f.printer.counts, (QList<qsizetype>{1, 1}), 5000);
    QCOMPARE(f.db.flags(f.table), (QMap<int, QString>{{1, "C"}, {2, "C"}}));
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
}

// The driver quotes the channel and keeps its case, while NOTIFY Jobs folds
// to jobs: a channel that could never be reached is a configuration error.
void TestRuntimeCycle::channelWithCapitalsIsRefused()
{
    if (const QString reason = ExternalDb::skipReason(ExternalDb::Postgres); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    CycleFixture f(ExternalDb::Postgres);
    // "Jobs" contains capitals, so the first check ends the cycle with a message asking for a
    // lower-case channel.
    f.cycle.useStationSettings({StationSettings::kDefaultChunk, QStringLiteral("Jobs")});
    QSignalSpy ended(&f.cycle, &RuntimeCycle::ended);
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.checkFlags();
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Ended);
    QCOMPARE(ended.size(), 1);
    QVERIFY2(ended[0][0].toString().contains(QLatin1String("lower-case")), qPrintable(ended[0][0].toString()));
}

// StationSettings::load reads the chunk size and notification channel from the settings store.
void TestRuntimeCycle::stationSettings_data()
{
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("chunkRead");
    QTest::addColumn<QString>("channelRead");
    // Unset settings give the default chunk of 500 and an empty channel. Text with no number, zero
    // and negative chunks also fall back to 500. A leading number is taken, and the channel is
    // trimmed.
    QTest::newRow("unset") << QString() << QString() << 500 << QString();
    QTest::newRow("set") << "50" << " jobs " << 50 << "jobs";
    QTest::newRow("not a number") << "many" << "" << 500 << QString();
    QTest::newRow("zero") << "0" << "" << 500 << QString();
    QTest::newRow("negative") << "-20" << "" << 500 << QString();
    QTest::newRow("leading number") << "20 rows" << "" << 20 << QString();
}

void TestRuntimeCycle::stationSettings()
{
    QFETCH(QString, chunk);
    QFETCH(QString, channel);
    QFETCH(int, chunkRead);
    QFETCH(QString, channelRead);
    QTemporaryDir dir;
    const SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    // A null chunk marks the unset row: nothing is saved, so load() sees neither setting.
    if (!chunk.isNull())
        store.saveSettings({{Setting::RunTimeChunk, chunk}, {Setting::RunTimeNotifyChannel, channel}});
    const StationSettings read = StationSettings::load(store);
    QCOMPARE(read.chunk, chunkRead);
    QCOMPARE(read.notifyChannel, channelRead);
}

void TestRuntimeCycle::labelsOwnBindingComesFirst_data()
{
    // The label stores the flag column "flag", execute value "X" and completed value "Y"; the
    // settings binding uses "P" and "C".
    QTest::addColumn<bool>("flagFields");       // the label stores its flag settings
    QTest::addColumn<bool>("ownTable");         // the label stores a table of its own
    QTest::addColumn<Flags>("after");
    // Job 1 is due by the settings (P), job 2 by the label's values (X); job 3
    // waits in the label's own table.
    QTest::newRow("label's flag values") << true << false << Flags{{1, "P"}, {2, "Y"}};
    QTest::newRow("no flag values stored: the settings'") << false << false << Flags{{1, "C"}, {2, "X"}};
    QTest::newRow("label's own table") << true << true << Flags{{1, "P"}, {2, "X"}, {3, "Y"}};
}

// The runtime label's stored binding and flag values are what a check uses;
// the runtime settings fill in what the label does not store.
void TestRuntimeCycle::labelsOwnBindingComesFirst()
{
    QFETCH(bool, flagFields);
    QFETCH(bool, ownTable);
    QFETCH(Flags, after);
    CycleFixture f;
    f.db.insertJob(f.table, 1, "Box10", "P");
    f.db.insertJob(f.table, 2, "Box10", "X");
    // A second job table in the same database, which the label can name as its own.
    const QString other = f.db.jobTable();
    f.db.insertJob(other, 3, "Box10", "X");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.mdb"));
    QVERIFY(LabelDatabase::createFile(file).ok());
    LabelDatabase labels(file);
    QVERIFY(labels.open().ok());
    LabelRecord label;
    label.lName = QStringLiteral("Box10");
    label.lWidth = 50;
    label.lHeight = 30;
    label.Table = ownTable ? other : QString();
    label.hasFlagFields = flagFields;
    label.prnFlag = QStringLiteral("flag");
    label.prnExecute = QStringLiteral("X");
    label.prnCompleted = QStringLiteral("Y");
    label.prnLabelName = QStringLiteral("labelname");
    QVERIFY(labels.saveLabel(label, {}).ok());

    // From here on a check looks up the runtime label Box10 in this label database before falling
    // back to the fixture's binding.
    f.cycle.useStoredBindingsOf(&labels);
    f.cycle.start(QStringLiteral("Box10"), 1);
    f.cycle.checkFlags();
    QCOMPARE(f.cycle.state(), RuntimeCycle::State::Counting);
    QMap<int, QString> flags = f.db.flags(f.table);
    flags.insert(f.db.flags(other));
    // Without its own table the label never touches job 3, and the expected maps for those rows
    // leave it out.
    if (!ownTable)
        flags.remove(3);
    QCOMPARE(flags, after);
}

// Runs the tests under a QCoreApplication with no GUI; the event loop still serves the timers and
// the QTRY waits.
QTEST_GUILESS_MAIN(TestRuntimeCycle)
#include "tst_runtimecycle.moc"
