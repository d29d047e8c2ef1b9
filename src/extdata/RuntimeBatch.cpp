/*
 * Runs one check of a bound external table: it settles CUPS jobs an earlier run left, marks
 * records the journal holds as printed, claims due rows of one label inside a transaction, hands
 * them to a print step and marks them completed (or deletes them) before committing. The
 * connection, resolved table, quoted columns and RowLocator are opened together by openAndCheck()
 * and dropped together by disconnect() after a failure, so the next call opens afresh. The claim
 * is a transaction that beginClaim() opens and commitClaim() or endClaim() closes, tracked by
 * m_claimed. Marking happens inside it, either before the hand-over (kept in m_marked) or after
 * printing.
 */
#include "extdata/RuntimeBatch.h"

#include "extdata/ColumnTypes.h"
#include "extdata/CsvSource.h"

#include "core/Log.h"
#include "printing/JobFate.h"

#include <QElapsedTimer>
#include <QUuid>
#include <QRegularExpression>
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
    return isWholeNumberType(type) || type.id() == QMetaType::Float || type.id() == QMetaType::Double;
}

bool isNumber(const QString &text)
{
    bool ok = false;
    // Trimmed first, so " 1 " counts as a number.
    text.trimmed().toDouble(&ok);
    return ok;
}

// Prepares, binds and runs one statement.
Result<QSqlQuery> execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // Rows are read once in order, so the query need not keep them for scrolling back.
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
    // Only a numeric flag column constrains the values; a text column takes any execute and
    // completed values.
    if (!isNumericType(flag.metaType()))
        return {};
    const auto refuse = [&](const QString &what, const QString &value) {
        return makeError(QStringLiteral("The flag column \"%1\" holds numbers, but the %2 value \"%3\" is not a number.")
                             .arg(flag.name(), what, logSafe(value)));
    };
    if (!isNumber(m_binding.executeValue))
        return refuse(QStringLiteral("execute"), m_binding.executeValue);
    // When records are deleted the completed value is never written, so it is not checked.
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
    // Set before the remaining checks; when one fails, fetchOnce() and markJournaled() call
    // disconnect(), which resets it, so a half-checked table is never kept.
    m_table = *table;
    const Result<QString> flag = ExternalConnection::quotedColumn(db(), *m_table, m_binding.flagColumn);
    if (!flag)
        return flag.error();
    m_flagSql = *flag;
    const Result<QString> labelColumn = ExternalConnection::quotedColumn(db(), *m_table, m_binding.labelNameColumn);
    if (!labelColumn)
        return labelColumn.error();
    m_labelSql = *labelColumn;
    Result<RowLocator> locator = RowLocator::forTable(db(), *m_table);
    if (!locator)
        return locator.error();
    m_locator = *locator;
    if (Status s = checkFlagValues(); !s)
        return s;
    return listen();
}

void RuntimeBatch::setWakeUp(const QString &channel, std::function<void()> wake)
{
    m_wakeChannel = channel;
    m_wake = std::move(wake);
}

Status RuntimeBatch::listen()
{
    // Only the PostgreSQL connection subscribes; without a channel nothing is subscribed and the
    // check succeeds.
    if (m_wakeChannel.isEmpty() || db().driverName() != QLatin1String("QPSQL"))
        return {};
    // The driver quotes the name, which keeps its case, while an unquoted
    // NOTIFY folds to lower case: only lower-case names meet.
    static const QRegularExpression plainChannel(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plainChannel.match(m_wakeChannel).hasMatch())
        return makeError(QStringLiteral("The notification channel \"%1\" is refused: use lower-case letters, digits and _.")
                             .arg(logSafe(m_wakeChannel)));
    QSqlDriver *driver = db().driver();
    if (!driver->subscribeToNotification(m_wakeChannel))
        return makeTransientError(QStringLiteral("Cannot listen on the channel \"%1\": %2")
                                      .arg(m_wakeChannel, errorText(driver->lastError())));
    // The lambda copies m_wake, so a later setWakeUp() does not change a subscription already
    // made; each notification calls it.
    QObject::connect(driver, &QSqlDriver::notification, driver, [wake = m_wake] {
        if (wake)
            wake();
    });
    return {};
}

void RuntimeBatch::disconnect()
{
    // m_claimed is cleared too, so endClaim() will not try to roll back on a connection that is
    // gone.
    m_claimed = false;
    m_table.reset();
    m_locator.reset();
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
            // A locked or busy database means another station holds the write lock: this is
            // answered as false, an empty claim, not as an error.
            if (text.contains(QLatin1String("locked"), Qt::CaseInsensitive) || text.contains(QLatin1String("busy"), Qt::CaseInsensitive))
                return false;
            return makeTransientError(text);
        }
    } else if (!database.transaction()) {
        return makeTransientError(errorText(database.lastError()));
    }
    // From here a transaction is open until commitClaim() or endClaim().
    m_claimed = true;
    return true;
}

StalledCallWatch::Call RuntimeBatch::watchedCall() const
{
    return StalledCallWatch::Call(ExternalConnection::socketOf(db()), m_answerLimit, QStringLiteral("runtime: the database"));
}

void RuntimeBatch::endClaim()
{
    // endClaim() does nothing after a commit or a disconnect, so it may be called on any path.
    if (!m_claimed)
        return;
    m_claimed = false;
    const auto call = watchedCall();
    // The rollback also undoes marks written in this claim, such as those of markBeforeHandOver().
    db().rollback();
}

Result<DueRecords> RuntimeBatch::fetch(const QString &labelName)
{
    // Retried once only when a connection was kept from before, since it may have gone stale; the
    // failed try disconnects, so the second opens afresh. A first try that opened the connection
    // itself is not repeated.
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
    // Checked before the claim, so a refused value ends the run without opening a transaction or
    // dropping the connection.
    if (Status s = checkBindable({labelName, m_binding.executeValue, m_binding.completedValue}); !s)
        return s.error();
    const Result<bool> claimed = beginClaim();
    if (!claimed)
        return fail(claimed.error());
    DueRecords due;
    // An empty list with the claim not taken: no transaction is open.
    if (!*claimed)
        return due; // another station is printing from this table now
    {
        const auto call = watchedCall();
        Result<QSqlQuery> q = execute(db(), claimStatement(), {labelName, m_binding.executeValue});
        if (!q)
            return fail(transient(q.error()));
        // Over ODBC there is no common LIMIT: the rest of the cursor is left unread.
        while ((m_chunkSize == 0 || due.size() < m_chunkSize) && q->next()) {
            QSqlRecord row = q->record();
            QVariantList locator = m_locator->take(row);
            due.append(DueRecord(std::move(row), std::move(locator)));
        }
        if (q->lastError().isValid())
            return fail(makeTransientError(errorText(q->lastError())));
    }
    // With no rows there is nothing to mark, so the transaction is closed at once; with rows it
    // stays open for run().
    if (due.isEmpty())
        endClaim();
    return due;
}

QString RuntimeBatch::claimStatement() const
{
    const QString driver = db().driverName();
    // Example: a chunk of 50 on SQLite gives "SELECT rowid, * FROM t WHERE label = ? AND flag = ?
    // LIMIT 50"; PostgreSQL adds " FOR UPDATE SKIP LOCKED" after the limit.
    const QString limit = m_chunkSize > 0 && driver != QLatin1String("QODBC") ? QStringLiteral(" LIMIT %1").arg(m_chunkSize)
                                                                              : QString();
    // Other stations skip what this one has locked instead of waiting for it.
    const QString lock = driver == QLatin1String("QPSQL") ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString();
    return QStringLiteral("SELECT %1* FROM %2 WHERE %3 = ? AND %4 = ?%5%6")
        .arg(m_locator->leadingColumns(), m_table->sqlName, m_labelSql, m_flagSql, limit, lock);
}

QVariantList RuntimeBatch::keyOf(const DueRecord &record) const
{
    QVariantList key;
    // Values in primary-key order; with no key the list is empty, so callers check for a key
    // before journaling these.
    for (const QString &column : m_table->primaryKey)
        key << record.values().value(column);
    return key;
}

// Marks (or deletes) rows one by one, each found by its locator and only
// while it still holds the execute value. The statement is prepared once
// for all rows whose condition reads the same. The positions of the rows
// marked.
Result<QList<int>> RuntimeBatch::markEach(const RowLocator &locator, const QList<QVariantList> &locators)
{
    QSqlQuery q(db());
    QString prepared;
    QList<int> marked;
    QList<QVariantList> markedLocators;
    for (int i = 0; i < locators.size(); ++i) {
        // The flag test leaves a row alone whose flag was changed meanwhile; it then counts as not
        // marked.
        const QString where = locator.condition(locators[i]) + QStringLiteral(" AND %1 = ?").arg(m_flagSql);
        const QString sql = m_binding.deletesRecords()
            ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table->sqlName, where)
            : QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(m_table->sqlName, m_flagSql, where);
        // Prepared again only when the text differs from the last one, which happens when locators
        // have NULLs in different columns.
        if (sql != prepared && !q.prepare(sql))
            return makeTransientError(errorText(q.lastError()));
        prepared = sql;
        // Bound in the order of the placeholders: the completed value of SET (when updating), then
        // the locator's non-NULL values, then the execute value last.
        int parameter = 0;
        if (!m_binding.deletesRecords())
            q.bindValue(parameter++, m_binding.completedValue);
        for (const QVariant &value : locator.parameters(locators[i]))
            q.bindValue(parameter++, value);
        q.bindValue(parameter, m_binding.executeValue);
        if (!q.exec())
            return makeTransientError(errorText(q.lastError()));
        // Rows found by their values: one statement marks all equal rows,
        // and the copies that follow find nothing left to mark.
        if (q.numRowsAffected() >= 1 || (locator.byValues() && markedLocators.contains(locators[i]))) {
            marked << i;
            markedLocators << locators[i];
        }
    }
    return marked;
}

Result<BatchReport> RuntimeBatch::markClaimed(const DueRecords &records)
{
    // Marking needs an open claim on a resolved table; without one nothing is written.
    if (!m_connection || !m_table || !m_claimed)
        return makeTransientError(QStringLiteral("No due records have been claimed."));
    BatchReport report;
    report.records = records;
    QElapsedTimer clock;
    clock.start();
    const Result<QList<int>> marked = markRows(records);
    if (!marked) {
        endClaim();
        return marked.error();
    }
    report.completed = *marked;
    // Walks the ascending marked positions alongside all positions. Example: 4 records with marked
    // [0, 2] give changedMeanwhile [1, 3].
    for (int i = 0, next = 0; i < records.size(); ++i) {
        if (next < marked->size() && marked->at(next) == i)
            ++next;
        else
            report.changedMeanwhile.append(i);
    }
    report.markingNs = clock.nsecsElapsed();
    return report;
}

Status RuntimeBatch::commitClaim()
{
    // Cleared first, so after a failed commit the rollback here is the only one and a later
    // endClaim() does nothing.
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
    // Cleared first, so run() finds m_marked only when this marking succeeded.
    m_marked.reset();
    Result<BatchReport> marked = markClaimed(records);
    if (!marked) {
        disconnect();
        Error error = marked.error();
        // The disconnect has dropped the claim, so a transient failure is reported as a lost claim
        // with the records still due; other errors keep their text.
        if (error.transient)
            error.message = QStringLiteral("The claim on the due records was lost while they were made ready to print (%1); "
                                           "nothing was printed and they stay due.")
                                .arg(error.message);
        return error;
    }
    m_marked = *marked;
    return {};
}

Result<QList<int>> RuntimeBatch::markRows(const DueRecords &records)
{
    const auto call = watchedCall();
    if (m_locator->marksBySet())
        return markBySet(records);
    QList<QVariantList> locators;
    locators.reserve(records.size());
    for (const DueRecord &record : records)
        locators << record.locator();
    return markEach(*m_locator, locators);
}

// One statement for the whole chunk: the addresses as one array parameter,
// numbered, so that the statement answers which of them it marked.
Result<QList<int>> RuntimeBatch::markBySet(const DueRecords &records)
{
    QStringList addresses;
    addresses.reserve(records.size());
    for (const DueRecord &record : records)
        addresses << record.locator().value(0).toString();
    // WITH ORDINALITY numbers the addresses from 1, so position 1 is record 0; hence the 1
    // subtracted below.
    const QString claimed = QStringLiteral("unnest(CAST(? AS tid[])) WITH ORDINALITY AS claimed(address, position)");
    // RETURNING gives back only the rows the WHERE matched, so a row whose flag changed meanwhile
    // does not appear among the marked.
    const QString where = QStringLiteral("target.ctid = claimed.address AND target.%1 = ? RETURNING claimed.position").arg(m_flagSql);
    const QString array = postgresArrayLiteral(addresses);
    Result<QSqlQuery> q = m_binding.deletesRecords()
        ? execute(db(), QStringLiteral("DELETE FROM %1 AS target USING %2 WHERE %3").arg(m_table->sqlName, claimed, where),
                  {array, m_binding.executeValue})
        : execute(db(), QStringLiteral("UPDATE %1 AS target SET %2 = ? FROM %3 WHERE %4").arg(m_table->sqlName, m_flagSql, claimed, where),
                  {m_binding.completedValue, array, m_binding.executeValue});
    if (!q)
        return transient(q.error());
    QList<int> marked;
    while (q->next())
        marked << q->value(0).toInt() - 1;
    // markClaimed() walks the positions in ascending order, and the order of RETURNING rows is not
    // relied on.
    std::sort(marked.begin(), marked.end());
    return marked;
}

Status RuntimeBatch::markJournaled(const QString &scope)
{
    const Result<QList<QVariantList>> keys = m_journal->pending(scope);
    if (!keys)
        return keys.error();
    // Nothing journaled: no connection is opened for it.
    if (keys->isEmpty())
        return {};
    if (!m_table) {
        if (Status s = openAndCheck(); !s) {
            disconnect();
            return s;
        }
    }
    if (m_table->primaryKey.isEmpty()) {
        // Kept while the table had a key; without one they cannot be found.
        logLine(QStringLiteral("runtime: the table \"%1\" has no primary key now; %2 printed records kept in the print "
                               "journal are forgotten and may print again")
                    .arg(m_table->name)
                    .arg(keys->size()));
        return m_journal->clear(scope);
    }
    QSqlDatabase database = db();
    const auto call = watchedCall();
    // A transaction of its own, committed before run() claims anything.
    if (!database.transaction())
        return makeTransientError(errorText(database.lastError()));
    const Result<RowLocator> byKey = RowLocator::byPrimaryKey(db(), *m_table);
    // Which keys were found is not used: rows already gone or with another flag are cleared from
    // the journal as well. The journal is cleared only after the commit, so a failure keeps the
    // keys for the next run.
    const Result<QList<int>> marked = byKey ? markEach(*byKey, *keys) : Result<QList<int>>(byKey.error());
    if (!marked) {
        database.rollback();
        disconnect();
        return marked.error();
    }
    if (!database.commit()) {
        const QString text = errorText(database.lastError());
        database.rollback();
        disconnect();
        return makeTransientError(text);
    }
    return m_journal->clear(scope);
}

Status RuntimeBatch::checkTableSource(const QString &connection)
{
    if (!CsvSource::isCsv(connection))
        return {};
    const QString file = ConnectionString::parse(connection)->value(ConnectionKey::DataSource);
    return makeError(QStringLiteral("The data source is the CSV file \"%1\", not a database table: the runtime serves "
                                    "database tables only, whose records it can mark as printed.")
                         .arg(logSafe(file, 200)));
}

Status RuntimeBatch::settleJobs(const QString &scope)
{
    const Result<QList<SubmittedJob>> jobs = m_journal->jobs(scope);
    if (!jobs)
        return jobs.error();
    // Oldest first; the first job whose fate cannot be learned or that is still at CUPS ends the
    // loop with an error, so later jobs wait and run() claims nothing.
    for (const SubmittedJob &job : *jobs) {
        const QString name = QStringLiteral("Job %1 on \"%2\"").arg(job.id).arg(job.queue);
        const Result<JobFate> fate = jobFate(CupsJobRef{job.queue, job.id, job.name}, PrintJob::confirmation());
        if (!fate)
            return makeTransientError(QStringLiteral("%1 holds %2 records that were handed over; they print only once its fate is known: %3")
                                          .arg(name)
                                          .arg(job.keys.size())
                                          .arg(fate.errorMessage()));
        if (fate->outcome == JobFate::Outcome::AtCups)
            return makeTransientError(QStringLiteral("%1 is still at the print server, %2; its %3 records are not printed again "
                                                     "while it may print")
                                          .arg(name, fate->what)
                                          .arg(job.keys.size()));
        // Every outcome other than Printed and AtCups counts as not printed: the job is dropped
        // and its records stay due.
        const bool printed = fate->outcome == JobFate::Outcome::Printed;
        if (Status s = m_journal->settleJob(job, printed); !s)
            return s;
        logLine(printed ? QStringLiteral("runtime: %1 of an earlier run is %2: its %3 records count as printed and are marked")
                              .arg(name, fate->what)
                              .arg(job.keys.size())
                        : QStringLiteral("runtime: %1 of an earlier run did not print, %2: its %3 records stay due and print again")
                              .arg(name, fate->what)
                              .arg(job.keys.size()));
    }
    return {};
}

Status RuntimeBatch::noteJob(const DueRecords &records, const CupsJobRef &job)
{
    m_job.reset();
    // Without a journal or a primary key nothing is noted; m_job stays empty and run() takes the
    // other journal path.
    if (!m_journal || !m_table || m_table->primaryKey.isEmpty())
        return {};
    SubmittedJob noted{m_scope, job.queue, job.id, job.name, {}};
    for (const DueRecord &record : records)
        noted.keys << keyOf(record);
    if (Status s = m_journal->addJob(noted); !s)
        return s;
    m_job = std::move(noted);
    return {};
}

HandOver RuntimeBatch::handOver(const QString &labelName, const DueRecords &records)
{
    // Both lambdas hold this and records by reference, so the HandOver must not be used after
    // either is gone.
    HandOver handOver([this, &records] { return markBeforeHandOver(records); });
    handOver.jobCreated = [this, &records](const CupsJobRef &job) { return noteJob(records, job); };
    // Unique, so that a job of that number with another name is known not to be this one.
    handOver.jobName = QStringLiteral("%1 [%2]").arg(labelName, QUuid::createUuid().toString(QUuid::Id128).left(12));
    return handOver;
}

Result<BatchReport> RuntimeBatch::run(const QString &labelName, const PrintStep &print)
{
    if (Status s = checkTableSource(m_binding.connection); !s)
        return s.error();
    const QString scope = PrintedJournal::scope(m_binding.connection, m_binding.table, labelName);
    m_scope = scope;
    m_job.reset();
    // Earlier runs are settled first, so records they printed are marked instead of being claimed
    // and printed again.
    if (m_journal) {
        if (Status s = settleJobs(scope); !s)
            return s.error();
        if (Status s = markJournaled(scope); !s)
            return s.error();
    }
    Result<DueRecords> due = fetch(labelName);
    if (!due)
        return due.error();
    if (due->isEmpty())
        return withNotifications(BatchReport{});
    const qsizetype claimed = due->size();
    m_marked.reset();
    // The print step may drop unprintable records from the list; when none is left there is
    // nothing to mark and the claim is rolled back.
    if (Status printed = print(*due); !printed || due->isEmpty()) {
        endClaim(); // also undoes marks written before a hand-over that failed
        if (!printed)
            return printed.error();
        return withNotifications(BatchReport{});
    }
    // Only a primary key names a record beyond its claim.
    if (m_journal && m_job) {
        // A journal write that fails is only logged: the records are printed, and marking goes on.
        noteJournalWrite(m_journal->settleJob(*m_job, true));
    } else if (m_journal && !m_table->primaryKey.isEmpty()) {
        QList<QVariantList> keys;
        for (const DueRecord &record : *due)
            keys << keyOf(record);
        noteJournalWrite(m_journal->add(scope, keys));
    }
    // Marks written before the hand-over are reused; otherwise the records are marked now, in the
    // same claim.
    Result<BatchReport> written = m_marked ? Result<BatchReport>(*m_marked) : markClaimed(*due);
    if (written) {
        if (Status committed = commitClaim(); !committed)
            written = committed.error();
    }
    // The claim is rolled back, so the records stay due in the table; when the journal took their
    // keys, the next run marks them instead of printing them again.
    if (!written) {
        Error error = written.error();
        error.message = QStringLiteral("%1 records were printed, but none was marked completed yet: %2")
                            .arg(due->size())
                            .arg(error.message);
        disconnect();
        return error;
    }
    if (m_journal) {
        // A clear with nothing to clear writes nothing: only its failure tells.
        if (Status cleared = m_journal->clear(scope); !cleared)
            noteJournalWrite(cleared);
    }
    // A full chunk means more may be due; records left out as unprintable
    // stay due, and they alone do not call for another run at once.
    written->chunkFull = m_chunkSize > 0 && claimed >= m_chunkSize;
    return withNotifications(*std::move(written));
}

void RuntimeBatch::noteJournalWrite(const Status &written)
{
    // Logs only on a change: the first failure, and the first success after failures.
    if (!written.ok() && !m_journalFailing)
        logLine(QStringLiteral("runtime: %1; printing goes on, and this is logged once until the journal can be written again")
                    .arg(written.errorMessage()));
    else if (written.ok() && m_journalFailing)
        logLine(QStringLiteral("runtime: the print journal can be written again"));
    m_journalFailing = !written.ok();
}

BatchReport RuntimeBatch::withNotifications(BatchReport report) const
{
    // Notifications that came during the run are taken; a count above zero tells the caller to
    // check again.
    report.notifiedMeanwhile = m_connection && ExternalConnection::takeNotifications(db()) > 0;
    return report;
}

QString RuntimeBatch::describe(const DueRecords &records, int position) const
{
    // Positions are counted from 1 for the description.
    return describeRecord(records[position].values(), m_table ? m_table->primaryKey : QStringList(), position + 1);
}

} // namespace tavrin
