/*
 * Unit tests for ConnectionString: parsing, building, provider lookup, the library list, password
 * masking and captions, plus ConnectionFields::toText. Each check is a pair of slots. The _data
 * slot declares the columns and rows, and the matching slot fetches one row and compares it
 * against ConnectionString's result.
 */
#include "extdata/ConnectionString.h"

#include <QTest>

using namespace tavrin;
using Provider = ConnectionString::Provider;

class TestConnectionString : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void buildRoundTrips_data();
    void buildRoundTrips();
    void provider_data();
    void provider();
    void libraryList_data();
    void libraryList();
    void masked_data();
    void masked();
    void caption_data();
    void caption();
    void fields_data();
    void fields();
};

// Keys are looked up in a case other than they were written.
void TestConnectionString::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "Provider=SQLite;Data Source=/tmp/a.db" << "data source" << "/tmp/a.db";
    // Blanks around keys and values are trimmed, while the blank inside "a b.db" is kept. The key
    // is also looked up in capitals.
    QTest::newRow("blanks trimmed") << "  Provider = SQLite ;  Data Source =  /tmp/a b.db  ;" << "DATA SOURCE" << "/tmp/a b.db";
    QTest::newRow("double quotes keep ;") << "Data Source=\"DSN=x;UID=u\";Provider=ODBC" << "data source" << "DSN=x;UID=u";
    QTest::newRow("single quotes keep ;") << "Password='a;b';User ID=u" << "password" << "a;b";
    // Inside a quoted value, a doubled quote stands for one quote.
    QTest::newRow("doubled quote inside") << "Password=\"say \"\"hi\"\"\"" << "Password" << "say \"hi\"";
    QTest::newRow("doubled single quote") << "Password='it''s'" << "Password" << "it's";
    QTest::newRow("quotes keep outer blanks") << "Password=\"  x  \"" << "Password" << "  x  ";
    // A quote in the middle of an unquoted value is taken literally.
    QTest::newRow("quote inside unquoted value") << "Password=ab\"c" << "Password" << "ab\"c";
    // Only the first '=' of a pair splits the key from the value.
    QTest::newRow("= in value") << "Data Source=DSN=x" << "Data Source" << "DSN=x";
    // Keys that differ only in case are the same key, and the later pair replaces the earlier one.
    QTest::newRow("last key wins") << "Port=1;port=2" << "PORT" << "2";
    // A missing key reads as an empty string, just as an empty value does.
    QTest::newRow("missing key") << "Provider=SQLite" << "Data Source" << "";
    QTest::newRow("empty value") << "Password=;User ID=u" << "Password" << "";
    QTest::newRow("empty pairs") << ";;Provider=SQLite;;" << "Provider" << "SQLite";
    QTest::newRow("empty text") << "" << "Provider" << "";
}

void TestConnectionString::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const Result<ConnectionString> cs = ConnectionString::parse(text);
    QVERIFY2(cs.ok(), qPrintable(cs.errorMessage()));
    QCOMPARE(cs->value(key), expected);
    // text() keeps the input exactly as written, with its blanks and empty pairs.
    QCOMPARE(cs->text(), text);
}

void TestConnectionString::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no =") << "Provider=SQLite;junk";
    QTest::newRow("no key") << "=value";
    QTest::newRow("unterminated quote") << "Password=\"abc;Provider=SQLite";
    // After a closing quote only the pair separator may follow.
    QTest::newRow("text after quote") << "Password=\"abc\"def;Provider=SQLite";
}

void TestConnectionString::parseErrors()
{
    QFETCH(QString, text);
    const Result<ConnectionString> cs = ConnectionString::parse(text);
    QVERIFY(!cs.ok());
    QVERIFY(!cs.errorMessage().isEmpty());
    // An error never shows the password.
    QVERIFY(!cs.errorMessage().contains(QLatin1String("abc")));
}

void TestConnectionString::buildRoundTrips_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "secret";
    QTest::newRow("semicolon") << "a;b";
    QTest::newRow("double quotes") << "\"quoted\" and \"\"";
    QTest::newRow("leading single quote") << "'x";
    QTest::newRow("outer blanks") << "  x ";
    QTest::newRow("equals") << "a=b=c";
}

void TestConnectionString::buildRoundTrips()
{
    QFETCH(QString, value);
    // build must quote each value as needed so that parse recovers it exactly, including ';',
    // quotes, outer blanks and '='.
    const ConnectionString built = ConnectionString::build({{QStringLiteral("Provider"), QStringLiteral("ODBC")},
                                                            {QStringLiteral("Password"), value},
                                                            {QStringLiteral("User ID"), QStringLiteral("u")}});
    const Result<ConnectionString> back = ConnectionString::parse(built.text());
    QVERIFY(back.ok());
    QCOMPARE(back->value(QStringLiteral("Password")), value);
    QCOMPARE(back->value(QStringLiteral("User ID")), QStringLiteral("u"));
    // The masked text must not contain the password in any form.
    QVERIFY(!built.maskedText().contains(value));
}

void TestConnectionString::provider_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("driver");
    QTest::newRow("sqlite") << "Provider=SQLite;Data Source=x" << true << "QSQLITE";
    QTest::newRow("postgres, key case") << "provider=postgresql" << true << "QPSQL";
    QTest::newRow("odbc") << "PROVIDER=ODBC" << true << "QODBC";
    QTest::newRow("missing") << "Data Source=x" << false << "";
    QTest::newRow("unknown") << "Provider=SQLOLEDB.1" << false << "";
}

void TestConnectionString::provider()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, driver);
    // Every row here parses, so the result is dereferenced without checking it; a missing or
    // unknown provider shows up only as a failed provider().
    const Result<Provider> p = ConnectionString::parse(text)->provider();
    QCOMPARE(p.ok(), ok);
    if (ok)
        QCOMPARE(ConnectionString::driverName(*p), driver);
}

void TestConnectionString::libraryList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("library");
    QTest::newRow("at the end") << "Provider=ODBC;Data Source=AS1;Library List=LIB1" << "LIB1";
    QTest::newRow("followed by pairs") << "Library List=LIB1;User ID=u" << "LIB1";
    QTest::newRow("empty") << "Provider=ODBC;Library List=" << "";
    QTest::newRow("blank") << "Library List=   ;Provider=ODBC" << "";
    // Unlike value(), libraryList takes the first occurrence of the key, and it matches the key
    // only in exactly this case.
    QTest::newRow("first one counts") << "Library List=A;Library List=B" << "A";
    QTest::newRow("other case is not it") << "library list=LIB1" << "";
    QTest::newRow("none") << "Provider=PostgreSQL" << "";
}

void TestConnectionString::libraryList()
{
    QFETCH(QString, text);
    QFETCH(QString, library);
    QCOMPARE(ConnectionString::parse(text)->libraryList(), library);
}

void TestConnectionString::masked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no password") << "Provider=SQLite;Data Source=/a.db" << "Provider=SQLite;Data Source=/a.db";
    QTest::newRow("password") << "Provider=PostgreSQL;Data Source=db1;User ID=sa;Password=s3cret;Port=5432"
                              << "Provider=PostgreSQL;Data Source=db1;User ID=sa;Password=***;Port=5432";
    // Masking keeps the original spelling and spacing and replaces only the value itself, so "=
    // s3cret ;" becomes "=  *** ;".
    QTest::newRow("key case, blanks") << "password =  s3cret ;x=1" << "password =  *** ;x=1";
    // A quoted value is replaced together with its quotes.
    QTest::newRow("quoted with ;") << "Password=\"s3;cret\";User ID=u" << "Password=***;User ID=u";
    QTest::newRow("empty password stays empty") << "Password=;User ID=u" << "Password=;User ID=u";
    // A PWD inside the quoted ODBC value is masked too, and the outer quotes are kept.
    QTest::newRow("pwd inside an ODBC string") << "Provider=ODBC;Data Source=\"DSN=x;UID=u;PWD=s3cret\""
                                               << "Provider=ODBC;Data Source=\"DSN=x;UID=u;PWD=***\"";
    // When the text does not parse, everything after "Password=" is cut and replaced by "***", so
    // the unterminated quote and "Port=1" are dropped.
    QTest::newRow("unparsable: cut after the key") << "User ID=u;Password=\"s3cret;Port=1"
                                                   << "User ID=u;Password=***";
    // An unparsable text with no password key comes back unchanged.
    QTest::newRow("unparsable without password") << "junk" << "junk";
}

void TestConnectionString::masked()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ConnectionString::masked(text), expected);
}

void TestConnectionString::caption_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("expected");
    // The caption is the text from after "Data Source=" to the end, followed by the table in
    // brackets.
    QTest::newRow("data source at the end") << "Provider=PostgreSQL;Data Source=SRV01" << "Orders" << true << "SRV01[Orders]";
    QTest::newRow("following pairs kept") << "Provider=SQLite;Data Source=C:\\d\\stock.mdb;Persist Security Info=False"
                                          << "Items" << true << "C:\\d\\stock.mdb;Persist Security Info=False[Items]";
    // The password inside the copied part is masked.
    QTest::newRow("password masked") << "Provider=PostgreSQL;Data Source=h;Password=s3cret" << "T" << true
                                     << "h;Password=***[T]";
    // Copying stops just before the next "Data Source=", which keeps the trailing ';' of "x=1;".
    QTest::newRow("up to the next Data Source=") << "Data Source=a;x=1;Data Source=b" << "T" << true << "a;x=1;[T]";
    QTest::newRow("empty connection") << "" << "T" << true << "";
    // PostgreSQL with no Data Source uses Initial Catalog instead, and the provider name when that
    // is missing too.
    QTest::newRow("host defaults: database named") << "Provider=PostgreSQL;Initial Catalog=shop;Password=pw" << "T" << true
                                                   << "shop[T]";
    QTest::newRow("host and database defaults") << "Provider=PostgreSQL;Port=1" << "T" << true << "PostgreSQL[T]";
    QTest::newRow("other case of Data Source") << "Provider=SQLite;data source=x" << "T" << true << "x[T]";
    // An ODBC DSN is used when there is no Data Source.
    QTest::newRow("odbc dsn") << "Provider=ODBC;DSN=stock" << "T" << true << "stock[T]";
    QTest::newRow("nothing known") << "Port=1" << "T" << false << "";
    QTest::newRow("does not parse") << "Provider=PostgreSQL;Password='open" << "T" << false << "";
}

void TestConnectionString::caption()
{
    QFETCH(QString, connection);
    QFETCH(QString, table);
    QFETCH(bool, changes);
    QFETCH(QString, expected);
    const std::optional<QString> c = ConnectionString::caption(connection, table);
    // No caption is returned when nothing usable is known or the text does not parse, and the
    // expected text is only compared when one is.
    QCOMPARE(c.has_value(), changes);
    if (changes)
        QCOMPARE(*c, expected);
}

void TestConnectionString::fields_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("expected");
    // SQLite writes only Provider and Data Source, although port, catalog, user and password are
    // all set.
    QTest::newRow("sqlite ignores server fields") << int(Provider::SQLite) << "Provider=SQLite;Data Source=/x/a b.db";
    // Fields come in a fixed order; the path with a blank stays unquoted, while the password with
    // ';' is quoted.
    QTest::newRow("postgres") << int(Provider::PostgreSQL)
                              << "Provider=PostgreSQL;Data Source=/x/a b.db;Port=5433;Initial Catalog=stock;User ID=me;"
                                 "Password=\"p;w\"";
    // ODBC leaves out Port and Initial Catalog.
    QTest::newRow("odbc") << int(Provider::ODBC) << "Provider=ODBC;Data Source=/x/a b.db;User ID=me;Password=\"p;w\"";
}

void TestConnectionString::fields()
{
    QFETCH(int, provider);
    QFETCH(QString, expected);
    ConnectionFields f;
    // The column holds an int because the row stores the enum as an int, so it is cast back to
    // Provider here.
    f.provider = Provider(provider);
    f.dataSource = QStringLiteral("/x/a b.db");
    f.port = QStringLiteral("5433");
    f.catalog = QStringLiteral("stock");
    f.userId = QStringLiteral("me");
    f.password = QStringLiteral("p;w");
    QCOMPARE(f.toText(), expected);
}

QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
