/*
 * Runs a program to completion and picks the lines Qt wrote out of its standard error; neither
 * helper keeps state beyond one compiled pattern.
 */
#include "ProcessRun.h"

#include <QProcess>
#include <QRegularExpression>

namespace tavrin::test {

ProcessRun runProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    ProcessRun r;
    // A timeout or crash returns the default record, so status stays -1 and out and err stay
    // empty.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QStringList qtWarningLines(const QString &err)
{
    // Multiline mode anchors ^ and $ at each line; "QFile::remove: ..." matches, while "QPSQL:
    // ..." fails because its third letter is not lowercase.
    static const QRegularExpression warning(QStringLiteral("^Q[A-Z][a-z][A-Za-z]*(::[A-Za-z]+)*: .*$"), QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = warning.globalMatch(err); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

} // namespace tavrin::test
