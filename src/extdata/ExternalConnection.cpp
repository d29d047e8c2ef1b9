/*
 * Manages one external database connection, registered in QSqlDatabase under a name unique to the
 * process, and built from a connection string. open() parses the string, checks that the driver is
 * installed, and configures the connection for its provider before opening it; for CSV it then
 * loads the file into the opened database. resolveTable() checks a table name, matches it against
 * the database's list with findName, quotes its parts through quoteIdentifier's strict pattern,
 * and reads its columns and primary key through TableCatalogue. For PostgreSQL, the libpq handle
 * is reached to expose the socket and drain notifications. The destructor closes the connection
 * and removes its registration.
 */
#include "extdata/ExternalConnection.h"

#include "extdata/CodeLoadingGuard.h"
#include "extdata/CsvSource.h"
#include "extdata/TableCatalogue.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>

namespace tavrin {

namespace {

// Seconds to wait for a server that does not answer; the common default of
// database clients, so that an unattended station does not hang for ever.
constexpr int kDefaultConnectTimeout = 15;

QString nextConnectionName()
{
    // The atomic counter makes names unique across threads. fetchAndAdd returns the old value, so
    // the first name ends in "-1".
    static QAtomicInt counter;
    return QStringLiteral("tavrin-external-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString sqlErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("The external database reported an unknown error.") : text;
}

Result<int> numberField(const ConnectionString &cs, const QString &key, int min, int max)
{
    // A missing key gives empty text, which fails toInt and is reported like any bad number.
    // Bounds are inclusive, so a Port of "0" fails the 1 to 65535 check.
    const QString text = cs.value(key);
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < min || n > max)
        return makeError(QStringLiteral("%1 \"%2\" in the connection string is not a number from %3 to %4.")
                             .arg(key, text)
                             .arg(min)
                             .arg(max));
    return n;
}

// The ODBC driver lists tables without their schema, so a table in a
// library is looked up by reading its columns.
bool hasColumns(const QSqlDatabase &db, const QString &library, const QString &table)
{
    // If either part cannot be quoted, the table counts as absent. An empty record means the
    // driver found no columns under that library and table.
    const Result<QString> quotedLibrary = ExternalConnection::quoteIdentifier(db, library, true);
    const Result<QString> quotedTable = ExternalConnection::quoteIdentifier(db, table, true);
    return quotedLibrary && quotedTable && !db.record(*quotedLibrary + QLatin1Char('.') + *quotedTable).isEmpty();
}

} // namespace

std::optional<QString> findName(const QStringList &names, const QString &wanted)
{
    // An exact match wins even when case variants also exist. With names {"Id", "ID"}, wanting
    // "ID" gives "ID", but wanting "id" gives nothing.
    if (names.contains(wanted))
        return wanted;
    std::optional<QString> found;
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            return std::nullopt; // two names differ only by case: not ours to choose
        found = name;
    }
    return found;
}

ExternalConnection::ExternalConnection(QString connectionString)
    : m_text(std::move(connectionString)), m_name(nextConnectionName())
{
}

ExternalConnection::~ExternalConnection()
{
    // Registration happens only in open(), so an object that was never opened has nothing to
    // remove. Passing false keeps database() from opening the connection just to close it.
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

Status ExternalConnection::configure(QSqlDatabase &db, const ConnectionString &cs) const
{
    using P = ConnectionString::Provider;
    const Result<P> provider = cs.provider();
    if (!provider)
        return provider.error();
    // The option check runs before any provider-specific setting is applied, for every provider.
    if (Status s = CodeLoadingGuard::checkOptions(cs); !s)
        return s;
    const QString source = cs.value(ConnectionKey::DataSource);
    switch (*provider) {
    case P::SQLite:
        if (source.isEmpty())
            return makeError(QStringLiteral("The connection string names no Data Source."));
        // Opening a missing file would create an empty database.
        if (!QFileInfo(source).isFile())
            return makeError(QStringLiteral("The database file \"%1\" does not exist.").arg(source));
        db.setDatabaseName(source);
        return {};
    case P::PostgreSQL: {
        // Empty fields fall back to the client's defaults (PGHOST, PGPORT, ...).
        db.setHostName(source);
        // Without a Port key, no port is set and the driver's default is used.
        if (cs.contains(ConnectionKey::Port)) {
            const Result<int> port = numberField(cs, ConnectionKey::Port, 1, 65535);
            if (!port)
                return port.error();
            db.setPort(*port);
        }
        // The key's range is 0 to 3600 seconds; without the key, 15 seconds is used.
        int timeout = kDefaultConnectTimeout;
        if (cs.contains(ConnectionKey::ConnectTimeout)) {
            const Result<int> t = numberField(cs, ConnectionKey::ConnectTimeout, 0, 3600);
            if (!t)
                return t.error();
            timeout = *t;
        }
        // A lost network is noticed by TCP keepalives and the user timeout; a
        // statement the server cannot finish ends after 30 s.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                                            "keepalives_count=3;tcp_user_timeout=30000;options=-cstatement_timeout=30000")
                                 .arg(timeout));
        // Database, user and password are set as given, even when empty.
        db.setDatabaseName(cs.value(ConnectionKey::InitialCatalog));
        db.setUserName(cs.value(ConnectionKey::UserId));
        db.setPassword(cs.value(ConnectionKey::Password));
        return {};
    }
    case P::CSV:
        // Filled from the file once open (open()); nothing is written to disk.
        db.setDatabaseName(QStringLiteral(":memory:"));
        return {};
    case P::ODBC:
        if (source.isEmpty())
            return makeError(QStringLiteral("The connection string names no Data Source."));
        // The ODBC source and credentials go through the guard before anything is set on the
        // connection.
        if (Status s = CodeLoadingGuard::checkOdbc(source, cs.value(ConnectionKey::UserId), cs.value(ConnectionKey::Password)); !s)
            return s;
        db.setDatabaseName(source);
        db.setUserName(cs.value(ConnectionKey::UserId));
        db.setPassword(cs.value(ConnectionKey::Password));
        return {};
    }
    // Reached only when the provider is none of the four handled cases.
    return makeError(QStringLiteral("The connection string names no Provider."));
}

Status ExternalConnection::open()
{
    // A second call on an open connection does nothing.
    if (isOpen())
        return {};
    const Result<ConnectionString> cs = ConnectionString::parse(m_text);
    if (!cs)
        return cs.error();
    if (cs->isEmpty())
        return makeError(QStringLiteral("No external database is chosen."));
    const Result<ConnectionString::Provider> provider = cs->provider();
    if (!provider)
        return provider.error();
    const QString driver = ConnectionString::driverName(*provider);
    // The driver is checked before addDatabase, so no registration is made for a driver that is
    // not installed.
    if (!QSqlDatabase::isDriverAvailable(driver))
        return makeError(QStringLiteral("The %1 database driver %2 is not installed (Debian package %3).")
                             .arg(ConnectionString::providerName(*provider), driver, ConnectionString::driverPackage(*provider)));
    // After a failed open, the earlier registration is reused instead of adding the same name
    // twice.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driver, m_name);
    if (Status s = configure(db, *cs); !s)
        return s;
    // A CSV file is checked before an empty database is opened for it.
    std::optional<CsvSource> csv;
    if (*provider == ConnectionString::Provider::CSV) {
        Result<CsvSource> source = CsvSource::fromConnection(*cs);
        if (!source)
            return source.error();
        csv = *source;
    }
    if (!db.open())
        return makeError(sqlErrorText(db.lastError()));
    if (csv) {
        // On a failed load the connection is closed, so isOpen() is false and a later open() tries
        // again.
        if (Status s = csv->loadInto(db); !s) {
            db.close();
            return s;
        }
    }
    return {};
}

namespace {

// libpq's connection under an open PostgreSQL connection, or null.
PGconn *postgresConnection(const QSqlDatabase &db)
{
    // Only an open connection of the QPSQL driver has a libpq handle to return.
    if (!db.isOpen() || db.driverName() != QLatin1String("QPSQL") || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type after libpq's struct (or its typedef).
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    // The variant stores a PGconn pointer, so its data is read as a pointer to that pointer.
    return *static_cast<PGconn *const *>(handle.data());
}

} // namespace

int ExternalConnection::socketOf(const QSqlDatabase &db)
{
    PGconn *connection = postgresConnection(db);
    // -1 means no PostgreSQL socket is available.
    return connection ? PQsocket(connection) : -1;
}

int ExternalConnection::takeNotifications(const QSqlDatabase &db)
{
    PGconn *connection = postgresConnection(db);
    if (!connection)
        return 0;
    // Reads whatever input has arrived, then frees and counts each queued notification; their
    // contents are not kept.
    PQconsumeInput(connection);
    int count = 0;
    while (PGnotify *notice = PQnotifies(connection)) {
        PQfreemem(notice);
        ++count;
    }
    return count;
}

bool ExternalConnection::isOpen() const
{
    // Also false before the first open(), when no connection of this name is registered.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase ExternalConnection::database() const { return QSqlDatabase::database(m_name, false); }

Result<QStringList> ExternalConnection::tables() const
{
    if (!isOpen())
        return makeError(QStringLiteral("The external database is not open."));
    const QSqlDatabase db = database();
    // Views are listed together with tables, so either can be a label's data source.
    QStringList tables = db.tables(QSql::TableType(QSql::Tables | QSql::Views));
    // SQLite lists its own sqlite_sequence and sqlite_stat* as plain tables;
    // no user table may begin with "sqlite_".
    if (db.driverName() == QLatin1String("QSQLITE"))
        tables.removeIf([](const QString &name) { return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); });
    return tables;
}

Result<QStringList> ExternalConnection::columns(const QString &table) const
{
    // Resolved without a library, so the name is matched against the plain table list.
    const Result<ExternalTable> t = resolveTable(table);
    if (!t)
        return t.error();
    QStringList names;
    for (int i = 0; i < t->columns.count(); ++i)
        names << t->columns.fieldName(i);
    return names;
}

Result<QString> ExternalConnection::quoteIdentifier(const QSqlDatabase &db, const QString &name, bool tableName)
{
    const QSqlDriver::IdentifierType type = tableName ? QSqlDriver::TableName : QSqlDriver::FieldName;
    // The name is asked for as a table or a field, because drivers may quote the two differently.
    const QString quoted = db.driver()->escapeIdentifier(name, type);
    // Accept only "name" with the closing delimiter doubled inside: drivers
    // pass some names through unquoted (brackets, leading quotes) or split
    // them at dots, and such a name must not reach SQL text.
    if (!name.isEmpty() && quoted.size() >= 2) {
        const QChar close = quoted.back();
        QString inner = name;
        inner.replace(close, QString(2, close));
        if (quoted == quoted.front() + inner + close)
            return quoted;
    }
    return makeError(QStringLiteral("The name \"%1\" cannot be used safely with this database.").arg(name));
}

Result<ExternalTable> ExternalConnection::resolveTable(const QString &table, const QString &library) const
{
    // Names from settings or published files are checked before the
    // database is asked anything about them.
    const QString wanted = library.isEmpty() ? table : library + QLatin1Char('.') + table;
    // The joined name, library.table when a library is given, is checked before any catalogue
    // query.
    if (Status s = checkPlainName(wanted, NameKind::Table); !s)
        return s.error();
    const Result<QStringList> list = tables();
    if (!list)
        return list.error();
    const QSqlDatabase db = database();
    std::optional<QString> found = findName(*list, wanted);
    // With ODBC, a qualified name missing from the list is accepted when its columns can be read.
    if (!found && !library.isEmpty() && db.driverName() == QLatin1String("QODBC") && hasColumns(db, library, table))
        found = wanted;
    if (!found)
        return makeError(QStringLiteral("The table \"%1\" does not exist in the external database.").arg(wanted));

    // A qualified entry: the library's part is known; PostgreSQL lists tables
    // outside the public schema as schema.table.
    QString schema, bare = *found;
    if (!library.isEmpty()) {
        // findName returns a list entry equal to `wanted` apart from case, so it has the library's
        // length. Library "prod" with entry "PROD.Items" gives schema "PROD" and bare name
        // "Items".
        schema = found->left(library.size());
        bare = found->mid(library.size() + 1);
    } else if (db.driverName() == QLatin1String("QPSQL") && found->contains(QLatin1Char('.'))) {
        // "sales.orders" gives schema "sales" and bare name "orders"; any further dots stay in the
        // bare name.
        schema = found->section(QLatin1Char('.'), 0, 0);
        bare = found->section(QLatin1Char('.'), 1);
    }
    const Result<QString> quotedTable = quoteIdentifier(db, bare, true);
    if (!quotedTable)
        return quotedTable.error();
    ExternalTable result;
    result.name = *found;
    result.sqlName = *quotedTable;
    if (!schema.isEmpty()) {
        const Result<QString> quotedSchema = quoteIdentifier(db, schema, true);
        if (!quotedSchema)
            return quotedSchema.error();
        // Each part is quoted separately and then joined with a dot, giving "schema"."table".
        result.sqlName = *quotedSchema + QLatin1Char('.') + *quotedTable;
    }
    // The catalogue gets the unquoted schema and table for look-ups, and the quoted name for SQL
    // text.
    const Result<TableDescription> description = TableCatalogue::describe(db, schema, bare, result.sqlName);
    if (!description)
        return makeError(QStringLiteral("The columns of table \"%1\" cannot be read: %2").arg(result.name, description.errorMessage()));
    result.columns = description->columns;
    result.primaryKey = description->primaryKey;
    return result;
}

Result<QString> ExternalConnection::columnName(const ExternalTable &table, const QString &column)
{
    // Column names get the same plain-name check and exact-then-case-insensitive match as tables.
    if (Status s = checkPlainName(column, NameKind::Column); !s)
        return s.error();
    QStringList names;
    for (int i = 0; i < table.columns.count(); ++i)
        names << table.columns.fieldName(i);
    const std::optional<QString> found = findName(names, column);
    if (!found)
        return makeError(QStringLiteral("The table \"%1\" has no column \"%2\".").arg(table.name, column));
    return *found;
}

Result<QString> ExternalConnection::quotedColumn(const QSqlDatabase &db, const ExternalTable &table, const QString &column)
{
    const Result<QString> name = columnName(table, column);
    // A lookup error is passed on unchanged.
    if (!name)
        return name;
    // The table's own spelling of the column is quoted as a field name.
    return quoteIdentifier(db, *name, false);
}

} // namespace tavrin
