/*
 * Finds or prepares the per-user private folder, names temporary files after this process's pid,
 * and deletes files whose pid names a process that no longer exists.
 */
#include "core/PrivateFolder.h"

#include "core/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace tavrin {

QString PrivateFolder::fallbackRuntimeFolder() { return QDir::temp().filePath(QStringLiteral("runtime-%1").arg(::getuid())); }

Result<QString> PrivateFolder::path()
{
    // A set XDG_RUNTIME_DIR is used as it is; only the fallback and the tavrin folder inside are
    // checked.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = fallbackRuntimeFolder();
        if (Status s = ensureOwnerOnlyFolder(runtime); !s)
            return s.error();
    }
    const QString folder = QDir(runtime).filePath(QStringLiteral("tavrin"));
    if (Status s = ensureOwnerOnlyFolder(folder); !s)
        return s.error();
    return folder;
}

QString PrivateFolder::fileTemplate(const QString &folder, const QString &stem, const QString &suffix)
{
    // Example: stem "job", pid 4242 and suffix ".pdf" give "job-4242-XXXXXX.pdf", from which
    // removeLeftovers can later read the pid.
    return QDir(folder).filePath(QStringLiteral("%1-%2-XXXXXX%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(suffix));
}

QStringList PrivateFolder::removeLeftovers(const QString &folder)
{
    // Only stems of lowercase letters match, so any other file in the folder is never touched.
    static const QRegularExpression ownedByProcess(QStringLiteral("^[a-z]+-(\\d+)-"));
    QStringList removed;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = ownedByProcess.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        // A pid outside pid_t's range cannot be a process and is skipped; an EPERM from kill means
        // the process runs under another user, so its file stays.
        const qint64 pid = match.captured(1).toLongLong(&ok);
        // kill(pid, 0) fails with ESRCH only for a process that is gone.
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        // A file that cannot be removed is left out of the returned list.
        if (QFile::remove(dir.filePath(name)))
            removed << name;
    }
    return removed;
}

} // namespace tavrin
