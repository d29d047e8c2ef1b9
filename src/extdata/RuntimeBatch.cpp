#include "extdata/RuntimeBatch.h"

#include "core/Log.h"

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

RuntimeBatch::RuntimeBatch(RuntimeBinding binding, PrintedJournal *journal)
    : m_binding(std::move(binding)), m_journal(journal)
{
}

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
        return transient(s.error());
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
    if (m_table->primaryKey.isEmpty())
        return makeError(QStringLiteral("The table \"%1\" has no primary key, so a printed record cannot be told apart "
                                        "from the others. Give it one, e.g. ALTER TABLE %1 ADD COLUMN id INTEGER PRIMARY "
                                        "KEY (SQLite: create the table with one) or ALTER TABLE %1 ADD PRIMARY KEY (column).")
                             .arg(m_table->name));
    return checkFlagValues();
}

void RuntimeBatch::disconnect()
{
    m_claimed = false;
    m_table.reset();
    m_connection.reset();
}

Result<bool> RuntimeBatch::beginClaim()
{
    const auto call = watchedCall();
    QSqlDatabase database = db();
    if (database.driverName() == QLatin1String("QSQLITE")) {
        // The write lock for the whole check: a second station waits or skips.
        QSqlQuery q(database);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            const QString text = errorText(q.lastError());
            if (text.contains(QLatin1String("locked"), Qt::CaseInsensitive) || text.contains(QLatin1String("busy"), Qt::CaseInsensitive))
                return false;
            return makeTransientError(text);
        }
    } else if (!database.transaction()) {
        return makeTransientError(errorText(database.lastError()));
    }
    m_claimed = true;
    return true;
}

StalledCallWatch::Call RuntimeBatch::watchedCall() const
{
    return StalledCallWatch::Call(ExternalConnection::socketOf(db()), m_answerLimit, QStringLiteral("runtime: the database"));
}

void RuntimeBatch::endClaim()
{
    if (!m_claimed)
        return;
    m_claimed = false;
    const auto call = watchedCall();
    db().rollback();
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
    const Result<bool> claimed = beginClaim();
    if (!claimed)
        return fail(claimed.error());
    DueRecords due;
    if (!*claimed)
        return due; // another station is printing from this table now
    {
        const QString lock = db().driverName() == QLatin1String("QPSQL") ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString();
        const auto call = watchedCall();
        Result<QSqlQuery> q = execute(db(),
                                      QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ?%4")
                                          .arg(m_table->sqlName, m_labelSql, m_flagSql, lock),
                                      {labelName, m_binding.executeValue});
        if (!q)
            return fail(transient(q.error()));
        while (q->next())
            due.append(DueRecord(q->record()));
        if (q->lastError().isValid())
            return fail(makeTransientError(errorText(q->lastError())));
    }
    if (due.isEmpty())
        endClaim();
    return due;
}

QVariantList RuntimeBatch::keyOf(const DueRecord &record) const
{
    QVariantList key;
    for (const QString &column : m_table->primaryKey)
        key << record.values().value(column);
    return key;
}

// The primary key's condition, and only while the record still holds the
// execute value.
Result<RuntimeBatch::Statement> RuntimeBatch::identity(const QVariantList &key) const
{
    Statement st;
    QStringList conditions;
    for (int i = 0; i < m_table->primaryKey.size(); ++i) {
        const Result<QString> quoted = ExternalConnection::quoteIdentifier(db(), m_table->primaryKey[i], false);
        if (!quoted)
            return quoted.error();
        conditions << *quoted + QStringLiteral(" = ?");
        st.values << key.value(i);
    }
    conditions << m_flagSql + QStringLiteral(" = ?");
    st.values << m_binding.executeValue;
    st.sql = conditions.join(QStringLiteral(" AND "));
    return st;
}

Result<RuntimeBatch::Statement> RuntimeBatch::writeStatement(const QVariantList &key) const
{
    Result<Statement> where = identity(key);
    if (!where)
        return where;
    if (m_binding.deletesRecords())
        return Statement{QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table->sqlName, where->sql), where->values};
    return Statement{QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(m_table->sqlName, m_flagSql, where->sql),
                     QVariantList{m_binding.completedValue} + where->values};
}

Result<BatchReport> RuntimeBatch::markClaimed(const DueRecords &records)
{
    if (!m_connection || !m_table || !m_claimed)
        return makeTransientError(QStringLiteral("No due records have been claimed."));
    BatchReport report;
    report.records = records;
    QSqlDatabase database = db();
    const auto fail = [&](const Error &error) {
        endClaim();
        return error;
    };
    for (int i = 0; i < records.size(); ++i) {
        const Result<Statement> st = writeStatement(keyOf(records[i]));
        if (!st)
            return fail(st.error());
        const auto call = watchedCall();
        const Result<QSqlQuery> q = execute(database, st->sql, st->values);
        if (!q)
            return fail(transient(q.error()));
        const int rows = q->numRowsAffected();
        if (rows > 1)
            return fail(makeError(QStringLiteral("The record %1 of table \"%2\" matches %3 rows; nothing was marked.")
                                      .arg(describe(records, i), m_table->name)
                                      .arg(rows)));
        (rows == 1 ? report.completed : report.changedMeanwhile).append(i);
    }
    return report;
}

Status RuntimeBatch::commitClaim()
{
    m_claimed = false;
    QSqlDatabase database = db();
    const auto call = watchedCall();
    if (!database.commit()) {
        const QString text = errorText(database.lastError());
        database.rollback();
        return makeTransientError(text);
    }
    return {};
}

Status RuntimeBatch::markBeforeHandOver(const DueRecords &records)
{
    m_marked.reset();
    Result<BatchReport> marked = markClaimed(records);
    if (!marked) {
        disconnect();
        Error error = marked.error();
        if (error.transient)
            error.message = QStringLiteral("The claim on the due records was lost while they were made ready to print (%1); "
                                           "nothing was printed and they stay due.")
                                .arg(error.message);
        return error;
    }
    m_marked = *marked;
    return {};
}

Status RuntimeBatch::markJournaled(const QString &scope)
{
    const Result<QList<QVariantList>> keys = m_journal->pending(scope);
    if (!keys)
        return keys.error();
    if (keys->isEmpty())
        return {};
    if (!m_table) {
        if (Status s = openAndCheck(); !s) {
            disconnect();
            return s;
        }
    }
    QSqlDatabase database = db();
    const auto call = watchedCall();
    if (!database.transaction())
        return makeTransientError(errorText(database.lastError()));
    for (const QVariantList &key : *keys) {
        const Result<Statement> st = writeStatement(key);
        const Result<QSqlQuery> q = st ? execute(database, st->sql, st->values) : Result<QSqlQuery>(st.error());
        if (!q) {
            database.rollback();
            disconnect();
            return transient(q.error());
        }
    }
    if (!database.commit()) {
        const QString text = errorText(database.lastError());
        database.rollback();
        disconnect();
        return makeTransientError(text);
    }
    return m_journal->clear(scope);
}

Result<BatchReport> RuntimeBatch::run(const QString &labelName, const PrintStep &print)
{
    const QString scope = PrintedJournal::scope(m_binding.connection, m_binding.table, labelName);
    if (m_journal) {
        if (Status s = markJournaled(scope); !s)
            return s.error();
    }
    Result<DueRecords> due = fetch(labelName);
    if (!due)
        return due.error();
    if (due->isEmpty())
        return BatchReport{};
    m_marked.reset();
    if (Status printed = print(*due); !printed || due->isEmpty()) {
        endClaim(); // also undoes marks written before a hand-over that failed
        if (!printed)
            return printed.error();
        return BatchReport{};
    }
    if (m_journal) {
        QList<QVariantList> keys;
        for (const DueRecord &record : *due)
            keys << keyOf(record);
        if (Status s = m_journal->add(scope, keys); !s)
            logLine(s.errorMessage());
    }
    Result<BatchReport> written = m_marked ? Result<BatchReport>(*m_marked) : markClaimed(*due);
    if (written) {
        if (Status committed = commitClaim(); !committed)
            written = committed.error();
    }
    if (!written) {
        Error error = written.error();
        error.message = QStringLiteral("%1 records were printed, but none was marked completed yet: %2")
                            .arg(due->size())
                            .arg(error.message);
        disconnect();
        return error;
    }
    if (m_journal) {
        if (Status s = m_journal->clear(scope); !s)
            logLine(s.errorMessage());
    }
    return written;
}

QString RuntimeBatch::describe(const DueRecords &records, int position) const
{
    return describeRecord(records[position].values(), m_table ? m_table->primaryKey : QStringList(), position + 1);
}

} // namespace tavrin
