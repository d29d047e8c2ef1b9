#pragma once

#include "core/Result.h"
#include "extdata/ConnectionString.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>

namespace tavrin {

// A table of the external database, checked against the database's own
// lists, with the names already quoted by the driver for SQL text.
struct ExternalTable {
    QString name;          // as listed by the database ("LIB1.Jobs" when qualified)
    QString sqlName;       // quoted (and schema-qualified) for SQL text
    QSqlRecord columns;    // every column, in table order
    QStringList primaryKey;// the primary key's columns; empty when the table has none
};

// One connection to the external database, named uniquely and closed (and
// removed) when the object goes away. Nothing is put into SQL text that the
// database's own lists did not confirm and its driver did not quote.
class ExternalConnection {
public:
    explicit ExternalConnection(QString connectionString);
    ~ExternalConnection();
    ExternalConnection(const ExternalConnection &) = delete;
    ExternalConnection &operator=(const ExternalConnection &) = delete;

    // The connection string as it may be shown (passwords masked).
    QString displayText() const { return ConnectionString::masked(m_text); }

    Status open();
    bool isOpen() const;
    QSqlDatabase database() const;
    // The connected socket of an open PostgreSQL connection, -1 for other
    // drivers (SQLite is a local file; ODBC drivers keep theirs hidden).
    static int socketOf(const QSqlDatabase &db);
    // Takes the notifications that libpq has already read but not handed
    // on: one that came with the answer to a statement leaves nothing on the
    // socket for the driver's notifier to see. Their number; 0 for other drivers.
    static int takeNotifications(const QSqlDatabase &db);

    // The user's tables and views in the order the database lists them; the
    // database's own catalogue (sqlite_*, PostgreSQL's pg_catalog and
    // information_schema, ODBC's system tables) is left out.
    Result<QStringList> tables() const;
    // The column names of a table, in table order.
    Result<QStringList> columns(const QString &table) const;

    // Finds a table (qualified by library when it is not empty) in the
    // database's list: the exact name, or else the only one that differs
    // just by case. Reads its columns and primary key from the catalogue
    // (TableCatalogue). A name that is not plain (checkPlainName) is refused
    // before the database is asked anything.
    Result<ExternalTable> resolveTable(const QString &table, const QString &library = {}) const;
    // Finds a column of the table like resolveTable finds a table and
    // returns it quoted for SQL text.
    static Result<QString> quotedColumn(const QSqlDatabase &db, const ExternalTable &table, const QString &column);
    // The column's name as the table spells it (exact, or the only case-insensitive
    // match); a name that is not plain is refused.
    static Result<QString> columnName(const ExternalTable &table, const QString &column);

    // Quotes one name with the driver; refuses a name that the driver would
    // not turn into one plainly quoted identifier.
    static Result<QString> quoteIdentifier(const QSqlDatabase &db, const QString &name, bool tableName);

private:
    Status configure(QSqlDatabase &db, const ConnectionString &cs) const;

    QString m_text;
    QString m_name;
};

// The entry of a list that names `wanted`: exact, else the only one equal
// without regard to case.
std::optional<QString> findName(const QStringList &names, const QString &wanted);

} // namespace tavrin
