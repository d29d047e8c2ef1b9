#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tavrin::test {

// A CUPS scheduler of the test's own (tests/support/private-cups.sh): its own
// configuration and spool in a temporary folder and its own socket, so that
// the machine's scheduler, which other tests print through, is never touched.
// While the object lives, CUPS_SERVER names its socket; libcups caches the
// server, so create it before anything asks CUPS. Stopped when destroyed.
class PrivateZplCups {
public:
    PrivateZplCups();
    ~PrivateZplCups();
    PrivateZplCups(const PrivateZplCups &) = delete;
    PrivateZplCups &operator=(const PrivateZplCups &) = delete;

    // Empty when the scheduler runs; else why it could not start (the test skips).
    const QString &problem() const { return m_problem; }
    // Adds a queue with CUPS' sample Zebra ZPL driver at `dpi` whose jobs are
    // written to `file`; the error text, or empty.
    QString addZplQueue(const QString &queue, int dpi, const QString &file) const;
    // The `lpstat -o` lines of a queue's unfinished jobs.
    QStringList unfinishedJobs(const QString &queue) const;

private:
    QString script() const;
    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }

    QTemporaryDir m_dir;
    QString m_problem;
    QByteArray m_oldServer;
    bool m_hadServer = false;
    bool m_started = false;
};

} // namespace tavrin::test
