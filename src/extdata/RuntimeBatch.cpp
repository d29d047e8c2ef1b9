#include "extdata/RuntimeBatch.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace tavrin {

namespace {

QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("The external database reported an unknown error.") : text;
}

bool isNumericType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Prepares, binds and runs one statement.
Result<QSqlQuery> execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return makeError(errorText(q.lastError()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return makeError(errorText(q.lastError()));
    return q;
}

} // namespace

RuntimeBatch::RuntimeBatch(RuntimeBinding binding) : m_binding(std::move(binding)) {}

RuntimeBatch::~RuntimeBatch() = default;

Status RuntimeBatch::checkBindable(const QStringList &values) const
{
    // The PostgreSQL driver sends bound text as a C string: a NUL would cut it.
    if (db().driverName() != QLatin1String("QPSQL"))
        return {};
    for (const QString &v : values) {
        if (v.contains(QChar(0)))
            return makeError(QStringLiteral("The value \"%1\" contains a NUL character, which PostgreSQL cannot take.")
                                 .arg(logSafe(v)));
    }
    return {};
}

Status RuntimeBatch::checkFlagValues() const
{
    const QSqlField flag = m_table->columns.field(*ExternalConnection::columnName(*m_table, m_binding.flagColumn));
    if (!isNumericType(flag.metaType()))
        return {};
    const auto refuse = [&](const QString &what, const QString &value) {
        return makeError(QStringLiteral("The flag column \"%1\" holds numbers, but the %2 value \"%3\" is not a number.")
                             .arg(flag.name(), what, logSafe(value)));
    };
    if (!isNumber(m_binding.executeValue))
        return refuse(QStringLiteral("execute"), m_binding.executeValue);
    if (!m_binding.deletesRecords() && !isNumber(m_binding.completedValue))
        return refuse(QStringLiteral("completed"), m_binding.completedValue);
    return {};
}

Status RuntimeBatch::openAndCheck()
{
    if (!m_binding.isComplete())
        return makeError(QStringLiteral("The external binding is incomplete: no %1.")
                             .arg(m_binding.missingParts().join(QStringLiteral(", no "))));
    m_connection = std::make_unique<ExternalConnection>(m_binding.connection);
    if (Status s = m_connection->open(); !s)
        return s;
    const QString library = ConnectionString::parse(m_binding.connection)->libraryList();
    Result<ExternalTable> table = m_connection->resolveTable(m_binding.table, library);
    if (!table)
        return table.error();
    m_table = *table;
    const Result<QString> flag = ExternalConnection::quotedColumn(db(), *m_table, m_binding.flagColumn);
    if (!flag)
        return flag.error();
    m_flagSql = *flag;
    const Result<QString> labelColumn = ExternalConnection::quotedColumn(db(), *m_table, m_binding.labelNameColumn);
    if (!labelColumn)
        return labelColumn.error();
    m_labelSql = *labelColumn;
    return checkFlagValues();
}

void RuntimeBatch::disconnect()
{
    m_table.reset();
    m_connection.reset();
}

Result<DueRecords> RuntimeBatch::fetch(const QString &labelName)
{
    const bool kept = m_table.has_value();
    Result<DueRecords> due = fetchOnce(labelName);
    if (!due && kept)
        due = fetchOnce(labelName);
    return due;
}

Result<DueRecords> RuntimeBatch::fetchOnce(const QString &labelName)
{
    const auto fail = [this](const Error &error) {
        disconnect();
        return error;
    };
    if (!m_table) {
        if (Status s = openAndCheck(); !s)
            return fail(s.error());
    }
    if (Status s = checkBindable({labelName, m_binding.executeValue, m_binding.completedValue}); !s)
        return s.error();
    DueRecords due;
    {
        Result<QSqlQuery> q = execute(db(),
                                      QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ?")
                                          .arg(m_table->sqlName, m_labelSql, m_flagSql),
                                      {labelName, m_binding.executeValue});
        if (!q)
            return fail(q.error());
        while (q->next())
            due.append(DueRecord(q->record()));
        if (q->lastError().isValid())
            return fail(makeError(errorText(q->lastError())));
    }
    if (Status s = checkIdentifiable(due); !s)
        return fail(s.error());
    return due;
}

Result<RuntimeBatch::Statement> RuntimeBatch::identity(const DueRecord &record) const
{
    Statement st;
    QStringList conditions;
    const QSqlRecord &values = record.values();
    const auto add = [&](const QString &column, const QVariant &value) -> Status {
        const Result<QString> quoted = ExternalConnection::quoteIdentifier(db(), column, false);
        if (!quoted)
            return quoted.error();
        if (value.isNull()) {
            conditions << *quoted + QStringLiteral(" IS NULL");
        } else {
            conditions << *quoted + QStringLiteral(" = ?");
            st.values << value;
        }
        return {};
    };
    if (!m_table->primaryKey.isEmpty()) {
        for (const QString &column : m_table->primaryKey) {
            if (Status s = add(column, values.value(column)); !s)
                return s.error();
        }
        // Only a record that still holds the execute value is touched.
        conditions << m_flagSql + QStringLiteral(" = ?");
        st.values << m_binding.executeValue;
    } else {
        for (int i = 0; i < values.count(); ++i) {
            if (Status s = add(values.fieldName(i), values.value(i)); !s)
                return s.error();
        }
    }
    st.sql = conditions.join(QStringLiteral(" AND "));
    return st;
}

Status RuntimeBatch::checkIdentifiable(const DueRecords &records) const
{
    if (!m_table->primaryKey.isEmpty())
        return {};
    for (const DueRecord &record : records) {
        const Result<Statement> where = identity(record);
        if (!where)
            return where.error();
        Result<QSqlQuery> q = execute(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_table->sqlName, where->sql),
                                      where->values);
        if (!q)
            return q.error();
        const qlonglong matches = q->next() ? q->value(0).toLongLong() : 0;
        if (matches > 1)
            return makeError(QStringLiteral("The table \"%1\" has no primary key and holds identical due records that "
                                            "cannot be told apart. Give the table a primary key.")
                                 .arg(m_table->name));
        if (matches == 0)
            return makeError(QStringLiteral("The table \"%1\" has no primary key, and a due record cannot be found "
                                            "again by its values. Give the table a primary key.")
                                 .arg(m_table->name));
    }
    return {};
}

Result<RuntimeBatch::Statement> RuntimeBatch::writeStatement(const DueRecord &record) const
{
    Result<Statement> where = identity(record);
    if (!where)
        return where;
    if (m_binding.deletesRecords())
        return Statement{QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table->sqlName, where->sql), where->values};
    return Statement{QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(m_table->sqlName, m_flagSql, where->sql),
                     QVariantList{m_binding.completedValue} + where->values};
}

Result<BatchReport> RuntimeBatch::writeBack(const DueRecords &records)
{
    if (!m_connection || !m_table)
        return makeError(QStringLiteral("No due records have been read."));
    BatchReport report;
    report.records = records;
    QSqlDatabase database = db();
    if (!database.transaction())
        return makeError(errorText(database.lastError()));
    const auto fail = [&](const QString &message) {
        database.rollback();
        return makeError(message);
    };
    for (int i = 0; i < records.size(); ++i) {
        const Result<Statement> st = writeStatement(records[i]);
        if (!st)
            return fail(st.errorMessage());
        const Result<QSqlQuery> q = execute(database, st->sql, st->values);
        if (!q)
            return fail(q.errorMessage());
        const int rows = q->numRowsAffected();
        if (rows > 1)
            return fail(QStringLiteral("The record %1 of table \"%2\" matches %3 rows; nothing was marked.")
                            .arg(describe(records, i), m_table->name)
                            .arg(rows));
        (rows == 1 ? report.completed : report.changedMeanwhile).append(i);
    }
    if (!database.commit())
        return fail(errorText(database.lastError()));
    return report;
}

Result<BatchReport> RuntimeBatch::run(const QString &labelName, const PrintStep &print)
{
    Result<DueRecords> due = fetch(labelName);
    if (!due)
        return due.error();
    if (due->isEmpty()) {
        BatchReport none;
        return none;
    }
    if (Status printed = print(*due); !printed)
        return printed.error();
    Result<BatchReport> written = writeBack(*due);
    if (!written)
        return makeError(QStringLiteral("%1 records were printed, but none was marked completed: %2")
                             .arg(due->size())
                             .arg(written.errorMessage()));
    return written;
}

QString RuntimeBatch::describe(const DueRecords &records, int position) const
{
    return describeRecord(records[position].values(), m_table ? m_table->primaryKey : QStringList(), position + 1);
}

} // namespace tavrin
