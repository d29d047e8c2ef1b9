/*
 * Checks ExternalConnection against SQLite and PostgreSQL. It covers opening from a connection
 * string and the messages of failed opens, with no password ever echoed. It also covers listing
 * the user's tables and their columns, and how each connection registers and then removes its
 * QSqlDatabase name. The core tests check that table and column names are quoted or refused by
 * their own rules before they reach SQL. A table whose name would inject a statement sits in the
 * real database and must stay unused. resolveTable is checked for columns, value types, primary
 * key and quoted SQL name, including for a schema-qualified table and through ODBC.
 */
#include "ExternalDb.h"
#include "extdata/ExternalConnection.h"
#include "extdata/TableCatalogue.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlField>
#include <QTcpServer>
#include <QTest>

using namespace tavrin;
using tavrin::test::ExternalDb;

class TestExternalConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // These data functions take their rows from test::kindRows, shared by the tests that run
    // against each kind of database.
    void listsTablesAndColumns_data() { test::kindRows(); }
    void listsTablesAndColumns();
    void onlyTheUsersTablesAreListed_data() { test::kindRows(); }
    void onlyTheUsersTablesAreListed();
    void openErrors_data();
    void openErrors();
    void missingSqliteFileIsNotCreated();
    void connectionsAreUniqueAndRemoved();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void plainNames_data();
    void plainNames();
    void hostileTableNameIsRefused_data() { test::kindRows(); }
    void hostileTableNameIsRefused();
    void catalogueGivesTypesAndKey_data() { test::kindRows(); }
    void catalogueGivesTypesAndKey();
    void schemaQualifiedTable();
    void odbcChecksNamesBeforeTheDriver();
};

void TestExternalConnection::listsTablesAndColumns()
{
    // TAVRIN_EXTERNAL_DB declares db. The kind used in a later test is not declared in its
    // function, so it comes from this macro too.
    TAVRIN_EXTERNAL_DB(db);
    // The name holds a blank and upper case, so every statement quotes it, and the lower-cased
    // lookup below checks case-blind matching.
    const QString t = db.table(QStringLiteral("Stock Items"));
    db.exec(QStringLiteral("CREATE TABLE %1 (zeta INTEGER, \"Alpha Beta\" TEXT, mid TEXT)").arg(ExternalDb::quoted(t)));
    ExternalConnection c(db.connectionString());
    QVERIFY2(c.open().ok(), qPrintable(c.open().errorMessage()));
    const Result<QStringList> tables = c.tables();
    QVERIFY(tables.ok());
    QVERIFY(tables->contains(t));
    // Columns in table order, not sorted; the table found regardless of case.
    const Result<QStringList> columns = c.columns(t.toLower());
    QVERIFY2(columns.ok(), qPrintable(columns.errorMessage()));
    QCOMPARE(*columns, (QStringList{"zeta", "Alpha Beta", "mid"}));
    const Result<QStringList> missing = c.columns(QStringLiteral("no_such_table"));
    QVERIFY(!missing.ok());
    // The message for a missing table is compared in full, since the user sees it.
    QCOMPARE(missing.errorMessage(), QStringLiteral("The table \"no_such_table\" does not exist in the external database."));
}

// A table browser offers what the user can bind: tables and views, never
// the database's own catalogue.
void TestExternalConnection::onlyTheUsersTablesAreListed()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString table = db.table(QStringLiteral("jobs"));
    const QString view = table + QStringLiteral("_due");
    // Dropped before the table (which the test database drops at its end).
    const auto dropView = qScopeGuard([&] { db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(ExternalDb::quoted(view))); });
    // AUTOINCREMENT makes SQLite keep its own table sqlite_sequence.
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY %2, flag TEXT)")
                .arg(ExternalDb::quoted(table), kind == ExternalDb::SQLite ? QStringLiteral("AUTOINCREMENT") : QString()));
    // The view is created only after the table, since it selects from it.
    db.exec(QStringLiteral("INSERT INTO %1 (flag) VALUES ('P')").arg(ExternalDb::quoted(table)));
    db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2").arg(ExternalDb::quoted(view), ExternalDb::quoted(table)));
    ExternalConnection c(db.connectionString());
    QVERIFY2(c.open().ok(), qPrintable(c.open().errorMessage()));
    const Result<QStringList> tables = c.tables();
    QVERIFY(tables.ok());
    // The joined list is printed if the check fails.
    QVERIFY2(tables->contains(table) && tables->contains(view), qPrintable(tables->join(u',')));
    for (const QString &name : *tables) {
        // These are the name prefixes of SQLite's and PostgreSQL's own catalogues. No listed name
        // may start with one.
        for (const char *catalogue : {"sqlite_", "pg_", "information_schema."})
            QVERIFY2(!name.startsWith(QLatin1String(catalogue)), qPrintable(name));
    }
}

void TestExternalConnection::openErrors_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("error"); // a part of the message
    QTest::newRow("empty") << "" << "No external database is chosen.";
    QTest::newRow("no provider") << "Data Source=/tmp/x.db" << "names no Provider";
    QTest::newRow("unknown provider") << "Provider=SQLOLEDB;Data Source=srv" << "is not supported";
    QTest::newRow("sqlite without data source") << "Provider=SQLite" << "names no Data Source";
    QTest::newRow("odbc without data source") << "Provider=ODBC;User ID=u" << "names no Data Source";
    // The password s3cret lets openErrors check that no message ever quotes it.
    QTest::newRow("port not a number") << "Provider=PostgreSQL;Data Source=h;Port=5x;Password=s3cret" << "Port \"5x\"";
    // 70000 is above 65535, the top of the TCP port range.
    QTest::newRow("port out of range") << "Provider=PostgreSQL;Port=70000" << "from 1 to 65535";
    // The password value opens a quote that is never closed.
    QTest::newRow("broken string") << "Provider=SQLite;Password=\"s3cret" << "closing quote";
}

void TestExternalConnection::openErrors()
{
    QFETCH(QString, connection);
    QFETCH(QString, error);
    ExternalConnection c(connection);
    const Status s = c.open();
    QVERIFY(!s.ok());
    QVERIFY2(s.errorMessage().contains(error), qPrintable(s.errorMessage()));
    // The secret must be absent from every message, even when the failing part is the one that
    // holds it.
    QVERIFY(!s.errorMessage().contains(QLatin1String("s3cret")));
    // A failed open leaves the connection closed.
    QVERIFY(!c.isOpen());
}

void TestExternalConnection::missingSqliteFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("typo.db"));
    ExternalConnection c(QStringLiteral("Provider=SQLite;Data Source=") + file);
    const Status s = c.open();
    QVERIFY(!s.ok());
    // The file is named in the message so a typo can be seen.
    QCOMPARE(s.errorMessage(), QStringLiteral("The database file \"%1\" does not exist.").arg(file));
    // Opening must not create the missing file, as Qt's SQLite driver would on a plain open.
    QVERIFY(!QFileInfo::exists(file));
}

void TestExternalConnection::connectionsAreUniqueAndRemoved()
{
    // SQLite needs no server, so this test runs without a data row.
    ExternalDb db(ExternalDb::SQLite);
    // QSqlDatabase keeps a process-wide list of named connections. This snapshot lets the end
    // check that nothing is left behind.
    const QStringList before = QSqlDatabase::connectionNames();
    {
        ExternalConnection a(db.connectionString());
        ExternalConnection b(db.connectionString());
        QVERIFY(a.open().ok());
        QVERIFY(b.open().ok());
        // Two connections to the same database get distinct names. QSqlDatabase keys connections
        // by name, so a shared name would make one replace the other.
        QVERIFY(a.database().connectionName() != b.database().connectionName());
        QVERIFY(a.isOpen() && b.isOpen());
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 2);
    }
    // When a and b go out of scope, their names leave the list, which returns to what it was.
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

void TestExternalConnection::unsafeNamesAreRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tableName");
    QTest::addColumn<bool>("accepted");
    // The kind is stored as an int to match the column's type.
    const auto row = [](const QByteArray &tag, ExternalDb::Kind kind, const QString &name, bool tableName, bool accepted) {
        QTest::newRow(tag.constData()) << int(kind) << name << tableName << accepted;
    };
    // There are seven rows for each of the four combinations of name use and kind, tagged like
    // "plain/sqlite/table".
    for (bool table : {true, false}) {
        for (ExternalDb::Kind kind : {ExternalDb::SQLite, ExternalDb::Postgres}) {
            const char *k = kind == ExternalDb::SQLite ? "sqlite" : "postgres";
            const auto tag = [&](const char *what) {
                return QStringLiteral("%1/%2/%3").arg(what, k, table ? "table" : "column").toUtf8();
            };
            row(tag("plain"), kind, QStringLiteral("plain"), table, true);
            row(tag("blank, ; and quote inside"), kind, QStringLiteral("with blank; and \"quote\" inside"), table, true);
            row(tag("leading quote"), kind, QStringLiteral("\"leading"), table, false);
            row(tag("trailing quote"), kind, QStringLiteral("trailing\""), table, false);
            row(tag("empty"), kind, QString(), table, false);
            // SQLite passes names in brackets through bare.
            row(tag("brackets"), kind, QStringLiteral("[bracketed]"), table, kind == ExternalDb::Postgres);
            // Dots split a name into parts (SQLite: only table names).
            row(tag("dot"), kind, QStringLiteral("a.b"), table, kind == ExternalDb::SQLite && !table);
        }
    }
}

void TestExternalConnection::unsafeNamesAreRefused()
{
    TAVRIN_EXTERNAL_DB(db);
    QFETCH(QString, name);
    QFETCH(bool, tableName);
    QFETCH(bool, accepted);
    // A name that is accepted must come back quoted exactly as ExternalDb::quoted would quote it.
    // A name that is refused gets a fixed message naming it.
    const Result<QString> q = ExternalConnection::quoteIdentifier(db.admin(), name, tableName);
    QCOMPARE(q.ok(), accepted);
    if (accepted)
        QCOMPARE(*q, ExternalDb::quoted(name));
    else
        QCOMPARE(q.errorMessage(), QStringLiteral("The name \"%1\" cannot be used safely with this database.").arg(name));
}

void TestExternalConnection::plainNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("column");
    // The two flags say whether checkPlainName accepts the name as a table name and as a column
    // name.
    QTest::newRow("plain") << "jobs" << true << true;
    QTest::newRow("blanks and signs") << "Stock Items_2 $#-" << true << true;
    QTest::newRow("letters of any script") << QStringLiteral("Aufträge Ärzte") << true << true;
    // One dot is allowed for a table, as schema and table, but not for a column.
    QTest::newRow("schema and table") << "sales.jobs" << true << false;
    // A table name may have at most two parts.
    QTest::newRow("three parts") << "db.sales.jobs" << false << false;
    QTest::newRow("empty part") << "sales..jobs" << false << false;
    QTest::newRow("leading dot") << ".jobs" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("blanks only") << "   " << false << false;
    // A single quote would close a quoted string in SQL.
    QTest::newRow("single quote") << "jobs'; DROP TABLE victim; --" << false << false;
    QTest::newRow("double quote") << "jobs\"x" << false << false;
    QTest::newRow("semicolon") << "a;b" << false << false;
    QTest::newRow("backslash") << "a\\b" << false << false;
    QTest::newRow("brackets") << "[jobs]" << false << false;
    QTest::newRow("parenthesis") << "count(*)" << false << false;
    QTest::newRow("line break") << "a\nb" << false << false;
    // The NUL is joined from parts because a string literal would end at it.
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false << false;
}

void TestExternalConnection::plainNames()
{
    QFETCH(QString, name);
    QFETCH(bool, table);
    QFETCH(bool, column);
    QCOMPARE(checkPlainName(name, NameKind::Table).ok(), table);
    QCOMPARE(checkPlainName(name, NameKind::Column).ok(), column);
    // The message is checked only where the column name is refused.
    if (!column) {
        // The message says what is wrong and never carries a line break.
        const QString message = checkPlainName(name, NameKind::Column).errorMessage();
        QVERIFY2(message.startsWith(QStringLiteral("The column name \"")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("may hold only letters, digits, blanks")));
        QVERIFY(!message.contains(QLatin1Char('\n')) && !message.contains(QChar(0)));
    }
}

// A table named to break out of a quoted string, present in the database:
// Qt's PostgreSQL driver pastes the name into its catalogue statement, which
// would drop the victim. The name is refused before anything is asked.
void TestExternalConnection::hostileTableNameIsRefused()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString victim = db.table(QStringLiteral("victim"));
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(ExternalDb::quoted(victim)));
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (7)").arg(ExternalDb::quoted(victim)));
    // The name closes a quoted string and drops the victim table.
    const QString hostile = QStringLiteral("jobs'; DROP TABLE %1; --").arg(victim);
    db.dropLater(ExternalDb::quoted(hostile));
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, flag TEXT)").arg(ExternalDb::quoted(hostile)));
    const QString legit = db.jobTable();

    ExternalConnection c(db.connectionString());
    QVERIFY(c.open().ok());
    // Listing does show the hostile table; only using its name is refused.
    QVERIFY(c.tables()->contains(hostile));
    const QString refusal = QStringLiteral("The table name \"%1\" is refused").arg(hostile);
    const Result<QStringList> columns = c.columns(hostile);
    QVERIFY(!columns.ok());
    QVERIFY2(columns.errorMessage().startsWith(refusal), qPrintable(columns.errorMessage()));
    // The second argument, the schema, carries the injection here and is refused too.
    const Result<ExternalTable> asLibrary = c.resolveTable(QStringLiteral("jobs"), QStringLiteral("x'; DROP TABLE %1; --").arg(victim));
    QVERIFY(!asLibrary.ok());
    QVERIFY2(asLibrary.errorMessage().contains(QStringLiteral("is refused")), qPrintable(asLibrary.errorMessage()));
    // A hostile column name asked of a sound table.
    const Result<ExternalTable> table = c.resolveTable(legit);
    QVERIFY(table.ok());
    // The table is sound, so only the column name can cause the refusal.
    const Result<QString> column = ExternalConnection::quotedColumn(c.database(), *table, QStringLiteral("flag' OR '1'='1"));
    QVERIFY(!column.ok());
    QVERIFY2(column.errorMessage().startsWith(QStringLiteral("The column name ")), qPrintable(column.errorMessage()));

    // The victim still has its one row and the hostile table is still empty, so no statement built
    // from the names ran.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ExternalDb::quoted(victim))).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ExternalDb::quoted(hostile))).toInt(), 0);
}

// Columns, their value types and the primary key come from the catalogue
// and agree with what the driver itself reports for a harmless name.
void TestExternalConnection::catalogueGivesTypesAndKey()
{
    TAVRIN_EXTERNAL_DB(db);
    const QString t = db.table(QStringLiteral("Typed"));
    // Each kind gets its own spelling of a floating-point column.
    const QString real = db.isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    db.exec(QStringLiteral("CREATE TABLE %1 (a INTEGER, \"Label Text\" VARCHAR(20), amount %2, big %3, done BOOLEAN, "
                           "b INTEGER, PRIMARY KEY (b, a))")
                .arg(ExternalDb::quoted(t), real, db.isPostgres() ? QStringLiteral("BIGINT") : QStringLiteral("NUMERIC(10,2)")));
    ExternalConnection c(db.connectionString());
    QVERIFY(c.open().ok());
    const Result<ExternalTable> table = c.resolveTable(t);
    QVERIFY2(table.ok(), qPrintable(table.errorMessage()));
    // The key keeps its declared order, not the column order.
    QCOMPARE(table->primaryKey, (QStringList{"b", "a"}));
    // Qt's driver reads this table through a harmless quoted name, and its record is the
    // reference.
    const QSqlRecord driver = db.admin().record(ExternalDb::quoted(t));
    QCOMPARE(table->columns.count(), 6);
    QCOMPARE(table->columns.count(), driver.count());
    for (int i = 0; i < driver.count(); ++i) {
        QCOMPARE(table->columns.fieldName(i), driver.fieldName(i));
        // Value types must match column by column, not just the names.
        QCOMPARE(table->columns.field(i).metaType(), driver.field(i).metaType());
    }
    // A table without a primary key has none.
    const QString bare = db.jobTable(QStringLiteral("TEXT"), false);
    QVERIFY(c.resolveTable(bare)->primaryKey.isEmpty());
}

void TestExternalConnection::schemaQualifiedTable()
{
    // This test is skipped when no PostgreSQL server is available.
    if (const QString reason = ExternalDb::skipReason(ExternalDb::Postgres); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    ExternalDb db(ExternalDb::Postgres);
    const QString schema = db.schema(QStringLiteral("sales"));
    // The same table name in public and in the schema, with other columns.
    const QString t = db.table(QStringLiteral("orders"));
    db.exec(QStringLiteral("CREATE TABLE %1 (pub INTEGER)").arg(ExternalDb::quoted(t)));
    db.exec(QStringLiteral("CREATE TABLE %1.%2 (id INTEGER PRIMARY KEY, flag TEXT)").arg(ExternalDb::quoted(schema), ExternalDb::quoted(t)));
    ExternalConnection c(db.connectionString());
    QVERIFY(c.open().ok());
    // An unqualified name finds the table in public; the qualified name finds the schema's table
    // with other columns.
    QCOMPARE(*c.columns(t), QStringList{"pub"});
    QCOMPARE(*c.columns(schema + QLatin1Char('.') + t), (QStringList{"id", "flag"}));
    const Result<ExternalTable> byLibrary = c.resolveTable(t, schema);
    QVERIFY2(byLibrary.ok(), qPrintable(byLibrary.errorMessage()));
    QCOMPARE(byLibrary->primaryKey, QStringList{"id"});
    // sqlName quotes the schema and the table separately and joins them with a dot.
    QCOMPARE(byLibrary->sqlName, ExternalDb::quoted(schema) + QLatin1Char('.') + ExternalDb::quoted(t));
}

// ODBC has no catalogue statement with bound names: the driver's own
// catalogue calls are made, for plain names only.
void TestExternalConnection::odbcChecksNamesBeforeTheDriver()
{
    // The SQLite database file is opened through an ODBC driver here.
    ExternalDb db(ExternalDb::SQLite);
    const QString victim = db.table(QStringLiteral("victim"));
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(ExternalDb::quoted(victim)));
    const QString hostile = QStringLiteral("jobs'; DROP TABLE %1; --").arg(victim);
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(ExternalDb::quoted(hostile)));
    const QString t = db.table(QStringLiteral("Odbc Jobs"));
    // The key (id, k) is declared in a different order from the columns.
    db.exec(QStringLiteral("CREATE TABLE %1 (k TEXT, id INTEGER, flag TEXT, PRIMARY KEY (id, k))").arg(ExternalDb::quoted(t)));

    // The inner ODBC string holds ';' and '=', so quoteValue wraps it as one Data Source value.
    ExternalConnection c(QStringLiteral("Provider=ODBC;Data Source=")
                         + ConnectionString::quoteValue(QStringLiteral("Driver=SQLite3;Database=") + db.file()));
    // Without an SQLite ODBC driver installed, the test is skipped, not failed.
    if (Status s = c.open(); !s.ok())
        QSKIP(qPrintable(QStringLiteral("no SQLite ODBC driver: ") + s.errorMessage()));
    QVERIFY(c.tables()->contains(hostile));
    const Result<ExternalTable> table = c.resolveTable(t);
    QVERIFY2(table.ok(), qPrintable(table.errorMessage()));
    QCOMPARE(*c.columns(t), (QStringList{"k", "id", "flag"}));
    // The order the driver gives its key columns in is its own.
    QCOMPARE(QSet<QString>(table->primaryKey.begin(), table->primaryKey.end()), (QSet<QString>{"id", "k"}));
    const Result<QStringList> refused = c.columns(hostile);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.errorMessage().startsWith(QStringLiteral("The table name ")), qPrintable(refused.errorMessage()));
    // The victim table still exists, so the refused name never reached the driver.
    QVERIFY(db.admin().tables().contains(victim));
}

QTEST_GUILESS_MAIN(TestExternalConnection)
#include "tst_externalconnection.moc"
