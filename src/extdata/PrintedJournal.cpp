/*
 * Keeps a journal of printed record keys and submitted print jobs, grouped by scope, as one JSON
 * object per line in a file, or in memory when no path is given. Every change reads the whole
 * journal, changes it, and writes it back whole through QSaveFile. An empty journal removes the
 * file, so an empty file on disk means a write was cut short. When read() finds damage, it renames
 * the file aside and rewrites what it could still read, before the caller's change is applied.
 */
#include "extdata/PrintedJournal.h"

#include "core/Log.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tavrin {

PrintedJournal::PrintedJournal(QString filePath) : m_filePath(std::move(filePath)) {}

QString PrintedJournal::scope(const QString &connection, const QString &table, const QString &labelName)
{
    // The scope keeps only the first 16 hex digits of the SHA-256 of the connection string, so the
    // string itself never appears in the file. For example: "<16 hex>|Jobs|Shipping".
    const QByteArray digest = QCryptographicHash::hash(connection.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QString::fromLatin1(digest) + QLatin1Char('|') + table + QLatin1Char('|') + labelName;
}

namespace {

// Each key is itself a list of values, one per key column of a record.
QList<QVariantList> keyList(const QVariantList &keys)
{
    QList<QVariantList> out;
    for (const QVariant &key : keys)
        out << key.toList();
    return out;
}

QVariantList keyVariants(const QList<QVariantList> &keys)
{
    QVariantList out;
    for (const QVariantList &key : keys)
        out << QVariant(key);
    return out;
}

// A job's line: {"scope", "queue", "job" (its number), "name", "keys"}.
bool readJobLine(const QJsonObject &object, QList<SubmittedJob> &jobs)
{
    const QJsonValue id = object.value(QLatin1String("job"));
    // A job line is rejected unless it has a queue, a name, a positive whole-number job id and an
    // array of keys.
    if (!object.value(QLatin1String("queue")).isString() || !object.value(QLatin1String("name")).isString() || !id.isDouble()
        || id.toInt() <= 0 || !object.value(QLatin1String("keys")).isArray())
        return false;
    jobs << SubmittedJob{object.value(QLatin1String("scope")).toString(), object.value(QLatin1String("queue")).toString(),
                         id.toInt(), object.value(QLatin1String("name")).toString(),
                         keyList(object.value(QLatin1String("keys")).toArray().toVariantList())};
    return true;
}

// One line of the file: {"scope": ..., "keys": [...]} for printed records,
// or a job's line. A line holding a whole map of scopes (the file of earlier
// versions) is read as well.
bool readLine(const QByteArray &line, QVariantMap &printed, QList<SubmittedJob> &jobs)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    // A line with no "scope" is taken as an old whole map and merged in; its scopes replace any
    // already read.
    if (!object.contains(QLatin1String("scope"))) {
        printed.insert(object.toVariantMap());
        return true;
    }
    if (!object.value(QLatin1String("scope")).isString())
        return false;
    if (object.contains(QLatin1String("job")))
        return readJobLine(object, jobs);
    if (!object.value(QLatin1String("keys")).isArray())
        return false;
    // insert replaces, so if a damaged file repeats a scope, the later line wins.
    printed.insert(object.value(QLatin1String("scope")).toString(), object.value(QLatin1String("keys")).toArray().toVariantList());
    return true;
}

QByteArray lineText(const QJsonObject &line) { return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n'; }

} // namespace

Result<PrintedJournal::Contents> PrintedJournal::read()
{
    // With no path the journal lives only in m_memory, for the life of this object.
    if (m_filePath.isEmpty())
        return m_memory;
    QFile file(m_filePath);
    // A missing file is an empty journal, not an error.
    if (!file.exists())
        return Contents();
    if (!file.open(QIODevice::ReadOnly))
        return makeTransientError(QStringLiteral("Cannot read the print journal %1: %2").arg(m_filePath, file.errorString()));
    Contents all;
    int unreadable = 0;
    const QByteArray text = file.readAll();
    for (const QByteArray &line : text.split('\n')) {
        // Blank lines are skipped; every other line that fails to parse is counted.
        if (!line.trimmed().isEmpty() && !readLine(line, all.printed, all.jobs))
            ++unreadable;
    }
    // The journal is never written empty (it is removed instead): an empty
    // file was cut short.
    if (unreadable > 0 || text.trimmed().isEmpty())
        setAside(all, std::max(unreadable, 1));
    return all;
}

void PrintedJournal::setAside(const Contents &readable, int unreadableLines)
{
    // The damaged file is renamed with the pattern "<path>.damaged-yyyyMMdd-HHmmss" beside it.
    const QString aside = m_filePath + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // If the rename fails, nothing is rewritten: the damaged file stays in place and will be found
    // again on the next read.
    if (!QFile::rename(m_filePath, aside)) {
        logLine(QStringLiteral("runtime: the print journal %1 is damaged and cannot be kept aside as %2").arg(m_filePath, aside));
        return;
    }
    int records = 0;
    for (const QVariant &keys : readable.printed)
        records += int(keys.toList().size());
    logLine(QStringLiteral("runtime: the print journal %1 is damaged (%2 unreadable lines); it is kept as %3. The %4 records "
                           "it still names count as printed and are marked, not printed again; records named on the "
                           "unreadable lines print again if they are still due.")
                .arg(m_filePath)
                .arg(unreadableLines)
                .arg(aside)
                .arg(records));
    // What was readable is written back under the original name, so later reads see a clean
    // journal.
    if (Status s = write(readable); !s)
        logLine(s.errorMessage());
}

Status PrintedJournal::write(const Contents &all)
{
    if (m_filePath.isEmpty()) {
        m_memory = all;
        return {};
    }
    // An empty journal removes the file instead of writing it, which keeps the rule read() relies
    // on.
    if (all.isEmpty()) {
        if (QFile::exists(m_filePath) && !QFile::remove(m_filePath))
            return makeTransientError(QStringLiteral("Cannot remove the print journal %1").arg(m_filePath));
        return {};
    }
    QByteArray text;
    for (auto it = all.printed.begin(); it != all.printed.end(); ++it)
        text += lineText({{QStringLiteral("scope"), it.key()}, {QStringLiteral("keys"), QJsonArray::fromVariantList(it.value().toList())}});
    for (const SubmittedJob &job : all.jobs)
        text += lineText({{QStringLiteral("scope"), job.scope},
                          {QStringLiteral("queue"), job.queue},
                          {QStringLiteral("job"), job.id},
                          {QStringLiteral("name"), job.name},
                          {QStringLiteral("keys"), QJsonArray::fromVariantList(keyVariants(job.keys))}});
    // A write that fails (a full disk) must fail here, before the new file
    // replaces the old one: the write and the flush are checked, and commit()
    // syncs the file to the disk before it renames it.
    QSaveFile file(m_filePath);
    // The file is limited to its owner before anything is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text) != text.size() || !file.flush() || !file.commit()) {
        const QString why = file.errorString();
        // cancelWriting discards the temporary file, so the previous journal stays as it was.
        file.cancelWriting();
        return makeTransientError(QStringLiteral("Cannot write the print journal %1: %2").arg(m_filePath, why));
    }
    return {};
}

Result<QList<QVariantList>> PrintedJournal::pending(const QString &scope)
{
    const Result<Contents> all = read();
    if (!all)
        return all.error();
    // An unknown scope yields an empty list.
    return keyList(all->printed.value(scope).toList());
}

Status PrintedJournal::add(const QString &scope, const QList<QVariantList> &keys)
{
    Result<Contents> all = read();
    if (!all)
        return all.error();
    // The keys are appended to the scope's list; keys already there are not removed, so repeats
    // are kept.
    all->printed.insert(scope, all->printed.value(scope).toList() + keyVariants(keys));
    return write(*all);
}

Status PrintedJournal::clear(const QString &scope)
{
    Result<Contents> all = read();
    if (!all)
        return all.error();
    // Clearing drops both the scope's printed keys and its jobs. The file is rewritten only when
    // something was removed.
    const qsizetype jobs = all->jobs.removeIf([&](const SubmittedJob &job) { return job.scope == scope; });
    if (all->printed.remove(scope) == 0 && jobs == 0)
        return {};
    return write(*all);
}

Status PrintedJournal::addJob(const SubmittedJob &job)
{
    Result<Contents> all = read();
    if (!all)
        return all.error();
    all->jobs << job;
    return write(*all);
}

Result<QList<SubmittedJob>> PrintedJournal::jobs(const QString &scope)
{
    const Result<Contents> all = read();
    if (!all)
        return all.error();
    QList<SubmittedJob> inScope;
    for (const SubmittedJob &job : all->jobs) {
        if (job.scope == scope)
            inScope << job;
    }
    return inScope;
}

Status PrintedJournal::settleJob(const SubmittedJob &job, bool printed)
{
    Result<Contents> all = read();
    if (!all)
        return all.error();
    // Job lookup uses SubmittedJob equality. A job that is not found and not printed leaves
    // nothing to write.
    if (all->jobs.removeAll(job) == 0 && !printed)
        return {};
    // A printed job's keys move into the printed list, even when the job was no longer listed.
    if (printed)
        all->printed.insert(job.scope, all->printed.value(job.scope).toList() + keyVariants(job.keys));
    return write(*all);
}

} // namespace tavrin
