#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace tavrin {

QString ProgramFolder::path()
{
    const QString home = qEnvironmentVariable("TAVRIN_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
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
