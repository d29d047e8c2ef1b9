/*
 * Checks that ExternalConnection refuses connection strings that would load a shared library or
 * read a chosen file, while registered ODBC drivers and data sources still connect. initTestCase
 * names a marker file through the TAVRIN_LOAD_MARKER environment variable. Each test then asks
 * markerLeft whether that file exists, and cleanup deletes it after every test and every data row.
 * Data rows hold %1 and %2 placeholders, which filled replaces with the marker library path and
 * the file of an SQLite ExternalDb.
 */
#include "ExternalDb.h"
#include "extdata/ExternalConnection.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using tavrin::test::ExternalDb;

// Connection strings that would make a driver load the library built for
// this test (or read a file of the writer's choosing) are refused before
// any driver sees them; the library leaves a marker file when it is loaded.
class TestCodeLoading : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Stays empty until initTestCase sets it.
    QString m_marker;
    // Expanded from a compile-time macro into a string literal.
    const QString m_library = QStringLiteral(TAVRIN_LOAD_MARKER_LIBRARY);

    bool markerLeft() const { return QFile::exists(m_marker); }

    // A text with %1 standing for the marker library and %2 for a file.
    QString filled(QString text, const QString &file = {}) const
    {
        // Uses replace rather than QString::arg so that a text without %1 keeps its %2, and so
        // that a text with no placeholders at all is left as it is. Example:
        // "DRIVER=%1;Database=%2" with the library /b/lib.so and the file /t/external.db becomes
        // "DRIVER=/b/lib.so;Database=/t/external.db". When no file is given, %2 is replaced by
        // nothing.
        return text.replace(QStringLiteral("%1"), m_library).replace(QStringLiteral("%2"), file);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without the library nothing could leave a marker, and every refused row would pass for
        // the wrong reason.
        QVERIFY(QFile::exists(m_library));
        m_marker = m_dir.filePath(QStringLiteral("loaded"));
        // Set once, before any test, so that every later load attempt in this process sees the
        // same marker path.
        qputenv("TAVRIN_LOAD_MARKER", QFile::encodeName(m_marker));
    }
    // Keeps a marker from one row or test from failing the next one.
    void cleanup() { QFile::remove(m_marker); }

    // The fixture can catch the fault: handed to unixODBC directly, without
    // our checks, the library is loaded and leaves its marker.
    void driverPathLoadsTheLibraryWithoutTheGuard()
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("the Qt ODBC driver (libqt6sql6-odbc) is not installed");
        {
            // The inner block destroys this handle before removeDatabase, which needs every handle
            // to the connection to be gone.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("raw"));
            db.setDatabaseName(QStringLiteral("DRIVER=%1;Database=x").arg(m_library));
            // The result is ignored: only the loading of the library matters here, not whether the
            // connection opens.
            db.open();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        // Shows that the marker really appears on a load, so its absence in the other tests means
        // something.
        QVERIFY(markerLeft());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("connection"); // %1: the marker library, %2: an SQLite file
        QTest::addColumn<QString>("error");      // a part of the message
        // The expected message has only %1 filled, because filled(error) passes no file.
        QTest::newRow("ODBC driver by path")
            << "Provider=ODBC;Data Source=\"DRIVER=%1;Database=%2\"" << "The ODBC driver \"%1\" is not registered";
        QTest::newRow("ODBC driver by path in braces")
            << "Provider=ODBC;Data Source=\"DRIVER={%1};Database=%2\"" << "The ODBC driver \"%1\" is not registered";
        // The lower-case driver key comes after a registered driver, so the check must match keys
        // in any case and must look at every occurrence, not only the first.
        QTest::newRow("lower-case key, after a registered driver")
            << "Provider=ODBC;Data Source=\"DRIVER=SQLite3;Database=%2;driver=%1\"" << "option \"driver\" takes the name";
        QTest::newRow("unregistered DSN") << "Provider=ODBC;Data Source=NoSuchSource" << "data source \"NoSuchSource\" is not registered";
        QTest::newRow("file DSN") << "Provider=ODBC;Data Source=/tmp/x.dsn" << "\"FILEDSN\"";
        QTest::newRow("FILEDSN written out")
            << "Provider=ODBC;Data Source=\"DRIVER=SQLite3;FILEDSN=/tmp/y\"" << "\"FILEDSN\"";
        QTest::newRow("SQLite ODBC extension")
            << "Provider=ODBC;Data Source=\"DRIVER=SQLite3;Database=%2;LoadExt=%1\"" << "option \"LoadExt\"";
        // The error must still name LoadExt even though the option sits inside the braces of the
        // Database value.
        QTest::newRow("extension hidden in another value's braces")
            << "Provider=ODBC;Data Source=\"DRIVER=SQLite3;Database={%2;LoadExt=%1}\"" << "option \"LoadExt\"";
        QTest::newRow("libpq options through the PostgreSQL ODBC driver")
            << "Provider=ODBC;Data Source=\"DRIVER={PostgreSQL Unicode};Server=h;pqopt={sslkey=/tmp/k}\"" << "option \"pqopt\"";
        // The quotes keep the ';' inside the user id, so the check must look inside the value
        // itself.
        QTest::newRow("user id that starts an option of its own")
            << "Provider=ODBC;Data Source=\"DRIVER=SQLite3;Database=%2\";User ID=\"u;DRIVER=%1\"" << "User ID of an ODBC connection cannot hold";
        QTest::newRow("password that starts an option of its own")
            << "Provider=ODBC;Data Source=\"DRIVER=SQLite3;Database=%2\";Password=\"p;LoadExt=%1\"" << "Password of an ODBC connection cannot hold";
        // The rows from here on use providers other than ODBC.
        QTest::newRow("PostgreSQL client key") << "Provider=PostgreSQL;Data Source=h;sslkey=/tmp/k" << "option \"sslkey\"";
        QTest::newRow("PostgreSQL service file") << "Provider=PostgreSQL;Data Source=h;SERVICE=s" << "option \"SERVICE\"";
        QTest::newRow("PostgreSQL password file") << "Provider=PostgreSQL;passfile=/tmp/p" << "option \"passfile\"";
        QTest::newRow("SQLite extension option") << "Provider=SQLite;Data Source=%2;LoadExt=%1" << "option \"LoadExt\"";
    }
    void refused()
    {
        QFETCH(QString, connection);
        QFETCH(QString, error);
        // The real SQLite file stands in for %2, so each row would have a working target if its
        // option were let through.
        ExternalDb db{ExternalDb::SQLite};
        ExternalConnection c(filled(connection, db.file()));
        const Status opened = c.open();
        QVERIFY(!opened.ok());
        // QVERIFY2 prints the actual message when it does not contain the expected part.
        QVERIFY2(opened.errorMessage().contains(filled(error)), qPrintable(opened.errorMessage()));
        QVERIFY(!c.isOpen());
        // Even a refused attempt must not have loaded the library.
        QVERIFY(!markerLeft());
    }

    // Registered drivers and data sources, named in any case, still connect.
    void registeredNamesConnect_data()
    {
        QTest::addColumn<QString>("connection"); // %2: an SQLite file
        QTest::newRow("driver") << "Provider=ODBC;Data Source=\"DRIVER=SQLite3;Database=%2\"";
        QTest::newRow("driver in braces, other case") << "Provider=ODBC;Data Source=\"Driver={sqlite3};Database=%2\"";
        QTest::newRow("data source of $ODBCINI") << "Provider=ODBC;Data Source=MarkerTestJobs";
    }
    void registeredNamesConnect()
    {
        QFETCH(QString, connection);
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("the Qt ODBC driver (libqt6sql6-odbc) is not installed");
        ExternalDb db{ExternalDb::SQLite};
        const QString t = db.jobTable();
        // Writes an odbc.ini in the temporary folder whose MarkerTestJobs source points at this
        // test's SQLite file.
        QFile ini(m_dir.filePath(QStringLiteral("odbc.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[MarkerTestJobs]\nDriver=SQLite3\nDatabase=%1\n").arg(db.file()).toUtf8());
        ini.close();
        // ODBCINI is the variable unixODBC reads to find the user's odbc.ini.
        qputenv("ODBCINI", QFile::encodeName(ini.fileName()));
        ExternalConnection c(filled(connection, db.file()));
        const Status opened = c.open();
        // Unset before any QVERIFY, because a failing QVERIFY returns at once and would leave the
        // variable set for later tests.
        qunsetenv("ODBCINI");
        QVERIFY2(opened.ok(), qPrintable(opened.errorMessage()));
        // Finding the job table shows the connection reached this test's file and not some other
        // database.
        QVERIFY(c.tables()->contains(t));
    }

    // SQLite's own extension loading stays off on our connections.
    void sqliteExtensionsStayOff()
    {
        ExternalDb db{ExternalDb::SQLite};
        ExternalConnection c(db.connectionString());
        QVERIFY(c.open().ok());
        QSqlQuery query(c.database());
        // The call must fail; the library path is embedded in the SQL as a quoted literal.
        QVERIFY(!query.exec(QStringLiteral("SELECT load_extension('%1')").arg(m_library)));
        QVERIFY(!markerLeft());
    }
};

QTEST_GUILESS_MAIN(TestCodeLoading)
#include "tst_codeloading.moc"
