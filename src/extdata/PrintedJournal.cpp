#include "extdata/PrintedJournal.h"

#include <QCryptographicHash>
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

Result<QVariantMap> PrintedJournal::read() const
{
    if (m_filePath.isEmpty())
        return m_memory;
    QFile file(m_filePath);
    if (!file.exists())
        return QVariantMap();
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Cannot read the print journal %1: %2").arg(m_filePath, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return makeError(QStringLiteral("The print journal %1 is damaged: %2").arg(m_filePath, error.errorString()));
    return document.object().toVariantMap();
}

Status PrintedJournal::write(const QVariantMap &all)
{
    if (m_filePath.isEmpty()) {
        m_memory = all;
        return {};
    }
    if (all.isEmpty()) {
        if (QFile::exists(m_filePath) && !QFile::remove(m_filePath))
            return makeError(QStringLiteral("Cannot remove the print journal %1").arg(m_filePath));
        return {};
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Cannot write the print journal %1: %2").arg(m_filePath, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument::fromVariant(all).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return makeError(QStringLiteral("Cannot write the print journal %1: %2").arg(m_filePath, file.errorString()));
    return {};
}

Result<QList<QVariantList>> PrintedJournal::pending(const QString &scope) const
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
