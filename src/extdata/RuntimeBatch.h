#pragma once

#include "core/Result.h"
#include "core/StalledCallWatch.h"
#include "extdata/DueRecord.h"
#include "extdata/ExternalConnection.h"
#include "extdata/PrintedJournal.h"
#include "extdata/RowLocator.h"
#include "printing/PrintJob.h"

#include <QVariantList>
#include <functional>
#include <memory>

namespace tavrin {

// How a batch ended.
struct BatchReport {
    DueRecords records;        // the due records found (and printed, when not empty)
    QList<int> completed;      // positions of the records marked completed (or deleted)
    QList<int> changedMeanwhile; // positions of records someone else changed after they were read: left alone
    bool chunkFull = false;    // as many records as one chunk takes were due: more may be waiting
    qint64 markingNs = 0;      // time spent marking (or deleting) the printed records
    bool notifiedMeanwhile = false; // a change was announced while this run talked to the database
};

// The due records of one label in the external table, and the write-back
// after they have been printed.
//
// The due records are those whose label-name column equals the label name
// and whose flag column holds the execute value (both bound parameters).
// A run claims at most one chunk of them (setChunkSize), prints and marks
// it; the caller runs again while chunks come back full. The printed
// records are marked in one statement per chunk on PostgreSQL and with one
// prepared statement in the claim's transaction elsewhere; how a record is
// found again is RowLocator's matter.
//
// Several stations may poll one table: a fetch claims the due records before
// they are printed, and the claim is held until they are marked. On
// PostgreSQL the records are locked (SELECT ... FOR UPDATE SKIP LOCKED), so
// another station skips them; on SQLite the check holds the database's write
// lock (BEGIN IMMEDIATE), and a station that finds it taken prints nothing
// at that check. Over ODBC the fetch runs in a transaction, but what it
// locks is the driver's matter: give such a table one station.
//
// The completed value is written only after the print step succeeded, in
// the claim's transaction, and only into records that still hold the execute
// value; a completed value of exactly "-D" deletes them instead. A station
// that dies while it holds a claim releases it with its connection: those
// records are due again (and may print again, the one case in which they do).
// When the write-back fails after printing (the database went away), the
// printed records are kept in the journal and marked before anything else
// at the next check, instead of being printed again.
//
// Errors that may go away by themselves (the database unreachable, the
// connection lost, the printer not taking the job) are transient; a binding
// that cannot work (a missing table or column, no primary key, flag values
// that do not fit the column) is not.
class RuntimeBatch {
public:
    // journal: where printed but unmarked records are kept (may be null).
    explicit RuntimeBatch(RuntimeBinding binding, PrintedJournal *journal = nullptr);
    ~RuntimeBatch();

    const RuntimeBinding &binding() const { return m_binding; }
    // How long one database call may wait for an answer before its
    // connection is dropped (a frozen server); 25 s unless set.
    void setAnswerLimit(std::chrono::milliseconds limit) { m_answerLimit = limit; }
    // The most records one run claims; 0 (the default) claims all that are due.
    void setChunkSize(int records) { m_chunkSize = std::max(0, records); }
    int chunkSize() const { return m_chunkSize; }
    // PostgreSQL: LISTEN on `channel` (lower-case letters, digits and _) on
    // every connection this batch opens, and call `wake` from the event loop
    // when a notification arrives. An empty channel listens to nothing.
    void setWakeUp(const QString &channel, std::function<void()> wake);

    // Marks what the journal holds, then reads and claims the due records,
    // prints them and marks them. A failing print step changes nothing.
    // A binding to a CSV file is refused before anything is read.
    Result<BatchReport> run(const QString &labelName, const PrintStep &print);

    // The runtime serves database tables only: a CSV file as the data source
    // is refused (its rows cannot be claimed or marked), never transient.
    static Status checkTableSource(const QString &connection);

    // Writes the completed value into the claimed records within the claim
    // (committed by run() once the print step succeeds, undone when it
    // fails). Called by the print step once the pages are made and before
    // they go to the printer: a print that takes long may outlive the claim
    // (the server restarted or cut the connection), and another station may
    // then print the same records, so this one must not; and once the marks
    // are written only their commit is left after the hand-over, the
    // shortest time in which a lost database can leave printed records
    // unmarked. A lost claim is a transient error, the connection dropped.
    Status markBeforeHandOver(const DueRecords &records);

    // How the print step hands `records` over: marks them before the
    // hand-over (markBeforeHandOver), names the job uniquely and notes it in
    // the journal once CUPS has made it, before its document is sent. The
    // records are read when the hand-over happens (the print step may have
    // left some out).
    HandOver handOver(const QString &labelName, const DueRecords &records);

    // A short, log-safe name of a record: its primary-key values, or its
    // position when the table has no primary key.
    QString describe(const DueRecords &records, int position) const;
    // The table as resolved by the last fetch.
    const std::optional<ExternalTable> &table() const { return m_table; }

private:
    // Reads and claims the due records, connecting and checking the names
    // first when there is no kept connection (a kept connection that fails
    // is tried once more on a new one). With records, the claim stays open
    // until they are marked.
    Result<DueRecords> fetch(const QString &labelName);
    // Writes the completed value into the claimed records, or deletes them,
    // within the claim. Rows someone else changed meanwhile are left alone
    // and reported. An error ends the claim.
    Result<BatchReport> markClaimed(const DueRecords &records);
    // Commits the claim's transaction, which ends it.
    Status commitClaim();
    // Marks the claimed records; the positions of those marked. A record no
    // longer holding the execute value is left alone.
    Result<QList<int>> markRows(const DueRecords &records);
    Result<QList<int>> markBySet(const DueRecords &records);
    Result<QList<int>> markEach(const RowLocator &locator, const QList<QVariantList> &locators);
    QString claimStatement() const;
    Status listen();
    // The report, noting whether a notification arrived with the run's answers.
    BatchReport withNotifications(BatchReport report) const;
    Status markJournaled(const QString &scope);
    // Asks CUPS what became of the jobs of earlier runs in this scope: what
    // printed joins the journal's printed records, what never will is
    // forgotten (its records print again); a job CUPS still holds without
    // having printed it is a transient error: nothing of this label prints
    // before its fate is known.
    Status settleJobs(const QString &scope);
    // A journal write that fails (a full disk) does not stop printing: it is
    // logged once per outage, and once more when a write succeeds again.
    void noteJournalWrite(const Status &written);
    // Notes a job CUPS has made for the claimed records (tables with a primary key).
    Status noteJob(const DueRecords &records, const CupsJobRef &job);
    Status openAndCheck();
    Result<DueRecords> fetchOnce(const QString &labelName);
    // Starts the claim's transaction; false when another station holds the table.
    Result<bool> beginClaim();
    void endClaim();
    void disconnect();
    QVariantList keyOf(const DueRecord &record) const;

    Status checkFlagValues() const;
    Status checkBindable(const QStringList &values) const;
    QSqlDatabase db() const { return m_connection->database(); }
    // Watches one database call for the answer limit.
    StalledCallWatch::Call watchedCall() const;

    RuntimeBinding m_binding;
    PrintedJournal *m_journal;
    bool m_claimed = false;
    std::optional<BatchReport> m_marked; // marks written before the hand-over, not committed yet
    QString m_scope;                     // the journal's scope of the run in hand
    std::optional<SubmittedJob> m_job;   // the job made for the run in hand, as noted in the journal
    bool m_journalFailing = false;       // the last journal write failed
    std::chrono::milliseconds m_answerLimit{25000};
    std::unique_ptr<ExternalConnection> m_connection;
    std::optional<ExternalTable> m_table;
    std::optional<RowLocator> m_locator;
    int m_chunkSize = 0;
    QString m_wakeChannel;
    std::function<void()> m_wake;
    QString m_flagSql;
    QString m_labelSql;
};

} // namespace tavrin
