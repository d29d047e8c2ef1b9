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
// (the claim holds the database's write lock). Over ODBC by the primary
// key, or, without one, by the row's own values: every column equal (or
// both NULL).
class RowLocator {
public:
    // Refuses a table whose rows cannot be found again, saying why.
    static Result<RowLocator> forTable(const QSqlDatabase &db, const ExternalTable &table);
    // By the primary key, which names a row beyond its claim.
    static Result<RowLocator> byPrimaryKey(const QSqlDatabase &db, const ExternalTable &table);

    // The row's address is read before the table's own columns.
    bool byAddress() const { return !m_addressColumn.isEmpty(); }
    // What the claim selects before "*": "ctid, " or "rowid, ", or "".
    QString leadingColumns() const { return byAddress() ? m_addressColumn + QStringLiteral(", ") : QString(); }
    // The locator of a row as the claim read it. An address read before the
    // table's columns is taken off the record, which then holds only these.
    QVariantList take(QSqlRecord &row) const;
    // The condition that finds the row of a locator, and the values it
    // binds: "ctid = ?", "id = ?", "a = ? AND b IS NULL".
    QString condition(const QVariantList &locator) const;
    QVariantList parameters(const QVariantList &locator) const;
    // Found by its values: a row that no longer matches them cannot be told
    // from one that was never there.
    bool byValues() const { return m_byValues; }
    // Marking on this database takes a whole chunk in one statement (an
    // array of addresses); otherwise one prepared statement per row.
    bool marksBySet() const { return m_bySet; }

private:
    Status useColumns(const QSqlDatabase &db, const QStringList &columns);

    QString m_addressColumn;
    QStringList m_keyColumns;    // found by these columns (the primary key, or all of them)
    QStringList m_quotedColumns; // the same, quoted for SQL text
    bool m_byValues = false;
    bool m_bySet = false;
};

// A PostgreSQL array literal of texts ({"a","b"}), to be bound as one
// parameter and cast on the server.
QString postgresArrayLiteral(const QStringList &values);

} // namespace tavrin
