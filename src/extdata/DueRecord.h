#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "core/Result.h"
#include "label/LabelBinding.h"

namespace tavrin {

// The binding a check and a batch read.
using RuntimeBinding = LabelBinding;

// One due record of the external table, as read.
class DueRecord {
public:
    explicit DueRecord(QSqlRecord values, QVariantList locator = {})
        : m_values(std::move(values)), m_locator(std::move(locator))
    {
    }

    // Every column of the record with its value, in table order.
    const QSqlRecord &values() const { return m_values; }
    // What finds the row again while it is claimed (RowLocator); empty for
    // records that were not claimed.
    const QVariantList &locator() const { return m_locator; }

    // The text an object bound to `dataField` shows for this record: the
    // column's value with leading and trailing blanks removed ("" for NULL);
    // nothing when the record has no such column. The column is found by
    // its exact name, else without regard to case.
    std::optional<QString> boundValue(const QString &dataField) const;

private:
    QSqlRecord m_values;
    QVariantList m_locator;
};

using DueRecords = QList<DueRecord>;

// The printing of one batch: every record one page of a single print
// document, each with its own values in the label's bound objects. Returns
// success only once the whole document has been handed to the spooler; on
// failure nothing is marked completed.
// A step may leave out records whose label cannot be printed (a value a
// barcode cannot encode): it removes them from `records`, which then holds
// what was printed; the others stay due.
using PrintStep = std::function<Status(DueRecords &records)>;

// A short, log-safe name of a record: its primary-key values ("id=7"), or
// its position counted from 1 ("#7") when the table has no primary key.
QString describeRecord(const QSqlRecord &values, const QStringList &primaryKey, int position);

// A value made fit for one log line: control characters shown as '?',
// cut to `limit` characters.
QString logSafe(const QString &text, int limit = 40);

} // namespace tavrin
