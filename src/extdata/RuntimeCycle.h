#pragma once

#include "core/Result.h"
#include "extdata/DueRecord.h"
#include "extdata/PrintedJournal.h"
#include "extdata/RuntimeSettings.h"
#include "printing/PrintJob.h"

#include <QElapsedTimer>

#include <QObject>
#include <functional>
#include <memory>

class QTimer;

namespace tavrin {

// The printing side of a runtime batch: prints the label once per record,
// all records as pages of ONE print document, each record's values in the
// label's bound objects (DueRecord::boundValue of the object's data field).
// It returns success only after the document has been handed to the
// printer; the records are marked completed after that, and not at all when
// it fails. It must not start cycleTimer itself (the cycle re-arms after the
// write-back).
class RuntimeBatch;
struct BatchReport;
class LabelDatabase;

class BatchPrinter {
public:
    virtual ~BatchPrinter() = default;
    virtual Status printBatch(const QString &labelName, const DueRecords &records) = 0;
    // Prints what can be printed: records whose label cannot be laid out are
    // removed from `records` (they stay due); by default all are printed,
    // the hand-over's check asked first (HandOver: its check is asked once
    // the document is made and before it goes to the printer, and an error,
    // the records no longer this station's, drops the document).
    virtual Status printPrintable(const QString &labelName, DueRecords &records, const HandOver &handOver)
    {
        if (handOver.check) {
            if (Status s = handOver.check(); !s)
                return s;
        }
        return printBatch(labelName, records);
    }
};

// The unattended polling cycle. cycleTimer (1000 ms) ticks; every
// cycleLength-th tick runs checkFlags, which reads the due records of the
// runtime label, has them printed and marks them completed. The timer is
// re-armed after a check without records and after a batch; it stays off
// when the binding is incomplete (Stopped) and after an error that cannot go
// away by itself (Ended, and ended() is emitted with the message). A
// transient error (database or printer unreachable) is logged once and the
// check is tried again after a growing delay, 1 s doubling up to 60 s
// (Waiting), until it succeeds. A check claims at most one chunk of the due
// records; while chunks come back full the next check follows at once, on
// the event loop, so that a backlog drains chunk by chunk. On PostgreSQL the
// station may LISTEN on a channel: a notification checks at once (or right
// after the check in hand), and the cycle stays as the fallback. The external connection is kept from one
// check to the next while the binding stays the same. The log gets a line
// per batch and per change of state; checks with nothing due only add to a
// heartbeat line every heartbeatInterval().
class RuntimeCycle : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Counting, Checking, Printing, Waiting, Stopped, Ended };

    // The binding is read afresh at every check (it lives in the main
    // window's Database frame and changes when a label is opened).
    using BindingSource = std::function<RuntimeBinding()>;

    RuntimeCycle(QTimer *cycleTimer, BindingSource source, QObject *parent = nullptr);
    ~RuntimeCycle() override;

    void setBatchPrinter(BatchPrinter *printer) { m_printer = printer; }
    // Where records printed but not yet marked are kept between checks.
    void setJournalFile(const QString &filePath) { m_journal = PrintedJournal(filePath); }
    // The runtime label's own binding and flag values, read from this label
    // database at every check, take precedence over the binding source's.
    void useStoredBindingsOf(LabelDatabase *labels) { m_labels = labels; }
    // Chunk size and notification channel; used from the next connection on.
    void useStationSettings(const StationSettings &settings);

    static constexpr int kMaxRetryDelayMs = 60000;
    static int heartbeatInterval() { return 300000; }
    // The delay before the next try after a transient error.
    int retryDelay() const { return m_retryDelayMs; }

    // The period of a cycle text: its leading number, halves to even (0 when
    // there is none). 1 or less checks at every tick.
    static int periodFromText(const QString &text);
    // The rTime box after editing: "10" when its leading number is 0 (also
    // for text without a number); any other text as typed.
    static QString cycleTextAfterEdit(const QString &text);

    // Starts polling for the label with the given period (runtime settings, mode "Run").
    void start(const QString &labelName, int cycleLength);

    // The timer's handler: one tick.
    void tick();
    // One check of the external table (and the batch when records are due).
    void checkFlags();
    // A change was announced: check at once when counting, or right after
    // the check in hand.
    void wake();

    State state() const { return m_state; }
    // A check or its batch is in hand (it may be waiting for the printer).
    bool isBusy() const { return m_state == State::Checking || m_state == State::Printing; }
    int cycleLength() const { return m_cycleLength; }
    int cycleCounter() const { return m_cycleCounter; }
    const QString &runTimeLabelName() const { return m_labelName; }
    QTimer *cycleTimer() const { return m_timer; }

Q_SIGNALS:
    // Every tick; the design surface is hidden at every tick.
    void ticked();
    // A check or batch failed; polling has ended.
    void ended(const QString &message);
    // A check (and its batch) is over, whatever its outcome.
    void checkEnded();

private:
    void runCheck();
    void endWithError(const QString &message);
    void waitAfter(const QString &message);
    void logBatch(const BatchReport &report, const RuntimeBinding &binding);
    void heartbeat();
    Status printDue(DueRecords &records);
    void checkSoon();
    RuntimeBinding currentBinding() const;

    QTimer *m_timer;
    BindingSource m_source;
    BatchPrinter *m_printer = nullptr;
    LabelDatabase *m_labels = nullptr;
    std::unique_ptr<RuntimeBatch> m_batch;
    PrintedJournal m_journal;
    QTimer *m_retry;
    QTimer *m_nextCheck; // the check that follows at once (a full chunk, a notification)
    StationSettings m_station;
    bool m_wakePending = false;
    QElapsedTimer m_sinceHeartbeat;
    int m_quietChecks = 0;
    int m_retryDelayMs = 0;
    State m_state = State::Off;
    QString m_labelName;
    int m_cycleLength = 0;
    int m_cycleCounter = 0;
};

} // namespace tavrin
