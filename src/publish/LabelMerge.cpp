/*
 * Copies one published label into the local label database by column position. MergeItem checks
 * the local file, then in one transaction writeLabelRow updates the same-named label or inserts a
 * new one and writeObjectRows replaces that LID's object rows, so a failure in either step undoes
 * both. Column names always come from the local tables, and the published records only supply
 * values at matching positions.
 */
#include "publish/LabelMerge.h"

#include "label/LabelDatabase.h"
#include "label/LabelSchema.h"
#include "publish/PublishedSet.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace tavrin {

namespace {

using LabelSchema::quoted;

// The local table's column names at positions 1 and up.
QStringList columnNames(LabelDatabase &db, const QString &table)
{
    // Position 0, the key column, is skipped, so entry i is the column at position i + 1, with LID
    // first.
    const QSqlRecord record = db.connection().record(table);
    QStringList names;
    for (int i = 1; i < record.count(); ++i)
        names << quoted(record.fieldName(i));
    return names;
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table), columns.join(QStringLiteral(", ")),
             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

// The LID and row id of the local label of that name, if there is one.
Result<std::optional<std::pair<int, qint64>>> findLocal(LabelDatabase &db, const QString &name)
{
    const Result<QList<int>> lids = db.lidsNamed(name);
    if (!lids.ok())
        return lids.error();
    if (lids->isEmpty())
        return std::optional<std::pair<int, qint64>>();
    // Only the first LID that lidsNamed gives is used; if its row is not found, the label is
    // treated as absent and gets a new LID.
    QSqlQuery q(db.connection());
    if (Status s = db.exec(q, QStringLiteral("SELECT \"LID\", rowid FROM \"Labels\" WHERE \"LID\" = ? LIMIT 1"), {lids->first()});
        !s.ok())
        return s.error();
    if (!q.next())
        return std::optional<std::pair<int, qint64>>();
    return std::optional(std::pair(q.value(0).toInt(), q.value(1).toLongLong()));
}

// Positions 2 and up of the published label row (to 16, the sheet) go to the
// local row as they are; a column an older published file lacks becomes NULL.
Result<int> writeLabelRow(LabelDatabase &db, const QSqlRecord &published)
{
    const QStringList columns = columnNames(db, LabelSchema::LabelsTable);
    QVariantList values;
    // The loop runs to the local column count, so published columns beyond it are not copied.
    for (int position = Position::LID + 1; position <= int(columns.size()); ++position)
        values << published.value(position);
    const Result<std::optional<std::pair<int, qint64>>> found = findLocal(db, published.value(Position::LabelName).toString());
    if (!found.ok())
        return found.error();
    QSqlQuery q(db.connection());
    if (found->has_value()) {
        QStringList assignments;
        // columns.mid(1) starts at position 2, which lines the names up with the values. The row
        // id is appended last for the WHERE, and the LID column is never rewritten.
        for (const QString &column : columns.mid(Position::LID))
            assignments << column + QStringLiteral(" = ?");
        values << (*found)->second;
        const Status s = db.exec(q, QStringLiteral("UPDATE \"Labels\" SET %1 WHERE rowid = ?").arg(assignments.join(QStringLiteral(", "))),
                                 values);
        if (!s.ok())
            return s.error();
        return (*found)->first;
    }
    const Result<int> lid = db.newLid();
    if (!lid.ok())
        return lid.error();
    values.prepend(*lid);
    if (Status s = db.exec(q, insertStatement(LabelSchema::LabelsTable, columns), values); !s.ok())
        return s.error();
    return *lid;
}

Status writeObjectRows(LabelDatabase &db, int lid, const QList<QSqlRecord> &published)
{
    QSqlQuery q(db.connection());
    // The label's old object rows are removed first. A new label has none, and an empty published
    // list leaves the label with no object rows.
    if (Status s = db.exec(q, QStringLiteral("DELETE FROM \"LabelDetails\" WHERE \"LID\" = ?"), {lid}); !s.ok())
        return s;
    const QStringList columns = columnNames(db, LabelSchema::DetailsTable);
    for (const QSqlRecord &row : published) {
        // Each insert names the LID column plus only the positions that mergedObjectValue keeps,
        // so an omitted column takes its default; columns[position - 1] is the name at that
        // position.
        QStringList written{columns.first()};
        QVariantList values{lid};
        for (int position = Position::LID + 1; position <= int(columns.size()); ++position) {
            if (const std::optional<QVariant> value = mergedObjectValue(position, row.value(position))) {
                written << columns[position - 1];
                values << *value;
            }
        }
        if (Status s = db.exec(q, insertStatement(LabelSchema::DetailsTable, written), values); !s.ok())
            return s;
    }
    return {};
}

} // namespace

bool isEmptyPublishedValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().isEmpty();
    case QMetaType::QByteArray: return value.toByteArray().isEmpty();
    case QMetaType::Bool: return !value.toBool();
    default: break;
    }
    bool number = false;
    // Any other type is empty only when it converts to the number 0: 0.0 is empty, a date is not,
    // and a string "0" was handled above as not empty.
    const double d = value.toDouble(&number);
    return number && d == 0;
}

std::optional<QVariant> mergedObjectValue(int position, const QVariant &published)
{
    if (!isEmptyPublishedValue(published))
        return published;
    // Example: an empty zOrder gives 0, while an empty value at position 7 gives nothing.
    if (position == Position::ZOrder || position == Position::ObjectIndex)
        return QVariant(0);
    return std::nullopt;
}

Result<int> MergeItem(LabelDatabase &local, const PublishedRows &published)
{
    // The check runs before the transaction, so a damaged local file fails before any write.
    if (Status s = checkLabelDatabase(local); !s.ok())
        return s.error();
    int lid = 0;
    const Status merged = local.inTransaction([&]() -> Status {
        const Result<int> written = writeLabelRow(local, published.label);
        if (!written.ok())
            return written.error();
        lid = *written;
        return writeObjectRows(local, lid, published.objects);
    });
    if (!merged.ok())
        return merged.error();
    return lid;
}

} // namespace tavrin
