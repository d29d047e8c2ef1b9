#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace tavrin {

// The records a station has printed but could not yet mark completed (the
// database went away between the print and the write-back), kept in a small
// owner-only file of the program folder. The next check marks them first
// instead of printing them again. Records are named by their primary-key
// values within a scope: one external table and label of one connection
// (the connection is kept only as a digest, never in clear).
class PrintedJournal {
public:
    // An empty path keeps the journal in memory only.
    explicit PrintedJournal(QString filePath = {});

    static QString scope(const QString &connection, const QString &table, const QString &labelName);

    // The keys waiting in a scope; an unreadable file is an error.
    Result<QList<QVariantList>> pending(const QString &scope) const;
    // Adds keys to a scope; written through to the file before it returns.
    Status add(const QString &scope, const QList<QVariantList> &keys);
    // Forgets a scope.
    Status clear(const QString &scope);

private:
    Result<QVariantMap> read() const;
    Status write(const QVariantMap &all);

    QString m_filePath;
    QVariantMap m_memory;
};

} // namespace tavrin
