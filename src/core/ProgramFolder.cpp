/*
 * Decides which folder holds the program's data and derives the fixed subpaths from it. path() is
 * worked out again on every call from the environment, while the executable's folder is read only
 * once, from /proc/self/exe. Every named path goes through file(), so all of them follow the same
 * choice. ensureWritable creates the chosen folder and checks that it can be written.
 */
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

// Known before the application object exists, so that the folder can be
// checked first thing at start. Read once: the executable does not move.
QString executableFolder()
{
    // The static keeps whatever answer the first call gets, including the current directory when
    // /proc gives nothing and no application object exists yet.
    static const QString folder = [] {
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (!self.isEmpty())
            return QFileInfo(self).absolutePath();
        return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    }();
    return folder;
}

bool isSystemFolder(const QString &folder)
{
    // These are exact matches only: a subfolder such as /usr/bin/tools is not a system folder by
    // this list.
    for (const char *system : {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/bin", "/sbin", "/usr/games"})
        if (folder == QLatin1String(system))
            return true;
    // Each prefix ends in a slash, so /opt itself does not match, only the folders under it.
    return folder.startsWith(QLatin1String("/opt/")) || folder.startsWith(QLatin1String("/usr/lib/"))
           || folder.startsWith(QLatin1String("/usr/libexec/"));
}

// A folder without any write permission bit counts as read-only even for
// root, who could still write into it.
bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // isWritable checks access for this process, and the permission bits add the rule for
    // read-only folders.
    return info.isDir() && info.isWritable()
           && (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

QString userDataFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored, and ~/.local/share is used in its place.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("tavrin"));
}

} // namespace

QString ProgramFolder::path()
{
    const QString home = qEnvironmentVariable("TAVRIN_HOME");
    // TAVRIN_HOME is made absolute against the current directory and used without the
    // system-folder or writable checks.
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString folder = executableFolder();
    if (isSystemFolder(folder) || !isWritableFolder(folder))
        return userDataFolder();
    return folder;
}

Status ProgramFolder::ensureWritable()
{
    const QString folder = path();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return makeError(QStringLiteral("the program folder %1 cannot be created").arg(folder));
    // The same read-only rule as in path() applies here, so a TAVRIN_HOME folder without any write
    // bit is reported at this point.
    if (!isWritableFolder(folder))
        return makeError(QStringLiteral("the program folder %1 is not writable").arg(folder));
    return {};
}

QString ProgramFolder::file(const QString &relative) { return QDir(path()).filePath(relative); }

QString ProgramFolder::labelsDir() { return file(QStringLiteral("Labels")); }
QString ProgramFolder::picturesDir() { return file(QStringLiteral("Labels/Pictures")); }
QString ProgramFolder::labelDatabase() { return file(QStringLiteral("Labels/data.mdb")); }
QString ProgramFolder::systemDir() { return file(QStringLiteral("System")); }
QString ProgramFolder::templateDatabase() { return file(QStringLiteral("System/template.tdb")); }
QString ProgramFolder::settingsFile() { return file(QStringLiteral("System/settings.ini")); }
QString ProgramFolder::publishDir() { return file(QStringLiteral("Publish")); }
QString ProgramFolder::outputDir() { return file(QStringLiteral("Output")); }
QString ProgramFolder::defaultPicture() { return file(QStringLiteral("defaultPic.gif")); }

} // namespace tavrin
