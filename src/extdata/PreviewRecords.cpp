/*
 * Reads a limited number of rows from a bound label's table for preview. read() opens its own
 * connection, resolves the table (qualified by the connection string's library list when it
 * parses), and builds the query with selectFor. Rows are then read forward only, first skipping
 * and then collecting up to the limit. Every database failure becomes an Error carrying the
 * driver's text.
 */
#include "extdata/PreviewRecords.h"

#include "extdata/ExternalConnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tavrin {

namespace {

Error databaseError(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    // An empty driver message is replaced so the user always sees some text.
    return Error{text.isEmpty() ? QStringLiteral("The external database reported an unknown error.") : text};
}

struct Select {
    QString sql;
    QVariantList values;
};

// All rows of the table, or the label's due ones when the binding tells them apart.
Result<Select> selectFor(const QSqlDatabase &db, const ExternalTable &table, const LabelBinding &binding, const QString &labelName)
{
    // sqlName is already quoted by the driver, so it can be placed into the SQL text.
    Select select{QStringLiteral("SELECT * FROM %1").arg(table.sqlName), {}};
    // The filter needs both columns; if either is unset, the whole table is returned.
    if (binding.flagColumn.isEmpty() || binding.labelNameColumn.isEmpty())
        return select;
    const Result<QString> labelColumn = ExternalConnection::quotedColumn(db, table, binding.labelNameColumn);
    if (!labelColumn)
        return labelColumn.error();
    const Result<QString> flagColumn = ExternalConnection::quotedColumn(db, table, binding.flagColumn);
    if (!flagColumn)
        return flagColumn.error();
    // Only the quoted column names go into the text. The label name and execute value are bound to
    // the two placeholders in this order.
    select.sql += QStringLiteral(" WHERE %1 = ? AND %2 = ?").arg(*labelColumn, *flagColumn);
    select.values = {labelName, binding.executeValue};
    return select;
}

} // namespace

Result<DueRecords> PreviewRecords::read(const LabelBinding &binding, const QString &labelName, int limit, int skip)
{
    if (binding.connection.isEmpty() || binding.table.isEmpty())
        return makeError(QStringLiteral("The label is not bound to a table."));
    ExternalConnection connection(binding.connection);
    if (Status s = connection.open(); !s)
        return s.error();
    const Result<ConnectionString> parsed = ConnectionString::parse(binding.connection);
    // If the connection string does not parse, the library is empty and the table is looked up
    // unqualified.
    const Result<ExternalTable> table = connection.resolveTable(binding.table, parsed ? parsed->libraryList() : QString());
    if (!table)
        return table.error();
    const Result<Select> select = selectFor(connection.database(), *table, binding, labelName);
    if (!select)
        return select.error();
    DueRecords records;
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.prepare(select->sql))
        return databaseError(query.lastError());
    for (const QVariant &value : select->values)
        query.addBindValue(value);
    if (!query.exec())
        return databaseError(query.lastError());
    // Rows are skipped by reading them. A table shorter than skip leaves nothing to collect.
    for (int skipped = 0; skipped < skip; ++skipped) {
        if (!query.next())
            break;
    }
    // A limit of zero or less returns no records.
    while (records.size() < limit && query.next())
        records << DueRecord(query.record());
    // next() returns false both at the end and on an error; lastError tells the two apart.
    if (query.lastError().isValid())
        return databaseError(query.lastError());
    return records;
}

} // namespace tavrin
