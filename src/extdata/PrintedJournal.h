#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace tavrin {

// A job a station handed to a CUPS queue: the records it carries, by their
// primary-key values within a scope.
struct SubmittedJob {
    QString scope;
    QString queue;
    int id = 0;
    QString name; // the job's own name (job-name), told apart from any other job's
    QList<QVariantList> keys;

    bool operator==(const SubmittedJob &) const = default;
};

// The records a station has printed but could not yet mark completed (the
// database went away between the print and the write-back), kept in a small
// owner-only file of the program folder. The next check marks them first
// instead of printing them again. Records are named by their primary-key
// values within a scope: one external table and label of one connection
// (the connection is kept only as a digest, never in clear).
//
// The file holds one line per scope and one per job, and is replaced as a
// whole: written under a new name, flushed to the disk and renamed over the
// old one, so a full disk or a crash leaves the previous journal, never a damaged one. A
// file damaged anyway (by hand, or a disk fault) does not stop a station:
// it is kept aside as <file>.damaged-<time>, and the scopes on its readable
// lines are kept: their records count as printed and are marked, not
// printed again (and the jobs on readable lines are asked about). Only
// records on unreadable lines may print again.
//
// It also keeps the CUPS jobs a station has made but whose fate it has not
// yet seen (SubmittedJob): each is written before its document is sent, so
// that a station killed while CUPS prints, or a scheduler that restarts,
// never makes the station print those records again while CUPS still holds
// the job. The station asks CUPS what became of each (settleJob()).
class PrintedJournal {
public:
    // An empty path keeps the journal in memory only.
    explicit PrintedJournal(QString filePath = {});

    static QString scope(const QString &connection, const QString &table, const QString &labelName);

    // The keys waiting in a scope; a file that cannot be read is an error.
    Result<QList<QVariantList>> pending(const QString &scope);
    // Adds keys to a scope; written through to the file before it returns.
    Status add(const QString &scope, const QList<QVariantList> &keys);
    // Forgets a scope: its printed records and its jobs.
    Status clear(const QString &scope);

    // Notes a job; written through to the file before it returns.
    Status addJob(const SubmittedJob &job);
    // The jobs noted in a scope, oldest first.
    Result<QList<SubmittedJob>> jobs(const QString &scope);
    // The job's fate is known: it is forgotten, and when it printed its
    // records join the scope's printed ones, in the same write.
    Status settleJob(const SubmittedJob &job, bool printed);

private:
    struct Contents {
        QVariantMap printed; // scope -> list of keys
        QList<SubmittedJob> jobs;
        bool isEmpty() const { return printed.isEmpty() && jobs.isEmpty(); }
    };
    Result<Contents> read();
    // Keeps a damaged file aside and writes what could be read from it.
    void setAside(const Contents &readable, int unreadableLines);
    Status write(const Contents &all);

    QString m_filePath;
    Contents m_memory;
};

} // namespace tavrin
