#pragma once

// A real external database for the tests: an SQLite file in a temporary
// folder, or tables in the PostgreSQL server that scripts/test-services.sh
// started (PGHOST, PGPORT, PGUSER, PGDATABASE). Tables get names unique to
// the test process and are dropped at the end.

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>

namespace tavrin::test {

class ExternalDb {
public:
    enum Kind { SQLite, Postgres };

    // Why the kind cannot be tested here; "" when it can.
    static QString skipReason(Kind kind)
    {
        if (kind == SQLite)
            return {};
        if (qEnvironmentVariableIsSet("TAVRIN_SKIP_PG"))
            return QStringLiteral("PostgreSQL: ") + qEnvironmentVariable("TAVRIN_SKIP_PG");
        if (!qEnvironmentVariableIsSet("PGHOST"))
            return QStringLiteral("PostgreSQL: PGHOST is not set; run the tests through scripts/test");
        return {};
    }

    explicit ExternalDb(Kind kind) : m_kind(kind), m_name(QStringLiteral("test-admin-%1").arg(++counter()))
    {
        QSqlDatabase db;
        if (kind == SQLite) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(file());
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        }
        if (!db.open())
            qFatal("cannot open the test database: %s", qPrintable(db.lastError().text()));
        if (kind == Postgres)
            QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
    }

    ~ExternalDb()
    {
        for (const QString &t : m_tables)
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
        for (const QString &s : m_schemas)
            exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(s));
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    Kind kind() const { return m_kind; }
    bool isPostgres() const { return m_kind == Postgres; }

    QString connectionString() const
    {
        if (m_kind == SQLite)
            return QStringLiteral("Provider=SQLite;Data Source=") + file();
        return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), qEnvironmentVariable("PGDATABASE"),
                 qEnvironmentVariable("PGUSER"));
    }

    QString file() const { return m_dir.filePath(QStringLiteral("external.db")); }
    QSqlDatabase admin() const { return QSqlDatabase::database(m_name, false); }

    // A table name unique to this process, dropped at the end.
    QString table(const QString &base)
    {
        const QString name = QStringLiteral("%1_%2_%3").arg(base).arg(QCoreApplication::applicationPid()).arg(++counter());
        m_tables << quoted(name);
        return name;
    }
    // A schema unique to this process (PostgreSQL), dropped at the end.
    QString schema(const QString &base)
    {
        const QString name = QStringLiteral("%1_%2").arg(base).arg(QCoreApplication::applicationPid());
        exec(QStringLiteral("CREATE SCHEMA %1").arg(quoted(name)));
        m_schemas << quoted(name);
        return name;
    }
    void dropLater(const QString &quotedName) { m_tables.prepend(quotedName); }

    static QString quoted(const QString &name)
    {
        QString inner = name;
        inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    }

    // The job table most tests use: id, labelname, flag, payload (text).
    QString jobTable(const QString &flagType = QStringLiteral("TEXT"), bool primaryKey = true)
    {
        const QString t = table(QStringLiteral("jobs"));
        exec(QStringLiteral("CREATE TABLE %1 (id INTEGER %2, labelname TEXT, flag %3, payload TEXT)")
                 .arg(quoted(t), primaryKey ? QStringLiteral("PRIMARY KEY") : QString(), flagType));
        return t;
    }
    void insertJob(const QString &table, int id, const QVariant &label, const QVariant &flag, const QVariant &payload = {})
    {
        exec(QStringLiteral("INSERT INTO %1 (id, labelname, flag, payload) VALUES (?, ?, ?, ?)").arg(quoted(table)),
             {id, label, flag, payload});
    }
    // id -> flag of every row, as text ("<null>" for NULL).
    QMap<int, QString> flags(const QString &table) const
    {
        QMap<int, QString> result;
        QSqlQuery q(admin());
        if (!q.exec(QStringLiteral("SELECT id, flag FROM %1").arg(quoted(table))))
            qFatal("flags: %s", qPrintable(q.lastError().text()));
        while (q.next())
            result[q.value(0).toInt()] = q.value(1).isNull() ? QStringLiteral("<null>") : q.value(1).toString();
        return result;
    }

    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(admin());
        // PostgreSQL prepares only queries and row changes, not DDL.
        bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (ok && !values.isEmpty())
            ok = q.exec();
        if (!ok)
            qWarning("test sql failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q = exec(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }

    Kind m_kind;
    QTemporaryDir m_dir;
    QString m_name;
    QStringList m_tables;
    QStringList m_schemas;
};

// One data row per database kind, named "<name>/sqlite" and "<name>/postgres";
// the kind is the first column, `fill` streams the others. Call
// QTest::addColumn<int>("kind") first.
template <typename Fill>
void rowsForEachKind(const QString &name, Fill fill)
{
    for (ExternalDb::Kind kind : {ExternalDb::SQLite, ExternalDb::Postgres}) {
        const QString row = name + (kind == ExternalDb::SQLite ? QStringLiteral("/sqlite") : QStringLiteral("/postgres"));
        fill(QTest::newRow(qPrintable(row)) << int(kind));
    }
}

inline void kindRows()
{
    QTest::addColumn<int>("kind");
    rowsForEachKind(QStringLiteral("db"), [](QTestData &) {});
}

} // namespace tavrin::test

#define TAVRIN_EXTERNAL_DB(var)                                                                                         \
    QFETCH(int, kind);                                                                                                 \
    if (const QString reason = tavrin::test::ExternalDb::skipReason(tavrin::test::ExternalDb::Kind(kind));             \
        !reason.isEmpty())                                                                                             \
        QSKIP(qPrintable(reason));                                                                                     \
    tavrin::test::ExternalDb var{tavrin::test::ExternalDb::Kind(kind)}
