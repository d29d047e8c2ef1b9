#pragma once

#include "core/Result.h"
#include "extdata/ExternalConnection.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

namespace tavrin {

// How a claimed row of an external table is found again to be marked.
//
// On PostgreSQL by the row's address (ctid) as the claim returned it: the
// claim locks the row, so its address cannot change before it is marked,
// and the whole chunk is marked in one statement by an array of addresses.
// On SQLite by the primary key, or by the rowid when the table has none
// (the claim holds the database's write lock). Over ODBC by the primary key.
class RowLocator {
public:
    // Refuses a table whose rows cannot be found again, saying why.
    static Result<RowLocator> forTable(const QSqlDatabase &db, const ExternalTable &table);

    // The row's address is read before the table's own columns.
    bool byAddress() const { return !m_addressColumn.isEmpty(); }
    // What the claim selects before "*": "ctid, " or "rowid, ", or "".
    QString leadingColumns() const { return byAddress() ? m_addressColumn + QStringLiteral(", ") : QString(); }
    // The locator of a row as the claim read it. An address read before the
    // table's columns is taken off the record, which then holds only these.
    QVariantList take(QSqlRecord &row) const;
    // The condition that finds one row by its locator, one "?" per value:
    // "ctid = ?", "id = ?", "a = ? AND b = ?".
    const QString &condition() const { return m_condition; }
    // Marking on this database takes a whole chunk in one statement (an
    // array of addresses); otherwise one prepared statement per row.
    bool marksBySet() const { return m_bySet; }

private:
    QString m_addressColumn;
    QStringList m_keyColumns; // when found by primary key
    QString m_condition;
    bool m_bySet = false;
};

// A PostgreSQL array literal of texts ({"a","b"}), to be bound as one
// parameter and cast on the server.
QString postgresArrayLiteral(const QStringList &values);

} // namespace tavrin
