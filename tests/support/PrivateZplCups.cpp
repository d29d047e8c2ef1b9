/*
 * Runs a private CUPS scheduler through the private-cups.sh script and points this process's CUPS
 * clients at it through CUPS_SERVER. The constructor checks the prerequisites and starts the
 * scheduler, recording a reason in m_problem when it cannot. Only when the start succeeded does
 * the destructor stop the scheduler and restore the old CUPS_SERVER. Queues are added through the
 * script and inspected with lpstat.
 */
#include "PrivateZplCups.h"

#include "ProcessRun.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace tavrin::test {

// In /tmp itself: the scheduler's filters run as the lp user, who cannot
// enter a test's owner-only temporary folder.
PrivateZplCups::PrivateZplCups() : m_dir(QStringLiteral("/tmp/tavrin-cups-XXXXXX"))
{
    // Each early return leaves m_started false, so the destructor does nothing.
    if (::geteuid() != 0) {
        m_problem = QStringLiteral("only root can start a CUPS scheduler");
        return;
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFileInfo::exists(QStringLiteral("/usr/share/cups/drv/sample.drv"))
        || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/filter/rastertolabel"))) {
        m_problem = QStringLiteral("CUPS with its sample drivers is not installed (cups, cups-daemon)");
        return;
    }
    const ProcessRun run = runProcess(QStringLiteral("bash"), {script(), QStringLiteral("start"), m_dir.path()});
    if (run.status != 0) {
        m_problem = QStringLiteral("the private scheduler did not start: ") + run.err.trimmed();
        return;
    }
    m_started = true;
    // Whether CUPS_SERVER was set is kept apart from its value, so the destructor can unset it
    // rather than set it to an empty value.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
}

PrivateZplCups::~PrivateZplCups()
{
    if (!m_started)
        return;
    (void)runProcess(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_dir.path()});
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_oldServer);
    else
        qunsetenv("CUPS_SERVER");
}

QString PrivateZplCups::script() const { return QStringLiteral(TAVRIN_SOURCE_DIR "/tests/support/private-cups.sh"); }

QString PrivateZplCups::addZplQueue(const QString &queue, int dpi, const QString &file) const
{
    const ProcessRun run = runProcess(QStringLiteral("bash"),
                                      {script(), QStringLiteral("zpl"), m_dir.path(), queue, QString::number(dpi), file});
    // An empty result means success; otherwise the message carries the script's standard error.
    return run.status == 0 ? QString() : QStringLiteral("cannot add the queue %1: %2").arg(queue, run.err.trimmed());
}

QStringList PrivateZplCups::unfinishedJobs(const QString &queue) const
{
    const ProcessRun run = runProcess(QStringLiteral("lpstat"), {QStringLiteral("-h"), socket(), QStringLiteral("-o"), queue});
    // Gives one line per job lpstat lists for the queue; the list is empty when there is none or
    // when lpstat prints nothing.
    return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace tavrin::test
