#pragma once

#include "core/Result.h"
#include "label/LabelRecord.h"

#include <QSqlDatabase>
#include <QVariantList>

class QSqlError;
class QSqlQuery;
#include <functional>
#include <optional>

namespace tavrin {

// A label database file (data.mdb, template.tdb, PublishData.mdb): an SQLite
// file with the tables Labels and LabelDetails. Every value is bound as a
// parameter; label names compare without regard to case.
class LabelDatabase {
public:
    explicit LabelDatabase(QString filePath);
    ~LabelDatabase();
    LabelDatabase(const LabelDatabase &) = delete;
    LabelDatabase &operator=(const LabelDatabase &) = delete;

    // Creates a new, empty label database file with the schema; an existing
    // file is never touched.
    static Status createFile(const QString &filePath);
    // Creates the template when missing, then the label database as its copy
    // when missing. Existing files, readable or not, are left alone.
    static Status ensureFiles(const QString &templatePath, const QString &databasePath);

    const QString &filePath() const { return m_filePath; }

    // Opens the existing file (never creates one). Reopening is harmless.
    Status open();
    bool isOpen() const;
    void close();
    QSqlDatabase connection() const;

    // Label names are compared without regard to case, beyond ASCII too
    // ("Étiquette" and "étiquette" are one label); the stored spelling is kept.
    Result<std::optional<LabelRecord>> findLabel(const QString &name);
    // The LIDs of the rows stored under that name, highest first.
    Result<QList<int>> lidsNamed(const QString &name);
    Result<QList<LabelRecord>> labels();
    // The objects of a label in ascending stacking order.
    Result<QList<LabelObjectRecord>> objects(int lid);
    // The highest LID plus 1, or 1 in an empty table.
    Result<int> newLid();

    // Stores a label with its objects under a new LID in one transaction,
    // replacing (deleting) any label of the same name. Returns the new LID.
    Result<int> saveLabel(const LabelRecord &label, const QList<LabelObjectRecord> &objects);
    // Deletes the label of that name and its objects in one transaction.
    // Deleting a name that does not exist is not an error.
    Status deleteLabel(const QString &name);

    // Row-level pieces, used inside the caller's own transaction.
    Status insertLabelRow(const LabelRecord &label);
    Status insertObjectRow(const LabelObjectRecord &object);
    Status deleteLabelRows(int lid);

    // Runs work in one transaction: commit on success, roll back on failure.
    Status inTransaction(const std::function<Status()> &work);

    // Prepares a statement on q, binds the values in order and runs it.
    Status exec(QSqlQuery &q, const QString &statement, const QVariantList &values) const;

private:
    // Brings a file written before the sheet and empty-line settings up to
    // the current columns (ALTER TABLE ... ADD COLUMN, appended in order).
    void addMissingColumns();
    // A statement error, naming the database file.
    Error failure(const QSqlError &e) const;

    QString m_filePath;
    QString m_connectionName;
};

} // namespace tavrin
