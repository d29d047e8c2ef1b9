/*
 * Reads a table's columns, with value types, and its primary-key columns, choosing how by driver.
 * PostgreSQL and SQLite are queried with prepared statements that take the names as bound values.
 * Any other driver goes through QSqlDatabase::record and primaryIndex with the caller's quoted
 * name. Catalogue type names are mapped to the QMetaType values Qt's drivers give such columns,
 * and an empty column list counts as failure. checkPlainName and isPlainNameCharacter define the
 * name rule callers apply before a name reaches a driver.
 */
#include "extdata/TableCatalogue.h"

#include "extdata/DueRecord.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>

namespace tavrin {

namespace {

// Tables that PostgreSQL lists without a schema lie in "public".
const QString kPostgresDefaultSchema = QStringLiteral("public");

// Columns (name, type name) in table order, through pg_catalog.
const QString kPostgresColumns = QStringLiteral(
    "SELECT a.attname, t.typname FROM pg_catalog.pg_attribute a"
    " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " JOIN pg_catalog.pg_type t ON t.oid = a.atttypid"
    " WHERE n.nspname = ? AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped"
    " ORDER BY a.attnum");

// The primary key's columns in key order.
const QString kPostgresPrimaryKey = QStringLiteral(
    "SELECT a.attname FROM pg_catalog.pg_index i"
    " JOIN pg_catalog.pg_class c ON c.oid = i.indrelid"
    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey)"
    " WHERE i.indisprimary AND n.nspname = ? AND c.relname = ?"
    " ORDER BY pg_catalog.array_position(i.indkey::int2[], a.attnum)");

// Columns (name, declared type, position in the primary key or 0).
const QString kSqliteColumns = QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");

// The value types the Qt drivers give the same column types.
QMetaType postgresType(const QString &typeName)
{
    // Built once. Lookup is exact and case-sensitive against pg_type.typname.
    static const QHash<QString, QMetaType::Type> types = {
        {QStringLiteral("int2"), QMetaType::Int},           {QStringLiteral("int4"), QMetaType::Int},
        {QStringLiteral("int8"), QMetaType::LongLong},      {QStringLiteral("float4"), QMetaType::Double},
        {QStringLiteral("float8"), QMetaType::Double},      {QStringLiteral("numeric"), QMetaType::Double},
        {QStringLiteral("bool"), QMetaType::Bool},          {QStringLiteral("date"), QMetaType::QDate},
        {QStringLiteral("time"), QMetaType::QTime},         {QStringLiteral("timetz"), QMetaType::QTime},
        {QStringLiteral("timestamp"), QMetaType::QDateTime},{QStringLiteral("timestamptz"), QMetaType::QDateTime},
        {QStringLiteral("bytea"), QMetaType::QByteArray},
    };
    // A type not listed, such as varchar or uuid, falls back to QString; numeric becomes Double.
    return QMetaType(types.value(typeName, QMetaType::QString));
}

QMetaType sqliteType(const QString &declared)
{
    // "varchar(20)" is a "varchar"; the rest as QSQLITE reads declared types.
    const QString type = declared.section(QLatin1Char('('), 0, 0).trimmed().toLower();
    // Examples: "VARCHAR(20)" → "varchar" → QString; "NUMERIC(10,2)" → "numeric" → Double;
    // "INTEGER" → Int. Only exact "int" matches, so "bigint" falls to QString.
    if (type == QLatin1String("integer") || type == QLatin1String("int"))
        return QMetaType(QMetaType::Int);
    if (type == QLatin1String("double") || type == QLatin1String("float") || type == QLatin1String("real")
        || type.startsWith(QLatin1String("numeric")))
        return QMetaType(QMetaType::Double);
    if (type == QLatin1String("blob"))
        return QMetaType(QMetaType::QByteArray);
    if (type == QLatin1String("boolean") || type == QLatin1String("bool"))
        return QMetaType(QMetaType::Bool);
    return QMetaType(QMetaType::QString);
}

// The values are bound even when prepare fails, but exec is then skipped and the driver's error
// text becomes the error. Forward-only, because each result is read once from start to end.
Result<QSqlQuery> run(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (ok)
        ok = q.exec();
    if (!ok)
        return makeError(q.lastError().text().trimmed());
    return q;
}

Result<TableDescription> describePostgres(const QSqlDatabase &db, const QString &schema, const QString &table)
{
    // The same two bound values, schema then table, serve both queries; an empty schema is taken
    // as "public".
    const QVariantList names{schema.isEmpty() ? kPostgresDefaultSchema : schema, table};
    TableDescription description;
    Result<QSqlQuery> columns = run(db, kPostgresColumns, names);
    if (!columns)
        return columns.error();
    while (columns->next())
        description.columns.append(QSqlField(columns->value(0).toString(), postgresType(columns->value(1).toString()), table));
    // The key is queried only after the columns succeed; a table with no primary key yields an
    // empty list, not an error.
    Result<QSqlQuery> key = run(db, kPostgresPrimaryKey, names);
    if (!key)
        return key.error();
    while (key->next())
        description.primaryKey << key->value(0).toString();
    return description;
}

Result<TableDescription> describeSqlite(const QSqlDatabase &db, const QString &table)
{
    Result<QSqlQuery> columns = run(db, kSqliteColumns, {table});
    if (!columns)
        return columns.error();
    TableDescription description;
    QMap<int, QString> key; // position in the key -> column
    while (columns->next()) {
        const QString name = columns->value(0).toString();
        description.columns.append(QSqlField(name, sqliteType(columns->value(1).toString()), table));
        if (const int position = columns->value(2).toInt(); position > 0)
            key.insert(position, name);
    }
    description.primaryKey = key.values();
    return description;
}

// The driver's own catalogue calls: SQLColumns and SQLPrimaryKeys take the
// name as an argument, but a driver may build SQL from it, so only plain
// names (checked by the caller) come here.
TableDescription describeWithDriver(const QSqlDatabase &db, const QString &sqlName)
{
    TableDescription description;
    // For an unknown table record() comes back empty; describe() turns that into an error below.
    description.columns = db.record(sqlName);
    const QSqlIndex key = db.primaryIndex(sqlName);
    for (int i = 0; i < key.count(); ++i)
        description.primaryKey << key.fieldName(i);
    return description;
}

// A part of blanks only is refused, and so is an empty part, which splitting "a..b" or ".b" on
// dots produces.
bool isPlainPart(const QString &part)
{
    return !part.trimmed().isEmpty() && std::all_of(part.begin(), part.end(), isPlainNameCharacter);
}

} // namespace

Result<TableDescription> TableCatalogue::describe(const QSqlDatabase &db, const QString &schema, const QString &table,
                                                  const QString &sqlName)
{
    // Every branch below replaces this value; it only gives the Result a starting state.
    Result<TableDescription> description = TableDescription{};
    if (db.driverName() == QLatin1String("QPSQL"))
        description = describePostgres(db, schema, table);
    else if (db.driverName() == QLatin1String("QSQLITE"))
        description = describeSqlite(db, table);
    else
        description = describeWithDriver(db, sqlName);
    // Query errors from the PostgreSQL or SQLite path are passed on unchanged.
    if (!description)
        return description;
    // A name the catalogue does not know gives zero columns on every path; the driver's last error
    // is used when it has text, otherwise a fixed reason.
    if (description->columns.isEmpty()) {
        const QString reason = db.lastError().text().trimmed();
        return makeError(reason.isEmpty() ? QStringLiteral("the database lists no columns for it.") : reason);
    }
    return description;
}

// isLetterOrNumber accepts any Unicode letter or digit, so accented names pass; quotes, dots,
// semicolons and brackets do not.
bool isPlainNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' ') || c == QLatin1Char('$')
        || c == QLatin1Char('#') || c == QLatin1Char('-');
}

Status checkPlainName(const QString &name, NameKind kind)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    const int allowedParts = kind == NameKind::Table ? 2 : 1;
    // Examples: "sales.orders" passes as a table and is refused as a column; "a.b.c" is refused as
    // both; "" splits into one empty part and is refused.
    if (parts.size() <= allowedParts && std::all_of(parts.begin(), parts.end(), isPlainPart))
        return {};
    const QString what = kind == NameKind::Table ? QStringLiteral("table") : QStringLiteral("column");
    // The refused name goes into the message through logSafe with a limit of 80; only table names
    // get the note about a schema before the dot.
    return makeError(QStringLiteral("The %1 name \"%2\" is refused: a name may hold only letters, digits, blanks and "
                                    "the signs _ $ # -%3.")
                         .arg(what, logSafe(name, 80),
                              kind == NameKind::Table ? QStringLiteral(" (with a schema or library and a dot before it)")
                                                      : QString()));
}

} // namespace tavrin
