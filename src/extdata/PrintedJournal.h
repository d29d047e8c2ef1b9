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
//
// The file holds one line per scope and is replaced as a whole: written
// under a new name, flushed to the disk and renamed over the old one, so a
// full disk or a crash leaves the previous journal, never a damaged one. A
// file damaged anyway (by hand, or a disk fault) does not stop a station:
// it is kept aside as <file>.damaged-<time>, and the scopes on its readable
// lines are kept: their records count as printed and are marked, not
// printed again. Only records on unreadable lines may print again.
class PrintedJournal {
public:
    // An empty path keeps the journal in memory only.
    explicit PrintedJournal(QString filePath = {});

    static QString scope(const QString &connection, const QString &table, const QString &labelName);

    // The keys waiting in a scope; a file that cannot be read is an error.
    Result<QList<QVariantList>> pending(const QString &scope);
    // Adds keys to a scope; written through to the file before it returns.
    Status add(const QString &scope, const QList<QVariantList> &keys);
    // Forgets a scope.
    Status clear(const QString &scope);

private:
    Result<QVariantMap> read();
    // Keeps a damaged file aside and writes what could be read from it.
    void setAside(const QVariantMap &readable, int unreadableLines);
    Status write(const QVariantMap &all);

    QString m_filePath;
    QVariantMap m_memory;
};

} // namespace tavrin
