#include "core/SettingsStore.h"

#include "core/Numbers.h"
#include "core/OwnerOnly.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tavrin {

namespace {

bool isReadable(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

// Creates the file empty and owner-only before QSettings writes it, so that a
// password never lies in a world-readable file, not even for a moment.
bool prepareFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return isReadable(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
}

} // namespace

SettingsStore::SettingsStore() : m_filePath(ProgramFolder::settingsFile()) {}
SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString SettingsStore::setting(const QString &name) const
{
    if (!isReadable(m_filePath))
        return {};
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return {};
    const QVariant value = settings.value(name);
    QString text;
    if (value.typeId() == QMetaType::QString)
        text = value.toString();
    else if (value.typeId() == QMetaType::QStringList) // an unquoted comma in a hand-edited file
        text = value.toStringList().join(QLatin1Char(','));
    else
        return {};
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

void SettingsStore::saveSetting(const QString &name, const QString &text) const
{
    saveSettings({{name, text}});
}

void SettingsStore::saveSettings(const QList<std::pair<QString, QString>> &values) const
{
    if (!prepareFile(m_filePath))
        return;
    {
        QSettings settings(m_filePath, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            return; // never replace a file we could not parse
        // The whole file is written under a temporary name beside it (with
        // its permissions) and renamed over it, never rewritten in place.
        settings.setAtomicSyncRequired(true);
        for (const auto &[name, text] : values)
            settings.setValue(name, text);
        settings.sync();
    }
    QFile::setPermissions(m_filePath, kOwnerOnly);
}

int SettingsStore::readNumber(const QString &name) const { return leadingWholeNumber(setting(name)); }

} // namespace tavrin
