/*
 * Chooses how a claimed row of an external table is found again, by driver and table shape, and
 * builds the SQL pieces for that choice. forTable() decides: PostgreSQL goes by ctid and marks a
 * chunk as a set, other drivers by the primary key when there is one, SQLite without one by the
 * first rowid name no column hides, and any other driver by all columns, refusing types that may
 * not read back equal. useColumns() fills the plain and quoted column lists that take(),
 * condition() and parameters() then read. condition() and parameters() must be given the same
 * locator, so that placeholders and bound values stay in step.
 */
#include "extdata/RowLocator.h"

#include "extdata/ColumnTypes.h"

#include <QSqlField>
#include <QSqlQuery>

namespace tavrin {

namespace {

bool isDriver(const QSqlDatabase &db, const char *name) { return db.driverName() == QLatin1String(name); }

// SQLite calls the rowid by three names; a table may use them for columns
// of its own, which then hide it under that name.
std::optional<QString> sqliteRowidName(const QSqlRecord &columns)
{
    // Tried in this order, and the first name that no column takes is used: a table with its own
    // column "rowid" gets "_rowid_".
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        if (columns.indexOf(QLatin1String(name)) < 0)
            return QString::fromLatin1(name);
    }
    // All three names are taken by columns, so no name reaches the row number.
    return std::nullopt;
}

// Values that come back from the database exactly as they are stored, so
// that a row can be found again by them: texts, whole numbers, truth
// values and dates. Floating-point numbers, times and bytes may not.
bool comparesExactly(QMetaType type)
{
    const int id = type.id();
    return isWholeNumberType(type) || id == QMetaType::QString || id == QMetaType::Bool || id == QMetaType::QDate;
}

} // namespace

Result<RowLocator> RowLocator::forTable(const QSqlDatabase &db, const ExternalTable &table)
{
    RowLocator locator;
    // On PostgreSQL the ctid is used even when the table has a primary key. "WHERE false" reads no
    // rows: the probe only fails when the relation has no ctid.
    if (isDriver(db, "QPSQL")) {
        // Views and foreign tables have no row addresses.
        if (QSqlQuery probe(db); !probe.exec(QStringLiteral("SELECT ctid FROM %1 WHERE false").arg(table.sqlName)))
            return makeError(QStringLiteral("The table \"%1\" cannot be written back: its rows have no address (ctid), "
                                            "as a view's rows have none. Name the table itself.")
                                 .arg(table.name));
        locator.m_addressColumn = QStringLiteral("ctid");
        // m_byValues stays false here: an address names exactly one row.
        locator.m_bySet = true;
        return locator;
    }
    // Checked before the SQLite rowid, so a table with a key is always found by its key on SQLite
    // and ODBC.
    if (!table.primaryKey.isEmpty())
        return byPrimaryKey(db, table);
    if (isDriver(db, "QSQLITE")) {
        const std::optional<QString> rowid = sqliteRowidName(table.columns);
        if (!rowid)
            return makeError(QStringLiteral("The table \"%1\" has no primary key, and its columns rowid, _rowid_ and oid "
                                            "hide the row number, so a printed record cannot be found again to mark it. "
                                            "Give the table a primary key.")
                                 .arg(table.name));
        locator.m_addressColumn = *rowid;
        return locator;
    }
    QStringList columns;
    for (int i = 0; i < table.columns.count(); ++i) {
        // All columns together name the row, so a single column that may not compare exactly, such
        // as a floating-point one, refuses the whole table.
        if (!comparesExactly(table.columns.field(i).metaType()))
            return makeError(QStringLiteral("The table \"%1\" has no primary key, and its column \"%2\" holds values that "
                                            "may not compare equal once read back, so a printed record cannot be found "
                                            "again by its values to mark it. Give the table a primary key.")
                                 .arg(table.name, table.columns.fieldName(i)));
        columns << table.columns.fieldName(i);
    }
    if (Status s = locator.useColumns(db, columns); !s)
        return s.error();
    locator.m_byValues = true;
    return locator;
}

Result<RowLocator> RowLocator::byPrimaryKey(const QSqlDatabase &db, const ExternalTable &table)
{
    RowLocator locator;
    if (Status s = locator.useColumns(db, table.primaryKey); !s)
        return s.error();
    return locator;
}

Status RowLocator::useColumns(const QSqlDatabase &db, const QStringList &columns)
{
    // On a quoting failure the caller returns the error instead of the locator, so the partly
    // filled lists are never used.
    m_keyColumns = columns;
    for (const QString &column : columns) {
        const Result<QString> quoted = ExternalConnection::quoteIdentifier(db, column, false);
        if (!quoted)
            return quoted.error();
        m_quotedColumns << *quoted;
    }
    return {};
}

QString RowLocator::condition(const QVariantList &locator) const
{
    // By address the locator holds one value, the address, bound to the single placeholder.
    if (byAddress())
        return m_addressColumn + QStringLiteral(" = ?");
    QStringList conditions;
    for (int i = 0; i < m_quotedColumns.size(); ++i)
        conditions << m_quotedColumns[i] + (locator.value(i).isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
    return conditions.join(QStringLiteral(" AND "));
}

QVariantList RowLocator::parameters(const QVariantList &locator) const
{
    QVariantList values;
    for (const QVariant &value : locator) {
        if (!value.isNull())
            values << value;
    }
    return values;
}

QVariantList RowLocator::take(QSqlRecord &row) const
{
    QVariantList locator;
    if (byAddress()) {
        // The claim selected the address before "*" (leadingColumns()), so it is field 0; removing
        // it leaves the record with the table's own columns only.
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
        // Backslashes are doubled before quotes are escaped, or the backslash added before a quote
        // would be doubled too. Example: a"b becomes "a\"b".
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        value.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + value + QLatin1Char('"');
    }
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace tavrin
