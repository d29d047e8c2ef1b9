#pragma once

#include "core/Result.h"
#include "extdata/DueRecord.h"
#include "extdata/ExternalConnection.h"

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
// and whose flag column equals the execute value (both bound parameters).
// Their completed value is written only after the print step succeeded, in
// one transaction, and only into records that still hold the execute value;
// a completed value of exactly "-D" deletes them instead. A record is found
// again by the table's primary key or, without one, by all the values it
// was read with (a table whose due records cannot be told apart that way is
// refused before anything is printed).
//
// The connection and the checked names are kept for the next fetch, so that
// a poll with nothing due costs one query. A fetch that fails on a kept
// connection (a server restarted meanwhile) is tried once more on a new one.
class RuntimeBatch {
public:
    explicit RuntimeBatch(RuntimeBinding binding);
    ~RuntimeBatch();

    const RuntimeBinding &binding() const { return m_binding; }

    // Reads the due records (an exact count), connecting and checking the
    // names first when there is no kept connection. The connection stays
    // open for writeBack and later fetches.
    Result<DueRecords> fetch(const QString &labelName);
    // Writes the completed value into the records of the last fetch, or
    // deletes them, in one transaction. Rows someone else changed meanwhile
    // are left alone and reported.
    Result<BatchReport> writeBack(const DueRecords &records);
    // fetch; with records: print them, then writeBack. A failing print step
    // changes nothing.
    Result<BatchReport> run(const QString &labelName, const PrintStep &print);

    // A short, log-safe name of a record: its primary-key values, or its
    // position when the table has no primary key.
    QString describe(const DueRecords &records, int position) const;
    // The table as resolved by the last fetch.
    const std::optional<ExternalTable> &table() const { return m_table; }

private:
    Status openAndCheck();
    Result<DueRecords> fetchOnce(const QString &labelName);
    void disconnect();

    struct Statement {
        QString sql;
        QVariantList values;
    };
    Result<Statement> identity(const DueRecord &record) const;
    Result<Statement> writeStatement(const DueRecord &record) const;
    Status checkFlagValues() const;
    Status checkIdentifiable(const DueRecords &records) const;
    Status checkBindable(const QStringList &values) const;
    QSqlDatabase db() const { return m_connection->database(); }

    RuntimeBinding m_binding;
    std::unique_ptr<ExternalConnection> m_connection;
    std::optional<ExternalTable> m_table;
    QString m_flagSql;
    QString m_labelSql;
};

} // namespace tavrin
