/*
 * Runs a PostgreSQL cluster created in a temporary folder and drives it through the server's own
 * command-line tools. start() runs initdb once per object and then pg_ctl start. stop() runs
 * pg_ctl stop and is called again by the destructor, and freeze() and thaw() signal the running
 * processes. Each SQL call opens its own short-lived connection through the Qt PostgreSQL driver
 * over the Unix socket in the folder, and every failure leaves its message in error().
 */
#pragma once

// A PostgreSQL server of its own for a test that must stop and start the
// server: a cluster in a temporary folder, reachable only through a Unix
// socket in that folder. Run as the postgres user when the test runs as root.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

namespace tavrin::test {

class PrivatePostgres {
public:
    PrivatePostgres() : m_dir(QStringLiteral("/tmp/tavrin-pgpriv-XXXXXX"))
    {
        // The folder's permissions are widened so the postgres user, whom run() switches to under
        // root, can create the cluster and its socket in a folder owned by the test's user.
        QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777));
        // Binding port 0 lets the system pick a free port; the probe closes when it goes out of
        // scope, and only the number is kept. The server opens no TCP port, so the number only
        // names the socket file. If listen fails, the port stays 0.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            m_port = probe.serverPort();
    }
    ~PrivatePostgres() { stop(); }

    const QString &error() const { return m_error; }

    bool start()
    {
        if (!m_initialised) {
            if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-A"), QStringLiteral("trust"),
                                                QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                                                QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")}))
                return false;
            // The cluster persists across stop and start, so a restart keeps its databases.
            m_initialised = true;
        }
        // -k puts the socket in the temporary folder and -p gives it the probed number. The empty
        // listen_addresses disables TCP, and fsync=off speeds up tests. -w waits up to 30 seconds
        // for the server to accept connections.
        m_running = run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")),
                         QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-o"),
                         QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off").arg(m_dir.path()).arg(m_port),
                         QStringLiteral("start")});
        return m_running;
    }

    bool stop()
    {
        if (!m_running)
            return true;
        // Fast mode ends open sessions. If pg_ctl fails, m_running stays true, so the destructor's
        // stop() tries again.
        m_running = !run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                                                    QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                                                    QStringLiteral("stop")});
        return !m_running;
    }

    // Stops (SIGSTOP) or continues (SIGCONT) the server and all its
    // processes: a frozen server whose host still answers TCP.
    bool freeze() { return signalAll(SIGSTOP); }
    bool thaw() { return signalAll(SIGCONT); }

    QString connectionString() const
    {
        return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=postgres;User ID=postgres")
            .arg(m_dir.path())
            .arg(m_port);
    }

    bool exec(const QString &sql) { return withConnection([&](QSqlQuery &q) { return q.exec(sql); }); }
    QString query(const QString &sql)
    {
        // Gives the first column of the first row, or an empty string when the statement fails or
        // yields no row.
        QString value;
        withConnection([&](QSqlQuery &q) {
            if (!q.exec(sql) || !q.next())
                return false;
            value = q.value(0).toString();
            return true;
        });
        return value;
    }

private:
    bool signalAll(int signal)
    {
        QFile pidFile(QDir(dataDir()).filePath(QStringLiteral("postmaster.pid")));
        if (!pidFile.open(QIODevice::ReadOnly))
            return false;
        // The first line of postmaster.pid is the postmaster's process id; an unreadable or
        // non-numeric line gives 0 and the call fails.
        const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLong());
        if (postmaster <= 0)
            return false;
        bool ok = ::kill(postmaster, signal) == 0;
        // Only direct children of the postmaster are found, through the parent id in
        // /proc/<pid>/stat. Entries that are not processes fail to open and are skipped.
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the parent follows the name's closing parenthesis.
            const QByteArray line = stat.readAll();
            // For "42 (postgres) S 17 ...", the text after ") " is "S 17 ...", so rest[1] is the
            // parent id 17.
            const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
            // The kill is made before ok is tested, so one failure does not stop later processes
            // from being signalled; it only makes the result false.
            if (rest.size() > 1 && rest[1].toLong() == postmaster)
                ok = ::kill(pid_t(entry.toLong()), signal) == 0 && ok;
        }
        return ok;
    }

    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    static QString binDir()
    {
        // TAVRIN_PG_BIN overrides the search. Otherwise the highest numbered version folder under
        // /usr/lib/postgresql is used, so 16 wins over 14. A name that is not a whole number
        // counts as 0.
        if (qEnvironmentVariableIsSet("TAVRIN_PG_BIN"))
            return qEnvironmentVariable("TAVRIN_PG_BIN");
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
    }

    bool run(const QString &tool, QStringList args)
    {
        const QString program = QDir(binDir()).filePath(tool);
        // An empty binDir() means neither the variable nor the folder search found anything.
        if (binDir().isEmpty() || !QFile::exists(program)) {
            m_error = QStringLiteral("the PostgreSQL server programs are not installed");
            return false;
        }
        QProcess p;
        // As root, the tools are started through runuser as postgres, since initdb refuses to run
        // as root.
        if (geteuid() == 0) {
            args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
            p.start(QStringLiteral("runuser"), args);
        } else {
            p.start(program, args);
        }
        // Each tool gets sixty seconds to finish; a timeout, a crash or a nonzero exit reports the
        // tool's standard error.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_error = tool + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            return false;
        }
        return true;
    }

    template <typename Work>
    bool withConnection(Work work)
    {
        const QString name = QStringLiteral("private-postgres");
        bool ok = false;
        {
            // The handle lives in this block so it is destroyed before removeDatabase() drops the
            // connection by its fixed name. Each call opens and drops one fresh connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            // A host name that is a folder makes the driver connect through the socket in it.
            db.setHostName(m_dir.path());
            db.setPort(m_port);
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setUserName(QStringLiteral("postgres"));
            if (db.open()) {
                QSqlQuery q(db);
                ok = work(q);
                if (!ok)
                    m_error = q.lastError().text();
            } else {
                m_error = db.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    QTemporaryDir m_dir;
    quint16 m_port = 0;
    bool m_initialised = false;
    bool m_running = false;
    QString m_error;
};

} // namespace tavrin::test
