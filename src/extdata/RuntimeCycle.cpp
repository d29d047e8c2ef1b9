#include "extdata/RuntimeCycle.h"

#include "core/Log.h"
#include "core/Numbers.h"
#include "extdata/ConnectionString.h"
#include "extdata/RuntimeBatch.h"

#include <QTimer>

namespace tavrin {

RuntimeCycle::RuntimeCycle(QTimer *cycleTimer, BindingSource source, QObject *parent)
    : QObject(parent), m_timer(cycleTimer), m_source(std::move(source))
{
    connect(m_timer, &QTimer::timeout, this, &RuntimeCycle::tick);
}

RuntimeCycle::~RuntimeCycle() = default;

int RuntimeCycle::periodFromText(const QString &text) { return leadingWholeNumber(text); }

QString RuntimeCycle::cycleTextAfterEdit(const QString &text)
{
    return leadingNumber(text) == 0.0 ? QStringLiteral("10") : text;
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
    m_timer->stop();
    Q_EMIT ticked();
    // A batch that processes events while it prints must not be overlapped,
    // and nothing runs after an error.
    if (m_state == State::Printing || m_state == State::Checking || m_state == State::Ended)
        return;
    ++m_cycleCounter;
    if (m_cycleCounter < m_cycleLength) {
        m_timer->start();
        return;
    }
    m_cycleCounter = 0;
    checkFlags();
}

void RuntimeCycle::checkFlags()
{
    const RuntimeBinding binding = m_source();
    if (!binding.isComplete()) {
        m_batch.reset();
        m_state = State::Stopped;
        m_timer->stop();
        logLine(QStringLiteral("runtime: no %1 set; polling stops").arg(binding.missingParts().join(QStringLiteral(", no "))));
        return;
    }
    m_state = State::Checking;
    if (!m_batch || m_batch->binding() != binding)
        m_batch = std::make_unique<RuntimeBatch>(binding);
    RuntimeBatch &batch = *m_batch;
    const Result<BatchReport> report = batch.run(m_labelName, [this](const DueRecords &due) { return printDue(due); });
    logLine(QStringLiteral("check: label \"%1\" in %2 [%3]: %4")
                .arg(logSafe(m_labelName), ConnectionString::masked(binding.connection), logSafe(binding.table),
                     report ? QStringLiteral("%1 due").arg(report->records.size()) : QStringLiteral("failed")));
    if (!report) {
        endWithError(report.errorMessage());
        return;
    }
    for (int i : report->completed)
        logLine(QStringLiteral("printed: record %1 of label \"%2\", %3")
                    .arg(batch.describe(report->records, i), logSafe(m_labelName),
                         binding.deletesRecords() ? QStringLiteral("deleted")
                                                  : QStringLiteral("marked \"%1\"").arg(logSafe(binding.completedValue))));
    for (int i : report->changedMeanwhile)
        logLine(QStringLiteral("printed: record %1 of label \"%2\", changed by someone else meanwhile: left as it is")
                    .arg(batch.describe(report->records, i), logSafe(m_labelName)));
    m_state = State::Counting;
    m_timer->start();
}

Status RuntimeCycle::printDue(const DueRecords &records)
{
    if (!m_printer)
        return makeError(QStringLiteral("Printing is not available, so the due records cannot be printed."));
    m_state = State::Printing;
    return m_printer->printBatch(m_labelName, records);
}

void RuntimeCycle::endWithError(const QString &message)
{
    m_batch.reset();
    m_state = State::Ended;
    m_timer->stop();
    logLine(QStringLiteral("error: %1").arg(message));
    Q_EMIT ended(message);
}

} // namespace tavrin
