/*
 * Checks the error messages given when no Qt SQL driver plugin can be found. initTestCase points
 * Qt's plugin search at one empty temporary folder before the other slots run, so every open that
 * follows lacks its driver. ExternalConnection is then opened with SQLite, PostgreSQL and ODBC
 * connection strings, and LabelDatabase with a file. Each Status must fail with a message naming
 * the driver and the package to install.
 */
#include "extdata/ExternalConnection.h"
#include "label/LabelDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

// Qt loads its database drivers at run time, from packages of their own:
// without one, the message names the package to install.
class MissingDriverTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_noPlugins;

private Q_SLOTS:
    void initTestCase()
    {
        // No plugin folder but an empty one: no database driver is installed.
        QVERIFY(m_noPlugins.isValid());
        // This replaces all library paths; m_noPlugins is a member, so the empty folder lasts for
        // every slot of the test.
        QCoreApplication::setLibraryPaths({m_noPlugins.path()});
        QVERIFY(!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
    }

    void externalConnectionNamesThePackage_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("message");
        QTest::newRow("SQLite") << "Provider=SQLite;Data Source=/srv/jobs.db"
                                << "The SQLite database driver QSQLITE is not installed (Debian package libqt6sql6-sqlite).";
        QTest::newRow("PostgreSQL") << "Provider=PostgreSQL;Data Source=db1;Initial Catalog=shop"
                                    << "The PostgreSQL database driver QPSQL is not installed (Debian package libqt6sql6-psql).";
        QTest::newRow("ODBC") << "Provider=ODBC;Data Source=LabelsDSN"
                              << "The ODBC database driver QODBC is not installed (Debian package libqt6sql6-odbc).";
    }
    void externalConnectionNamesThePackage()
    {
        QFETCH(QString, connection);
        QFETCH(QString, message);
        ExternalConnection c(connection);
        const Status s = c.open();
        QVERIFY(!s.ok());
        // The whole message is compared, so the provider, driver name and package must all match.
        QCOMPARE(s.errorMessage(), message);
    }

    void labelDatabaseNamesThePackage()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("data.mdb"));
        // The file is created empty first; the expected failure is still the missing SQLite
        // driver, even though the file has an .mdb name.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        LabelDatabase db(file);
        const Status s = db.open();
        QVERIFY(!s.ok());
        QCOMPARE(s.errorMessage(), QStringLiteral("The SQLite database driver QSQLITE is not installed (Debian package libqt6sql6-sqlite)."));
    }
};

QTEST_GUILESS_MAIN(MissingDriverTest)
#include "tst_missingdriver.moc"
