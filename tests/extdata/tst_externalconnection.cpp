#include "ExternalDb.h"
#include "extdata/ExternalConnection.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

using namespace tavrin;
using tavrin::test::ExternalDb;

class TestExternalConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTablesAndColumns_data() { test::kindRows(); }
    void listsTablesAndColumns();
    void openErrors_data();
    void openErrors();
    void missingSqliteFileIsNotCreated();
    void connectionsAreUniqueAndRemoved();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
};

void TestExternalConnection::listsTablesAndColumns()
{
    TAVRIN_EXTERNAL_DB(db);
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
    QCOMPARE(missing.errorMessage(), QStringLiteral("The table \"no_such_table\" does not exist in the external database."));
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
    QTest::newRow("port not a number") << "Provider=PostgreSQL;Data Source=h;Port=5x;Password=s3cret" << "Port \"5x\"";
    QTest::newRow("port out of range") << "Provider=PostgreSQL;Port=70000" << "from 1 to 65535";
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
    QVERIFY(!s.errorMessage().contains(QLatin1String("s3cret")));
    QVERIFY(!c.isOpen());
}

void TestExternalConnection::missingSqliteFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("typo.db"));
    ExternalConnection c(QStringLiteral("Provider=SQLite;Data Source=") + file);
    const Status s = c.open();
    QVERIFY(!s.ok());
    QCOMPARE(s.errorMessage(), QStringLiteral("The database file \"%1\" does not exist.").arg(file));
    QVERIFY(!QFileInfo::exists(file));
}

void TestExternalConnection::connectionsAreUniqueAndRemoved()
{
    ExternalDb db(ExternalDb::SQLite);
    const QStringList before = QSqlDatabase::connectionNames();
    {
        ExternalConnection a(db.connectionString());
        ExternalConnection b(db.connectionString());
        QVERIFY(a.open().ok());
        QVERIFY(b.open().ok());
        QVERIFY(a.database().connectionName() != b.database().connectionName());
        QVERIFY(a.isOpen() && b.isOpen());
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 2);
    }
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

void TestExternalConnection::unsafeNamesAreRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tableName");
    QTest::addColumn<bool>("accepted");
    const auto row = [](const QByteArray &tag, ExternalDb::Kind kind, const QString &name, bool tableName, bool accepted) {
        QTest::newRow(tag.constData()) << int(kind) << name << tableName << accepted;
    };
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
    const Result<QString> q = ExternalConnection::quoteIdentifier(db.admin(), name, tableName);
    QCOMPARE(q.ok(), accepted);
    if (accepted)
        QCOMPARE(*q, ExternalDb::quoted(name));
    else
        QCOMPARE(q.errorMessage(), QStringLiteral("The name \"%1\" cannot be used safely with this database.").arg(name));
}

QTEST_GUILESS_MAIN(TestExternalConnection)
#include "tst_externalconnection.moc"
