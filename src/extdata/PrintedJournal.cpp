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
    const QByteArray digest = QCryptographicHash::hash(connection.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QString::fromLatin1(digest) + QLatin1Char('|') + table + QLatin1Char('|') + labelName;
}

namespace {

// One line of the file: {"scope": ..., "keys": [...]}. A line holding a
// whole map of scopes (the file of earlier versions) is read as well.
bool readLine(const QByteArray &line, QVariantMap &all)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1String("scope"))) {
        all.insert(object.toVariantMap());
        return true;
    }
    if (!object.value(QLatin1String("scope")).isString() || !object.value(QLatin1String("keys")).isArray())
        return false;
    all.insert(object.value(QLatin1String("scope")).toString(), object.value(QLatin1String("keys")).toArray().toVariantList());
    return true;
}

QByteArray fileText(const QVariantMap &all)
{
    QByteArray text;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject line{{QStringLiteral("scope"), it.key()}, {QStringLiteral("keys"), QJsonArray::fromVariantList(it.value().toList())}};
        text += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    return text;
}

} // namespace

Result<QVariantMap> PrintedJournal::read()
{
    if (m_filePath.isEmpty())
        return m_memory;
    QFile file(m_filePath);
    if (!file.exists())
        return QVariantMap();
    if (!file.open(QIODevice::ReadOnly))
        return makeTransientError(QStringLiteral("Cannot read the print journal %1: %2").arg(m_filePath, file.errorString()));
    QVariantMap all;
    int unreadable = 0;
    const QByteArray text = file.readAll();
    for (const QByteArray &line : text.split('\n')) {
        if (!line.trimmed().isEmpty() && !readLine(line, all))
            ++unreadable;
    }
    // The journal is never written empty (it is removed instead): an empty
    // file was cut short.
    if (unreadable > 0 || text.trimmed().isEmpty())
        setAside(all, std::max(unreadable, 1));
    return all;
}

void PrintedJournal::setAside(const QVariantMap &readable, int unreadableLines)
{
    const QString aside = m_filePath + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(m_filePath, aside)) {
        logLine(QStringLiteral("runtime: the print journal %1 is damaged and cannot be kept aside as %2").arg(m_filePath, aside));
        return;
    }
    int records = 0;
    for (const QVariant &keys : readable)
        records += int(keys.toList().size());
    logLine(QStringLiteral("runtime: the print journal %1 is damaged (%2 unreadable lines); it is kept as %3. The %4 records "
                           "it still names count as printed and are marked, not printed again; records named on the "
                           "unreadable lines print again if they are still due.")
                .arg(m_filePath)
                .arg(unreadableLines)
                .arg(aside)
                .arg(records));
    if (Status s = write(readable); !s)
        logLine(s.errorMessage());
}

Status PrintedJournal::write(const QVariantMap &all)
{
    if (m_filePath.isEmpty()) {
        m_memory = all;
        return {};
    }
    if (all.isEmpty()) {
        if (QFile::exists(m_filePath) && !QFile::remove(m_filePath))
            return makeTransientError(QStringLiteral("Cannot remove the print journal %1").arg(m_filePath));
        return {};
    }
    // A write that fails (a full disk) must fail here, before the new file
    // replaces the old one: the write and the flush are checked, and commit()
    // syncs the file to the disk before it renames it.
    QSaveFile file(m_filePath);
    const QByteArray text = fileText(all);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text) != text.size() || !file.flush() || !file.commit()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return makeTransientError(QStringLiteral("Cannot write the print journal %1: %2").arg(m_filePath, why));
    }
    return {};
}

Result<QList<QVariantList>> PrintedJournal::pending(const QString &scope)
{
    const Result<QVariantMap> all = read();
    if (!all)
        return all.error();
    QList<QVariantList> keys;
    for (const QVariant &key : all->value(scope).toList())
        keys << key.toList();
    return keys;
}

Status PrintedJournal::add(const QString &scope, const QList<QVariantList> &keys)
{
    Result<QVariantMap> all = read();
    if (!all)
        return all.error();
    QVariantList list = all->value(scope).toList();
    for (const QVariantList &key : keys)
        list << QVariant(key);
    all->insert(scope, list);
    return write(*all);
}

Status PrintedJournal::clear(const QString &scope)
{
    Result<QVariantMap> all = read();
    if (!all)
        return all.error();
    if (all->remove(scope) == 0)
        return {};
    return write(*all);
}

} // namespace tavrin
