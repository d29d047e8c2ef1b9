#pragma once

#include "core/Result.h"
#include "core/StalledCallWatch.h"
#include "extdata/DueRecord.h"
#include "extdata/ExternalConnection.h"
#include "extdata/PrintedJournal.h"

#include <QVariantList>
#include <memory>

namespace tavrin {

// How a batch ended.
struct BatchReport {
    DueRecords records;        // the due records found (and printed, when not empty)
    QList<int> completed;      // positions of the records marked completed (or deleted)
    QList<int> changedMeanwhile; // positions of records someone else changed after they were read: left alone
};

// The due records of one label in the external table, and the write-back
// after they have been printed.
//
// The due records are those whose label-name column equals the label name
// and whose flag column holds the execute value (both bound parameters). The
// table must have a primary key: records are found again by it.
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

    // Marks what the journal holds, then reads and claims the due records,
    // prints them and marks them. A failing print step changes nothing.
    Result<BatchReport> run(const QString &labelName, const PrintStep &print);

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
    Status markJournaled(const QString &scope);
    Status openAndCheck();
    Result<DueRecords> fetchOnce(const QString &labelName);
    // Starts the claim's transaction; false when another station holds the table.
    Result<bool> beginClaim();
    void endClaim();
    void disconnect();
    QVariantList keyOf(const DueRecord &record) const;

    struct Statement {
        QString sql;
        QVariantList values;
    };
    Result<Statement> identity(const QVariantList &key) const;
    Result<Statement> writeStatement(const QVariantList &key) const;
    Status checkFlagValues() const;
    Status checkBindable(const QStringList &values) const;
    QSqlDatabase db() const { return m_connection->database(); }
    // Watches one database call for the answer limit.
    StalledCallWatch::Call watchedCall() const;

    RuntimeBinding m_binding;
    PrintedJournal *m_journal;
    bool m_claimed = false;
    std::optional<BatchReport> m_marked; // marks written before the hand-over, not committed yet
    std::chrono::milliseconds m_answerLimit{25000};
    std::unique_ptr<ExternalConnection> m_connection;
    std::optional<ExternalTable> m_table;
    QString m_flagSql;
    QString m_labelSql;
};

} // namespace tavrin
