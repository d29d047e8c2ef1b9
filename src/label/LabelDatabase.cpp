/*
 * Keeps a label file as an SQLite database with a Labels table and a LabelDetails table of
 * objects, and converts rows to and from LabelRecord and LabelObjectRecord. The static createFile
 * and ensureFiles build missing files under a temporary ".new" name and rename them into place.
 * Each instance owns one uniquely named Qt connection. Every query method calls open() first, so
 * open() and close() may be called in any order. Reads are lenient: a bad value leaves the field
 * at its default and is named in nullFields. saveLabel and deleteLabel wrap the row-level insert
 * and delete methods in one transaction.
 */
#include "label/LabelDatabase.h"

#include "core/OwnerOnly.h"
#include "label/LabelSchema.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tavrin {

namespace {

using LabelSchema::quoted;

// Turns a Qt SQL error into an Error of the form "context: text". A driver error with blank text
// still yields a readable message rather than a bare context.
Error sqlError(const QSqlError &e, const QString &context = {})
{
    QString text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    return Error{context.isEmpty() ? text : context + QStringLiteral(": ") + text};
}

// Quotes every column name through LabelSchema::quoted, so names such as "Table" or "Database" can
// be used as identifiers.
QString columnList(const QList<ColumnDef> &columns)
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names << quoted(c.name);
    return names.join(QStringLiteral(", "));
}

// Builds one positional "?" mark per column, for example INSERT INTO "Labels" ("LID", "lName",
// ...) VALUES (?, ?, ...). The value lists from labelValues and objectValues are bound to these
// marks in order, so their order must match LabelSchema's column order.
QString insertStatement(const QString &table, const QList<ColumnDef> &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table), columnList(columns), marks.join(QStringLiteral(", ")));
}

// A null QVariant typed as QString, so the bound parameter is stored as SQL NULL, not as an empty
// text.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }
// Empty text is written as NULL, so optional columns such as lSheet, oReserved and oShape stay
// NULL rather than ''.
QVariant textOrNull(const QString &text) { return text.isEmpty() ? nullText() : QVariant(text); }
// A colour is stored as a signed 32-bit integer: 0xFFFFFFFF is written as -1. RowReader::colour
// reads it back through a 64-bit value and casts it to quint32, which gives 0xFFFFFFFF again.
qint32 colourToStored(quint32 c) { return qint32(c); }

// Reads one row leniently: a missing, null or unusable value is recorded in
// nullFields and the field keeps its default.
class RowReader {
public:
    RowReader(const QSqlRecord &row, QStringList &nulls) : m_row(row), m_nulls(nulls) {}

    // A missing column yields an invalid QVariant, which counts as null here, so an older file
    // without a column simply records that name.
    void text(const char *name, QString &out) const
    {
        const QVariant v = m_row.value(QLatin1String(name));
        if (v.isNull())
            m_nulls << QLatin1String(name);
        else
            out = v.toString();
    }
    // Every number goes through double, and anything out of T's range is rejected rather than
    // truncated. For int, 2.6 becomes 3, while 3e9 (above 2147483647), NaN, text that does not
    // parse, or NULL each leave out unchanged and add the column name to nullFields.
    template <typename T> void number(const char *name, T &out) const
    {
        const QVariant v = m_row.value(QLatin1String(name));
        bool ok = false;
        const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
        if (!ok || !std::isfinite(d) || d < double(std::numeric_limits<T>::lowest())
            || d > double(std::numeric_limits<T>::max())) {
            m_nulls << QLatin1String(name);
            return;
        }
        out = T(std::is_integral_v<T> ? std::round(d) : d);
    }
    // Success is detected by nullFields not having grown, because number() reports failure only by
    // appending a name. Any nonzero stored number, such as 1 or -1, reads as true.
    void flag(const char *name, bool &out) const
    {
        int v = 0;
        const qsizetype before = m_nulls.size();
        number(name, v);
        if (m_nulls.size() == before)
            out = v != 0;
    }
    // Reads through qint64 so both a signed stored colour such as -1 and an unsigned one up to
    // 0xFFFFFFFF fit, then keeps the low 32 bits.
    void colour(const char *name, quint32 &out) const
    {
        qint64 v = 0;
        const qsizetype before = m_nulls.size();
        number(name, v);
        if (m_nulls.size() == before)
            out = quint32(v);
    }

private:
    // References, not copies: a RowReader must not outlive the record it reads or the nullFields
    // list it fills.
    const QSqlRecord &m_row;
    QStringList &m_nulls;
};

// Reads one Labels row into a LabelRecord. The order of calls only affects the order of names in
// nullFields.
LabelRecord labelFromRow(const QSqlRecord &row)
{
    LabelRecord r;
    RowReader in(row, r.nullFields);
    in.number("LID", r.LID);
    in.text("lName", r.lName);
    in.number("lWidth", r.lWidth);
    in.number("lHeight", r.lHeight);
    in.number("frmScaleMode", r.frmScaleMode);
    in.text("lPrinter", r.lPrinter);
    in.text("printerOrientation", r.printerOrientation);
    in.number("printerCopies", r.printerCopies);
    in.text("Database", r.Database);
    in.text("Table", r.Table);
    in.text("prnFlag", r.prnFlag);
    in.text("prnExecute", r.prnExecute);
    in.text("prnCompleted", r.prnCompleted);
    in.text("prnLabelName", r.prnLabelName);
    in.flag("prnAsIs", r.prnAsIs);
    in.text("lSheet", r.lSheet);
    // A NULL prnFlag marks a label without flag fields. labelValues then writes all four prn texts
    // back as NULL instead of as empty strings.
    r.hasFlagFields = !r.nullFields.contains(QStringLiteral("prnFlag"));
    return r;
}

LabelObjectRecord objectFromRow(const QSqlRecord &row)
{
    LabelObjectRecord o;
    RowReader in(row, o.nullFields);
    in.number("LID", o.LID);
    in.number("zOrder", o.zOrder);
    in.text("oName", o.oName);
    in.number("oIndex", o.oIndex);
    in.number("oTop", o.oTop);
    in.number("oLeft", o.oLeft);
    in.text("oValue", o.oValue);
    in.colour("oBackC", o.oBackC);
    in.colour("oForeC", o.oForeC);
    in.number("oBorder", o.oBorder);
    in.text("oTextFont", o.oTextFont);
    in.flag("oTextBold", o.oTextBold);
    in.flag("oTextItalic", o.oTextItalic);
    in.number("oTextSize", o.oTextSize);
    in.number("oTextAlign", o.oTextAlign);
    in.flag("oStretch", o.oStretch);
    in.flag("oAutoSize", o.oAutoSize);
    in.number("oWidth", o.oWidth);
    in.number("oHeight", o.oHeight);
    in.number("oHumanRead", o.oHumanRead);
    in.number("oRotation", o.oRotation);
    in.text("oDataField", o.oDataField);
    in.text("oReserved", o.oReserved);
    in.flag("oDropEmptyLines", o.oDropEmptyLines);
    in.text("oShape", o.oShape);
    return o;
}

// The values in the order of LabelSchema::labelColumns(). Booleans and the scale mode are bound as
// int.
QVariantList labelValues(const LabelRecord &r)
{
    const auto flagField = [&r](const QString &v) { return r.hasFlagFields ? QVariant(v) : nullText(); };
    return {r.LID, r.lName, r.lWidth, r.lHeight, int(r.frmScaleMode), r.lPrinter, r.printerOrientation,
            r.printerCopies, r.Database, r.Table, flagField(r.prnFlag), flagField(r.prnExecute),
            flagField(r.prnCompleted), flagField(r.prnLabelName), int(r.prnAsIs), textOrNull(r.lSheet)};
}

// The values in the order of LabelSchema::objectColumns(). Colours go through colourToStored, and
// flags are bound as 0 or 1.
QVariantList objectValues(const LabelObjectRecord &o)
{
    return {o.LID, o.zOrder, o.oName, o.oIndex, o.oTop, o.oLeft, o.oValue,
            colourToStored(o.oBackC), colourToStored(o.oForeC), o.oBorder, o.oTextFont,
            int(o.oTextBold), int(o.oTextItalic), o.oTextSize, o.oTextAlign, int(o.oStretch),
            int(o.oAutoSize), o.oWidth, o.oHeight, o.oHumanRead, o.oRotation, o.oDataField,
            textOrNull(o.oReserved), int(o.oDropEmptyLines), textOrNull(o.oShape)};
}

} // namespace

// A UUID in the connection name gives each instance its own entry in Qt's global connection list,
// so two LabelDatabase objects on the same file never share or close each other's connection.
LabelDatabase::LabelDatabase(QString filePath)
    : m_filePath(std::move(filePath)),
      m_connectionName(QStringLiteral("labels-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

LabelDatabase::~LabelDatabase()
{
    // The connection is closed before it is removed from Qt's list. close() does nothing when
    // open() never registered it.
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Fails instead of overwriting an existing path. Missing parent folders are created first.
Status LabelDatabase::createFile(const QString &filePath)
{
    if (QFileInfo::exists(filePath))
        return Error{QStringLiteral("File already exists: %1").arg(filePath)};
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return Error{QStringLiteral("Cannot create the folder of %1").arg(filePath)};
    // Build under a temporary name, then rename, so a half-written file never
    // carries the real name.
    const QString temp = filePath + QStringLiteral(".new");
    // Clears a temporary file left by an earlier failed attempt, since the NewOnly open below
    // fails when the file exists.
    QFile::remove(temp);
    // SQLite takes an empty file for a new database and gives its journal
    // the file's permissions: the file is owner-only before any byte is in it.
    if (QFile empty(temp); !empty.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return Error{QStringLiteral("Cannot create %1: %2").arg(filePath, empty.errorString())};
    // A separate, uniquely named connection, used only while building the schema, so it never
    // clashes with an instance's connection.
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Status result;
    {
        // Scoped so this QSqlDatabase handle is destroyed before removeDatabase, which expects no
        // live handles to the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (!db.open()) {
            result = sqlError(db.lastError(), filePath);
        } else {
            QSqlQuery q(db);
            // The schema text holds several statements, which are split on ";\n" because QSqlQuery
            // runs one statement per exec. The first failing statement stops the build.
            for (const QString &statement : LabelSchema::createStatements().split(QStringLiteral(";\n"))) {
                if (!q.exec(statement)) {
                    result = sqlError(q.lastError(), filePath);
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // QFile::rename does not replace an existing file, so a file that appeared at filePath
    // meanwhile is kept and the build reports an error.
    if (result.ok() && !QFile::rename(temp, filePath))
        result = Error{QStringLiteral("Cannot create %1").arg(filePath)};
    // On any failure the temporary file is removed, leaving neither a partial file nor a stray
    // ".new".
    if (!result.ok())
        QFile::remove(temp);
    return result;
}

// Checks the template first, so the database can be copied from it. When both paths exist, nothing
// is opened or checked.
Status LabelDatabase::ensureFiles(const QString &templatePath, const QString &databasePath)
{
    if (!QFileInfo::exists(templatePath)) {
        if (Status s = createFile(templatePath); !s.ok())
            return s;
    }
    if (QFileInfo::exists(databasePath))
        return {};
    if (!QDir().mkpath(QFileInfo(databasePath).absolutePath()))
        return Error{QStringLiteral("Cannot create the folder of %1").arg(databasePath)};
    const QString temp = databasePath + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover temporary copy is removed first.
    QFile::remove(temp);
    // The copy takes the template's permissions: made owner-only before it
    // gets the real name, whatever the template's are.
    if (!QFile::copy(templatePath, temp) || !QFile::setPermissions(temp, kOwnerOnly) || !QFile::rename(temp, databasePath)) {
        QFile::remove(temp);
        return Error{QStringLiteral("Cannot create %1 from %2").arg(databasePath, templatePath)};
    }
    return {};
}

// Returns early when the connection is already open, which lets every query method call open()
// cheaply.
Status LabelDatabase::open()
{
    if (isOpen())
        return {};
    if (!QFileInfo::exists(m_filePath))
        return Error{QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(m_filePath))};
    // Reuses the registered connection after a close(). The false argument looks it up without
    // opening it.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // An invalid handle here means Qt could not load the QSQLITE driver.
    if (!db.isValid())
        return Error{QStringLiteral("The SQLite database driver QSQLITE is not installed (Debian package libqt6sql6-sqlite).")};
    // mode=rw: opening never creates a file that is not there.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(m_filePath).absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + QStringLiteral("?mode=rw"));
    // Makes Qt treat the database name as an SQLite URI, so "?mode=rw" takes effect. A locked file
    // is retried for up to 5000 ms before a statement fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return sqlError(db.lastError(), QDir::toNativeSeparators(m_filePath));
    // A file that is not a database fails on its first statement; find out now.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const Error e = sqlError(probe.lastError(), QDir::toNativeSeparators(m_filePath));
        // The probe releases its result before the connection closes. The caller then sees a
        // closed connection, so a later open() retries from the start.
        probe.finish();
        db.close();
        return e;
    }
    // Schema upgrades run on every successful open. A failure is only logged and never fails
    // open().
    addMissingColumns();
    return {};
}

// For each table, collects the column names already present and runs the ALTER statements
// LabelSchema returns for the missing ones. The first statement that fails stops all upgrading,
// including the remaining table.
void LabelDatabase::addMissingColumns()
{
    QSqlDatabase db = connection();
    for (const QString &table : {LabelSchema::LabelsTable, LabelSchema::DetailsTable}) {
        const QSqlRecord record = db.record(table);
        if (record.isEmpty())
            continue; // not a label database: whoever reads it finds out
        QStringList present;
        for (int i = 1; i < record.count(); ++i)
            present << record.fieldName(i);
        QSqlQuery q(db);
        for (const QString &statement : LabelSchema::addMissingColumns(table, present)) {
            // A read-only file stays as it is: it still opens and prints.
            if (!q.exec(statement)) {
                logLine(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_filePath), q.lastError().text()));
                return;
            }
        }
    }
}

// The contains() check comes first, so a never-opened instance does not look up an unregistered
// connection name.
bool LabelDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

void LabelDatabase::close()
{
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

QSqlDatabase LabelDatabase::connection() const { return QSqlDatabase::database(m_connectionName, false); }

Error LabelDatabase::failure(const QSqlError &e) const { return sqlError(e, QDir::toNativeSeparators(m_filePath)); }

// Binds values positionally, so their number and order must match the statement's "?" marks.
// Prepare and execution errors both name the file.
Status LabelDatabase::exec(QSqlQuery &q, const QString &statement, const QVariantList &values) const
{
    if (!q.prepare(statement))
        return failure(q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return failure(q.lastError());
    return {};
}

// lidsNamed lists LIDs highest first, so when several rows share a name in different case, the one
// with the highest LID is returned. For example, "Box" with LID 3 and "box" with LID 5 give LID 5.
Result<std::optional<LabelRecord>> LabelDatabase::findLabel(const QString &name)
{
    if (Status s = open(); !s.ok())
        return s.error();
    const Result<QList<int>> lids = lidsNamed(name);
    if (!lids.ok())
        return lids.error();
    if (lids->isEmpty())
        return std::optional<LabelRecord>();
    QSqlQuery q(connection());
    if (Status s = exec(q, QStringLiteral("SELECT * FROM \"Labels\" WHERE \"LID\" = ?"), {lids->first()}); !s.ok())
        return s.error();
    // The row can be gone between the two queries; that reads as "no label", not as an error.
    if (!q.next())
        return std::optional<LabelRecord>();
    return std::optional<LabelRecord>(labelFromRow(q.record()));
}

// SQLite's NOCASE folds ASCII letters only, so names are matched here with
// Unicode case folding. A label database holds few enough labels to read
// all names.
Result<QList<int>> LabelDatabase::lidsNamed(const QString &name)
{
    if (Status s = open(); !s.ok())
        return s.error();
    QSqlQuery q(connection());
    if (Status s = exec(q, QStringLiteral("SELECT \"LID\", \"lName\" FROM \"Labels\" ORDER BY \"LID\" DESC"), {}); !s.ok())
        return s.error();
    QList<int> lids;
    while (q.next()) {
        // Every matching LID is collected, not only the first, so saveLabel and deleteLabel remove
        // all spellings of one name.
        if (q.value(1).toString().compare(name, Qt::CaseInsensitive) == 0)
            lids << q.value(0).toInt();
    }
    return lids;
}

Result<QList<LabelRecord>> LabelDatabase::labels()
{
    if (Status s = open(); !s.ok())
        return s.error();
    QSqlQuery q(connection());
    // No ORDER BY, so the list comes in whatever order SQLite returns.
    if (!q.exec(QStringLiteral("SELECT * FROM \"Labels\"")))
        return failure(q.lastError());
    QList<LabelRecord> out;
    while (q.next())
        out << labelFromRow(q.record());
    return out;
}

Result<QList<LabelObjectRecord>> LabelDatabase::objects(int lid)
{
    if (Status s = open(); !s.ok())
        return s.error();
    QSqlQuery q(connection());
    // RowKey breaks ties between objects with equal zOrder, so their order is the same on every
    // load.
    if (Status s = exec(q, QStringLiteral("SELECT * FROM \"LabelDetails\" WHERE \"LID\" = ? ORDER BY \"zOrder\", \"RowKey\""),
                             {lid});
        !s.ok())
        return s.error();
    QList<LabelObjectRecord> out;
    while (q.next())
        out << objectFromRow(q.record());
    return out;
}

Result<int> LabelDatabase::newLid()
{
    if (Status s = open(); !s.ok())
        return s.error();
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("SELECT max(\"LID\") FROM \"Labels\"")))
        return failure(q.lastError());
    // max() over an empty table gives one NULL row, which yields LID 1. A table whose highest LID
    // is 7 gives 8.
    if (!q.next() || q.value(0).isNull())
        return 1;
    return q.value(0).toInt() + 1;
}

Status LabelDatabase::insertLabelRow(const LabelRecord &label)
{
    QSqlQuery q(connection());
    return exec(q, insertStatement(LabelSchema::LabelsTable, LabelSchema::labelColumns()), labelValues(label));
}

Status LabelDatabase::insertObjectRow(const LabelObjectRecord &object)
{
    QSqlQuery q(connection());
    return exec(q, insertStatement(LabelSchema::DetailsTable, LabelSchema::objectColumns()), objectValues(object));
}

// Deletes the objects before their label row, inside the caller's transaction. The same query
// object is prepared again for the second statement.
Status LabelDatabase::deleteLabelRows(int lid)
{
    QSqlQuery q(connection());
    if (Status s = exec(q, QStringLiteral("DELETE FROM \"LabelDetails\" WHERE \"LID\" = ?"), {lid}); !s.ok())
        return s;
    return exec(q, QStringLiteral("DELETE FROM \"Labels\" WHERE \"LID\" = ?"), {lid});
}

// If the commit fails, the transaction is rolled back as for a failed work. Queries made by work
// on this connection run inside the transaction.
Status LabelDatabase::inTransaction(const std::function<Status()> &work)
{
    if (Status s = open(); !s.ok())
        return s;
    QSqlDatabase db = connection();
    if (!db.transaction())
        return failure(db.lastError());
    Status result = work();
    if (result.ok() && !db.commit())
        result = failure(db.lastError());
    if (!result.ok())
        db.rollback();
    return result;
}

// lid stays 0 unless the work succeeds, and only a committed save returns it.
Result<int> LabelDatabase::saveLabel(const LabelRecord &label, const QList<LabelObjectRecord> &objects)
{
    int lid = 0;
    const Status s = inTransaction([&]() -> Status {
        // The new LID is taken before old rows are deleted, so it lies above them. With LIDs 1 to
        // 4, saving the name stored at 4 gives LID 5, not 4.
        const Result<int> next = newLid();
        if (!next.ok())
            return next.error();
        lid = *next;
        const Result<QList<int>> old = lidsNamed(label.lName);
        if (!old.ok())
            return old.error();
        for (int oldLid : *old) {
            if (Status d = deleteLabelRows(oldLid); !d.ok())
                return d;
        }
        LabelRecord row = label;
        row.LID = lid;
        if (Status ins = insertLabelRow(row); !ins.ok())
            return ins;
        // Taken by copy so the caller's list keeps its LIDs while every stored row gets the new
        // one.
        for (LabelObjectRecord object : objects) {
            object.LID = lid;
            if (Status ins = insertObjectRow(object); !ins.ok())
                return ins;
        }
        return {};
    });
    if (!s.ok())
        return s.error();
    return lid;
}

Status LabelDatabase::deleteLabel(const QString &name)
{
    // An unknown name yields an empty list, so the transaction commits with nothing deleted.
    return inTransaction([&]() -> Status {
        const Result<QList<int>> lids = lidsNamed(name);
        if (!lids.ok())
            return lids.error();
        for (int lid : *lids) {
            if (Status d = deleteLabelRows(lid); !d.ok())
                return d;
        }
        return {};
    });
}

} // namespace tavrin
