/*
 * Drives the unattended polling loop. The one-second cycle timer calls tick, which counts ticks
 * and runs checkFlags once every cycle length. runCheck builds a new batch when the binding
 * changes, runs it with printDue as its print step, and picks the next step from the outcome.
 * Three timers share m_state: the cycle timer counts, m_retry backs off after a transient error,
 * and m_nextCheck starts a follow-up check at once after a full chunk or a notification. The state
 * keeps tick and wake from overlapping a check, and after Stopped or Ended the cycle timer stays
 * off until start is called.
 */
#include "extdata/RuntimeCycle.h"

#include "core/Log.h"
#include "core/Numbers.h"
#include "extdata/ConnectionString.h"
#include "extdata/RuntimeBatch.h"
#include "label/LabelDatabase.h"

#include <QTimer>
#include <utility>

namespace tavrin {

RuntimeCycle::RuntimeCycle(QTimer *cycleTimer, BindingSource source, QObject *parent)
    : QObject(parent), m_timer(cycleTimer), m_source(std::move(source)), m_retry(new QTimer(this)),
      m_nextCheck(new QTimer(this))
{
    // Single shot with no delay: the follow-up check runs on the next pass of the event loop,
    // after the current runCheck has returned, instead of being called from inside it.
    m_nextCheck->setSingleShot(true);
    m_nextCheck->setInterval(0);
    connect(m_nextCheck, &QTimer::timeout, this, &RuntimeCycle::checkFlags);
    connect(m_timer, &QTimer::timeout, this, &RuntimeCycle::tick);
    m_retry->setSingleShot(true);
    // Single shot as well; waitAfter starts it again with the new delay each time a check fails.
    connect(m_retry, &QTimer::timeout, this, &RuntimeCycle::checkFlags);
    // The first heartbeat line can come one interval after construction at the earliest.
    m_sinceHeartbeat.start();
}

RuntimeCycle::~RuntimeCycle() = default;

int RuntimeCycle::periodFromText(const QString &text) { return leadingWholeNumber(text); }

QString RuntimeCycle::cycleTextAfterEdit(const QString &text)
{
    // For example "0" or "abc" become "10", while "5" or "7 s" stay as typed.
    return leadingNumber(text) == 0.0 ? QStringLiteral("10") : text;
}

void RuntimeCycle::useStationSettings(const StationSettings &settings)
{
    m_station = settings;
    // Dropping the batch makes the next check build a new one, which takes the new chunk size and
    // channel with a new connection.
    m_batch.reset();
}

void RuntimeCycle::start(const QString &labelName, int cycleLength)
{
    m_labelName = labelName;
    m_cycleLength = cycleLength;
    m_state = State::Counting;
    m_timer->start();
}

void RuntimeCycle::tick()
{
    // The timer is re-armed only when this tick goes on counting, so no tick arrives while a
    // check, wait or error is in hand.
    m_timer->stop();
    Q_EMIT ticked();
    // A batch must not be overlapped, a wait runs its own timer, and
    // nothing runs after an error.
    if (m_state == State::Printing || m_state == State::Checking || m_state == State::Waiting || m_state == State::Ended)
        return;
    // With a cycle length of 10, ticks 1 to 9 re-arm the timer and the 10th runs a check; a length
    // of 1 or less checks at every tick, since the counter reaches 1 at once.
    ++m_cycleCounter;
    if (m_cycleCounter < m_cycleLength) {
        m_timer->start();
        return;
    }
    m_cycleCounter = 0;
    checkFlags();
}

RuntimeBinding RuntimeCycle::currentBinding() const
{
    const RuntimeBinding settings = m_source();
    if (!m_labels)
        return settings;
    // A label that cannot be read now prints nothing either: the print
    // step reports it.
    const Result<std::optional<LabelRecord>> label = m_labels->findLabel(m_labelName);
    // When the label is absent or cannot be read, the source's binding is used unchanged.
    return label && label->has_value() ? settings.withStoredValues(**label) : settings;
}

void RuntimeCycle::checkFlags()
{
    runCheck();
    // Emitted after every check, whether it printed, waited, stopped or ended.
    Q_EMIT checkEnded();
}

void RuntimeCycle::runCheck()
{
    const RuntimeBinding binding = currentBinding();
    if (!binding.isComplete()) {
        m_batch.reset();
        m_state = State::Stopped;
        m_timer->stop();
        // For example, with missing parts "table" and "flag" the line reads "runtime: no table, no
        // flag set; polling stops".
        logLine(QStringLiteral("runtime: no %1 set; polling stops").arg(binding.missingParts().join(QStringLiteral(", no "))));
        return;
    }
    m_state = State::Checking;
    // The batch is kept, with its open connection, while the binding stays the same; a changed
    // binding gets a fresh batch that shares the cycle's journal.
    if (!m_batch || m_batch->binding() != binding) {
        m_batch = std::make_unique<RuntimeBatch>(binding, &m_journal);
        m_batch->setChunkSize(m_station.chunk);
        m_batch->setWakeUp(m_station.notifyChannel, [this] { wake(); });
    }
    const Result<BatchReport> report = m_batch->run(m_labelName, [this](DueRecords &due) { return printDue(due); });
    if (!report) {
        if (report.error().transient)
            waitAfter(report.errorMessage());
        else
            endWithError(report.errorMessage());
        return;
    }
    // A nonzero delay means the previous check failed transiently: the first success logs the
    // recovery once and resets the backoff.
    if (m_retryDelayMs > 0) {
        logLine(QStringLiteral("runtime: the check works again; polling goes on"));
        m_retryDelayMs = 0;
    }
    if (report->records.isEmpty())
        heartbeat();
    else
        logBatch(*report, binding);
    // std::exchange reads and clears a pending wake in one step, so a notification that came
    // during the check leads to one follow-up, not a repeated one.
    if (report->chunkFull || report->notifiedMeanwhile || std::exchange(m_wakePending, false)) {
        checkSoon();
        return;
    }
    m_state = State::Counting;
    m_timer->start();
}

void RuntimeCycle::checkSoon()
{
    m_timer->stop();
    m_cycleCounter = 0;
    // While m_nextCheck is pending, tick returns early and wake sets no flag, since the coming
    // check already covers it.
    m_state = State::Checking; // ticks wait for it
    m_nextCheck->start();
}

void RuntimeCycle::wake()
{
    // Only while counting can a wake start a check directly; during a check the wake is kept for
    // runCheck to honour.
    if (m_state == State::Counting)
        checkSoon();
    else if ((m_state == State::Checking || m_state == State::Printing) && !m_nextCheck->isActive())
        m_wakePending = true;
}

void RuntimeCycle::logBatch(const BatchReport &report, const RuntimeBinding &binding)
{
    logLine(QStringLiteral("check: label \"%1\" in %2 [%3]: %4 due, %5 printed and marked")
                .arg(logSafe(m_labelName), ConnectionString::masked(binding.connection), logSafe(binding.table))
                .arg(report.records.size())
                .arg(report.completed.size()));
    for (int i : report.completed)
        logLine(QStringLiteral("printed: record %1 of label \"%2\", %3")
                    .arg(m_batch->describe(report.records, i), logSafe(m_labelName),
                         binding.deletesRecords() ? QStringLiteral("deleted")
                                                  : QStringLiteral("marked \"%1\"").arg(logSafe(binding.completedValue))));
    for (int i : report.changedMeanwhile)
        logLine(QStringLiteral("printed: record %1 of label \"%2\", changed by someone else meanwhile: left as it is")
                    .arg(m_batch->describe(report.records, i), logSafe(m_labelName)));
}

void RuntimeCycle::heartbeat()
{
    ++m_quietChecks;
    // Quiet checks are only counted until the interval has passed since the last line; that line
    // then gives their count.
    if (m_sinceHeartbeat.elapsed() < heartbeatInterval())
        return;
    logLine(QStringLiteral("runtime: polling label \"%1\": %2 checks with nothing due since the last line")
                .arg(logSafe(m_labelName))
                .arg(m_quietChecks));
    m_quietChecks = 0;
    m_sinceHeartbeat.restart();
}

void RuntimeCycle::waitAfter(const QString &message)
{
    // Only the first failure of an outage is logged; later ones just grow the delay.
    if (m_retryDelayMs == 0)
        logLine(QStringLiteral("runtime: waiting: %1").arg(message));
    // The delay goes 1000, 2000, 4000 and so on up to 32000 ms, then stays at the 60000 ms cap.
    m_retryDelayMs = m_retryDelayMs == 0 ? 1000 : std::min(kMaxRetryDelayMs, m_retryDelayMs * 2);
    m_state = State::Waiting;
    // A pending wake is dropped because the retry checks anyway.
    m_wakePending = false;
    m_timer->stop();
    m_retry->start(m_retryDelayMs);
}

Status RuntimeCycle::printDue(DueRecords &records)
{
    if (!m_printer)
        return makeError(QStringLiteral("Printing is not available, so the due records cannot be printed."));
    // Setting Printing first lets a notification that arrives during the print be remembered as a
    // pending wake.
    m_state = State::Printing;
    return m_printer->printPrintable(m_labelName, records, m_batch->handOver(m_labelName, records));
}

void RuntimeCycle::endWithError(const QString &message)
{
    // Dropping the batch closes its connection, and every timer is stopped so that no later check
    // runs.
    m_batch.reset();
    m_retry->stop();
    m_nextCheck->stop();
    m_state = State::Ended;
    m_timer->stop();
    logLine(QStringLiteral("error: %1").arg(message));
    Q_EMIT ended(message);
}

} // namespace tavrin
