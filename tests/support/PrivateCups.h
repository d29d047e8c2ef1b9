#pragma once

// A CUPS scheduler of its own for a test that must stop, kill and restart
// the scheduler without disturbing the machine's: its own configuration,
// spool and log folders and a local socket in a temporary folder, nothing
// else (no network port, no printcap of the machine). Its queues print
// through a slow test backend: every page of a PDF job takes the page
// delay, is reported to the scheduler (pages made, "page N of M"), and the
// finished job is copied to outputDir() as job<ID>.pdf. Jobs survive a
// restart in the spool folder, as on a real machine. Needs root (the
// backend runs as root) and pdfinfo.

#include "printing/CupsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::test {

class PrivateCups {
public:
    PrivateCups() : m_dir(QStringLiteral("/tmp/tavrin-cups-XXXXXX")) {}
    ~PrivateCups() { stop(); }

    const QString &error() const { return m_error; }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    CupsServer server() const { return CupsServer{socketPath()}; }
    QString outputDir() const { return m_dir.filePath(QStringLiteral("out")); }
    // Every job the backend finished, oldest first.
    QStringList printedFiles() const
    {
        QStringList files;
        const QDir out(outputDir());
        for (const QString &name : out.entryList({QStringLiteral("job*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            files << out.filePath(name);
        return files;
    }

    // Seconds every page takes in the backend; read by each job as it starts.
    bool setPageDelay(double seconds)
    {
        return write(QStringLiteral("slow.conf"), QStringLiteral("DELAY=%1\nOUT=%2\n").arg(seconds).arg(outputDir()), 0644);
    }

    bool start()
    {
        if (!m_prepared) {
            if (!prepare())
                return false;
            m_prepared = true;
        }
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("cupsd.conf")),
                       QStringLiteral("-s"), m_dir.filePath(QStringLiteral("cups-files.conf"))});
        if (!m_cupsd.waitForStarted(10000)) {
            m_error = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
            return false;
        }
        if (!QTest::qWaitFor([&] { return tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QLatin1String("is running")); },
                             10000)) {
            m_error = QStringLiteral("cupsd does not answer: ") + QString::fromLocal8Bit(m_cupsd.readAll());
            return false;
        }
        return true;
    }

    // Ends the scheduler in order (SIGTERM), as a service manager stops it.
    bool stop()
    {
        if (m_cupsd.state() == QProcess::NotRunning)
            return true;
        m_cupsd.terminate();
        return m_cupsd.waitForFinished(20000);
    }
    // Ends it at once (SIGKILL), as a crash does; its backends die with it.
    void kill()
    {
        m_cupsd.kill();
        m_cupsd.waitForFinished(10000);
    }

    // A queue printing through the slow backend.
    bool addQueue(const QString &name)
    {
        return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("tavrinslow:/") + name});
    }
    bool removeQueue(const QString &name) { return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}); }

    // Output of a CUPS client tool run against this scheduler.
    QString tool(const QString &program, QStringList args) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, QStringList{QStringLiteral("-h"), socketPath()} + args);
        p.waitForFinished(30000);
        return QString::fromLocal8Bit(p.readAll());
    }

private:
    bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, QStringList{QStringLiteral("-h"), socketPath()} + args);
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }

    bool write(const QString &name, const QString &text, int mode)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
            m_error = QStringLiteral("cannot write ") + file.fileName();
            return false;
        }
        file.close();
        return ::chmod(QFile::encodeName(file.fileName()).constData(), mode_t(mode)) == 0;
    }

    bool prepare()
    {
        if (geteuid() != 0 || !QFile::exists(QStringLiteral("/usr/sbin/cupsd"))) {
            m_error = QStringLiteral("a private CUPS scheduler needs root and cupsd");
            return false;
        }
        const QDir dir(m_dir.path());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // the scheduler's user must enter it
        for (const char *sub : {"bin", "bin/backend", "spool", "tmp", "cache", "state", "log", "out"})
            dir.mkpath(QString::fromLatin1(sub));
        for (const char *sub : {"bin", "bin/backend"})
            ::chmod(QFile::encodeName(dir.filePath(QString::fromLatin1(sub))).constData(), 0755);
        ::chmod(QFile::encodeName(outputDir()).constData(), 0777);
        for (const char *sub : {"daemon", "filter", "cgi-bin", "monitor", "notifier", "driver"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub), dir.filePath(QStringLiteral("bin/") + QString::fromLatin1(sub)));
        const QString path = dir.path();
        return write(QStringLiteral("cupsd.conf"),
                     QStringLiteral("Listen %1\nBrowsing Off\nWebInterface No\nLogLevel info\nDefaultAuthType None\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                         .arg(socketPath()),
                     0644)
            && write(QStringLiteral("cups-files.conf"),
                     QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                                    "ServerBin %1/bin\nDataDir /usr/share/cups\nErrorLog %1/log/error_log\n"
                                    "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\n"
                                    "User lp\nGroup lp\nSystemGroup root\n")
                         .arg(path),
                     0644)
            && write(QStringLiteral("bin/backend/tavrinslow"), QStringLiteral(R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct tavrinslow "Unknown" "slow test printer"'; exit 0; fi
. "%1/slow.conf"
f="$6"
if [ -z "$f" ]; then f="%1/tmp/stdin-$1"; cat > "$f"; fi
pages=$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/{print $2}')
[ -n "$pages" ] || pages=1
i=1
while [ "$i" -le "$pages" ]; do
  sleep "$DELAY"
  echo "PAGE: $i 1" >&2
  echo "INFO: page $i of $pages" >&2
  i=$((i + 1))
done
cp "$f" "$OUT/job$1.pdf.part" && mv "$OUT/job$1.pdf.part" "$OUT/job$1.pdf"
)").arg(path),
                     0700)
            && setPageDelay(0.3);
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    bool m_prepared = false;
    QString m_error;
};

} // namespace tavrin::test
