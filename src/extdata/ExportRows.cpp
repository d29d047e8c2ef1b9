/*
 * Opens the rows a label export reads, either from a CSV file or from an external table, and hands
 * them out one at a time through ExportRows. Callers bind the label's fields once, then call
 * next() for each row, reading value() and where() for the current row. CsvRows maps each field to
 * a header column index of its CsvReader. RecordRows serves both TableRows, which streams a
 * forward-only SELECT over its own connection, and DueRows, which walks an already-read list it
 * only references. The RecordRows position counts rows handed out, so the current record is the
 * one at position - 1.
 */
#include "extdata/ExportRows.h"

#include "extdata/CsvSource.h"

#include <QSqlError>

namespace tavrin {

namespace {

QString databaseError(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("The external database reported an unknown error.") : text;
}

} // namespace

QString RowRange::text() const
{
    // A `first` below 1 is shown as 1, and a `last` of 0 means the range runs to the end.
    const int from = std::max(1, first);
    return last > 0 ? QStringLiteral("rows %1 to %2").arg(from).arg(last) : QStringLiteral("rows %1 to the last").arg(from);
}

Result<std::unique_ptr<ExportRows>> openSourceRows(const QString &connection, const QString &table)
{
    // A CSV connection string is read straight from its file through CsvReader, without opening a
    // database connection.
    if (CsvSource::isCsv(connection)) {
        const Result<CsvSource> source = CsvSource::fromConnection(connection);
        if (!source)
            return source.error();
        Result<std::unique_ptr<CsvRows>> file = CsvRows::open(source->path(), source->delimiter());
        if (!file)
            return file.error();
        return std::unique_ptr<ExportRows>(std::move(*file));
    }
    Result<std::unique_ptr<TableRows>> rows = TableRows::open(connection, table);
    if (!rows)
        return rows.error();
    return std::unique_ptr<ExportRows>(std::move(*rows));
}

// --- CsvRows

Result<std::unique_ptr<CsvRows>> CsvRows::open(const QString &path, char delimiter)
{
    Result<std::unique_ptr<CsvReader>> reader = CsvReader::open(path, delimiter);
    if (!reader)
        return reader.error();
    return std::unique_ptr<CsvRows>(new CsvRows(std::move(*reader)));
}

Status CsvRows::bindFields(const QStringList &fields)
{
    const QStringList &header = m_reader->header();
    for (const QString &field : fields) {
        // findName takes the exact header name, else the only case-insensitive match; two names
        // differing only by case give nothing, which is reported as a missing column.
        const std::optional<QString> name = findName(header, field);
        if (!name)
            return makeError(QStringLiteral("%1 (the header): no column \"%2\", which the label's objects are bound to. "
                                            "The columns are: %3.")
                                 .arg(m_reader->headerPosition(), field, header.join(QStringLiteral(", "))));
        // The index is taken of the matched header name, so `field` maps to that column's position
        // in each row.
        m_columnOf.insert(field, int(header.indexOf(*name)));
    }
    return {};
}

std::optional<QString> CsvRows::value(const QString &field) const
{
    // A field that was never bound gives nothing instead of an error.
    const int column = m_columnOf.value(field, -1);
    if (column < 0)
        return std::nullopt;
    return m_reader->fields().at(column).trimmed();
}

QString CsvRows::where() const { return m_reader->position(); }

// --- RecordRows

RecordRows::RecordRows(QString tableName, QSqlRecord columns, QStringList primaryKey)
    : m_tableName(std::move(tableName)), m_columns(std::move(columns)), m_primaryKey(std::move(primaryKey))
{
}

Status RecordRows::bindFields(const QStringList &fields)
{
    // The column list is wrapped in a DueRecord so that binding resolves names exactly as
    // boundValue does later. A column that exists yields an optional with a value, even though the
    // record holds no data.
    const DueRecord columns(m_columns);
    for (const QString &field : fields) {
        if (!columns.boundValue(field))
            return makeError(QStringLiteral("The table \"%1\" has no column \"%2\", which the label's objects are bound to.")
                                 .arg(m_tableName, field));
    }
    // Kept so checkBoundValues looks only at the fields the label uses.
    m_boundFields = fields;
    return {};
}

std::optional<QString> RecordRows::value(const QString &field) const { return current().boundValue(field); }

Status RecordRows::checkBoundValues() const
{
    for (const QString &field : m_boundFields) {
        const std::optional<QString> value = current().boundValue(field);
        // Shifting by 20 turns the limit into whole MiB for the message.
        if (value && value->size() > CsvReader::kMaxValueBytes)
            return makeError(QStringLiteral("%1: the value of \"%2\" is longer than %3 MiB")
                                 .arg(where(), field)
                                 .arg(CsvReader::kMaxValueBytes >> 20));
    }
    return {};
}

QString RecordRows::where() const
{
    // Called after advance(), so m_position is 1 for the first record and the key-less name reads
    // "#1".
    return QStringLiteral("record %1 of table \"%2\"")
        .arg(describeRecord(current().values(), m_primaryKey, m_position), m_tableName);
}

// --- TableRows

Result<std::unique_ptr<TableRows>> TableRows::open(const QString &connection, const QString &table)
{
    // The connection is owned by the result, so it stays open as long as the query that reads from
    // it.
    auto external = std::make_unique<ExternalConnection>(connection);
    if (Status s = external->open(); !s)
        return s.error();
    const Result<ConnectionString> parsed = ConnectionString::parse(connection);
    // When the connection string does not parse here, the table is resolved without a library
    // list.
    const Result<ExternalTable> resolved = external->resolveTable(table, parsed ? parsed->libraryList() : QString());
    if (!resolved)
        return resolved.error();
    QSqlQuery count(external->database());
    // The row count exists only to compute progress; finish() releases its result before the main
    // query runs on the same connection.
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(resolved->sqlName)) || !count.next())
        return makeError(databaseError(count.lastError()));
    const qint64 rows = count.value(0).toLongLong();
    count.finish();
    std::unique_ptr<TableRows> result(new TableRows(std::move(external), *resolved, rows));
    // Forward-only must be set before exec so the driver does not keep rows already read.
    result->m_query.setForwardOnly(true);
    if (!result->m_query.exec(QStringLiteral("SELECT * FROM %1").arg(resolved->sqlName)))
        return makeError(databaseError(result->m_query.lastError()));
    return result;
}

TableRows::TableRows(std::unique_ptr<ExternalConnection> connection, const ExternalTable &table, qint64 count)
    : RecordRows(table.name, table.columns, table.primaryKey), m_connection(std::move(connection)),
      m_query(m_connection->database()), m_count(count)
{
}

Result<bool> TableRows::next()
{
    // next() returning false means either the end of the rows or a failure; only a valid lastError
    // marks it as a failure.
    if (!m_query.next()) {
        if (m_query.lastError().isValid())
            return makeError(databaseError(m_query.lastError()));
        return false;
    }
    // The record is copied without a locator, because these rows are not claimed.
    m_current = DueRecord(m_query.record());
    // Advancing before the size check lets where() name the record that failed.
    advance();
    if (Status s = checkBoundValues(); !s)
        return s.error();
    return true;
}

// The row count was taken before reading, so the position may pass it; the ratio is capped at 1.
// With 50 of 200 rows read it gives 0.25, and an empty count gives 1.0.
double TableRows::progress() const { return m_count > 0 ? std::min(1.0, double(position()) / double(m_count)) : 1.0; }

// --- DueRows

DueRows::DueRows(const DueRecords &records, const ExternalTable &table)
    : RecordRows(table.name, table.columns, table.primaryKey), m_records(records)
{
}

Result<bool> DueRows::next()
{
    // position() counts records already handed out, so the list is done once it equals the size.
    if (position() >= m_records.size())
        return false;
    advance();
    if (Status s = checkBoundValues(); !s)
        return s.error();
    return true;
}

// An empty list counts as fully read.
double DueRows::progress() const { return m_records.isEmpty() ? 1.0 : double(position()) / double(m_records.size()); }

} // namespace tavrin
