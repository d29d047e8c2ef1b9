#include "extdata/RowLocator.h"

#include <QSqlField>
#include <QSqlQuery>

namespace tavrin {

namespace {

bool isDriver(const QSqlDatabase &db, const char *name) { return db.driverName() == QLatin1String(name); }

// SQLite calls the rowid by three names; a table may use them for columns
// of its own, which then hide it under that name.
std::optional<QString> sqliteRowidName(const QSqlRecord &columns)
{
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        if (columns.indexOf(QLatin1String(name)) < 0)
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

} // namespace

Result<RowLocator> RowLocator::forTable(const QSqlDatabase &db, const ExternalTable &table)
{
    RowLocator locator;
    if (isDriver(db, "QPSQL")) {
        // Views and foreign tables have no row addresses.
        if (QSqlQuery probe(db); !probe.exec(QStringLiteral("SELECT ctid FROM %1 WHERE false").arg(table.sqlName)))
            return makeError(QStringLiteral("The table \"%1\" cannot be written back: its rows have no address (ctid), "
                                            "as a view's rows have none. Name the table itself.")
                                 .arg(table.name));
        locator.m_addressColumn = QStringLiteral("ctid");
        locator.m_bySet = true;
    } else if (table.primaryKey.isEmpty() && isDriver(db, "QSQLITE")) {
        const std::optional<QString> rowid = sqliteRowidName(table.columns);
        if (!rowid)
            return makeError(QStringLiteral("The table \"%1\" has no primary key, and its columns rowid, _rowid_ and oid "
                                            "hide the row number, so a printed record cannot be found again to mark it. "
                                            "Give the table a primary key.")
                                 .arg(table.name));
        locator.m_addressColumn = *rowid;
    } else if (table.primaryKey.isEmpty()) {
        return makeError(QStringLiteral("The table \"%1\" has no primary key, so a printed record cannot be found again "
                                        "to mark it over ODBC. Give it one, e.g. ALTER TABLE %1 ADD PRIMARY KEY (column).")
                             .arg(table.name));
    } else {
        locator.m_keyColumns = table.primaryKey;
    }
    QStringList conditions;
    if (locator.byAddress()) {
        conditions << locator.m_addressColumn + QStringLiteral(" = ?");
    } else {
        for (const QString &column : locator.m_keyColumns) {
            const Result<QString> quoted = ExternalConnection::quoteIdentifier(db, column, false);
            if (!quoted)
                return quoted.error();
            conditions << *quoted + QStringLiteral(" = ?");
        }
    }
    locator.m_condition = conditions.join(QStringLiteral(" AND "));
    return locator;
}

QVariantList RowLocator::take(QSqlRecord &row) const
{
    QVariantList locator;
    if (byAddress()) {
        locator << row.value(0);
        row.remove(0);
        return locator;
    }
    for (const QString &column : m_keyColumns)
        locator << row.value(column);
    return locator;
}

QString postgresArrayLiteral(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (QString value : values) {
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        value.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + value + QLatin1Char('"');
    }
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace tavrin
