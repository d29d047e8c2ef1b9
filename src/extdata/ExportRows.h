#pragma once

#include "core/Result.h"
#include "extdata/CsvReader.h"
#include "extdata/DueRecord.h"
#include "extdata/ExternalConnection.h"

#include <QHash>
#include <QSqlQuery>
#include <memory>
#include <optional>

namespace tavrin {

// The rows of a print: from `first` to `last`, counted from 1 (a CSV file's
// first row after its header, a table's first record); a `last` of 0 takes
// every row from `first` on.
struct RowRange {
    int first = 1;
    int last = 0;

    // Whether the rows after `row` are all outside the range.
    bool endsAt(int row) const { return last > 0 && row >= last; }
    // "rows 2 to 5", "rows 3 to the last".
    QString text() const;
};

// The rows an export prints a label for, read one at a time.
class ExportRows {
public:
    virtual ~ExportRows() = default;

    // Checks that every bound field has a column and prepares their look-up;
    // the error names the field and where its column was looked for.
    virtual Status bindFields(const QStringList &fields) = 0;
    // Moves to the next row; false after the last one.
    virtual Result<bool> next() = 0;
    // The current row's value of a bound field with leading and trailing
    // blanks removed; nothing when there is no such column.
    virtual std::optional<QString> value(const QString &field) const = 0;
    // The current row, for messages.
    virtual QString where() const = 0;
    // The share of the rows read so far, 0 to 1.
    virtual double progress() const = 0;
};

// The data rows of a CSV file, its header naming the columns. A field is
// found by its column's exact name, else by the only name that differs
// just by case.
class CsvRows : public ExportRows {
public:
    static Result<std::unique_ptr<CsvRows>> open(const QString &path, char delimiter);

    Status bindFields(const QStringList &fields) override;
    Result<bool> next() override { return m_reader->next(); }
    std::optional<QString> value(const QString &field) const override;
    QString where() const override;
    double progress() const override { return m_reader->progress(); }

private:
    explicit CsvRows(std::unique_ptr<CsvReader> reader) : m_reader(std::move(reader)) {}

    std::unique_ptr<CsvReader> m_reader;
    QHash<QString, int> m_columnOf;
};

// Every row of a label's data source: a CSV file's (named by a CSV
// connection string, read while they are printed; its table is the file)
// or a table's of an external database.
Result<std::unique_ptr<ExportRows>> openSourceRows(const QString &connection, const QString &table);

// The records of an external table as DueRecord reads them (the column of
// the field's exact name, else one of the same name without regard to case).
class RecordRows : public ExportRows {
public:
    Status bindFields(const QStringList &fields) override;
    std::optional<QString> value(const QString &field) const override;
    QString where() const override;

protected:
    RecordRows(QString tableName, QSqlRecord columns, QStringList primaryKey);
    virtual const DueRecord &current() const = 0;
    // An error when a bound field's value in the current record is longer
    // than a CSV value may be: nothing that large is laid out.
    Status checkBoundValues() const;
    // Rows handed out so far.
    int position() const { return m_position; }
    void advance() { ++m_position; }

private:
    QString m_tableName;
    QSqlRecord m_columns;
    QStringList m_primaryKey;
    QStringList m_boundFields;
    int m_position = 0;
};

// Every row of a table, in the order the database gives them, read while
// they are printed.
class TableRows : public RecordRows {
public:
    static Result<std::unique_ptr<TableRows>> open(const QString &connection, const QString &table);

    Result<bool> next() override;
    double progress() const override;

private:
    TableRows(std::unique_ptr<ExternalConnection> connection, const ExternalTable &table, qint64 count);
    const DueRecord &current() const override { return m_current; }

    std::unique_ptr<ExternalConnection> m_connection;
    QSqlQuery m_query;
    qint64 m_count;
    DueRecord m_current{QSqlRecord()};
};

// Due records already read (by RuntimeBatch).
class DueRows : public RecordRows {
public:
    DueRows(const DueRecords &records, const ExternalTable &table);

    Result<bool> next() override;
    double progress() const override;

private:
    const DueRecord &current() const override { return m_records[position() - 1]; }

    const DueRecords &m_records;
};

} // namespace tavrin
