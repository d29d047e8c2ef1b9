/*
 * Builds the tray icon's context menu of named actions and passes balloon requests on to the
 * NotifyIcon. The owner gets the actions through the accessors and connects them to its own work,
 * then calls showStartupState to show the icon and enable the entries that fit the current
 * settings and published files.
 */
#include "shell/TrayMenu.h"

#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"
#include "shell/NotifyIcon.h"
#include "shell/ProgramIcon.h"
#include "shell/WidgetNames.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace tavrin {

TrayMenu::TrayMenu(QWidget *menuParent, QObject *parent)
    : QObject(parent), m_menu(new QMenu(menuParent)), m_ownsMenu(menuParent == nullptr), m_icon(new NotifyIcon(this))
{
    m_menu->setObjectName(WidgetName::trayMenu);
    const auto entry = [this](const QString &name, const QString &text) {
        QAction *a = m_menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    m_closeEntry = entry(WidgetName::closeEntry, QStringLiteral("Close"));
    m_menu->addSeparator();
    m_mergeEntry = entry(WidgetName::mergeEntry, QStringLiteral("Merge Label Database"));
    m_replaceEntry = entry(WidgetName::replaceEntry, QStringLiteral("Replace Label Database"));
    m_removeRuntimeEntry = entry(WidgetName::removeRuntimeEntry, QStringLiteral("Remove RunTime Setting"));
    m_menu->addSeparator();
    m_printerSetsEntry = entry(WidgetName::printerSetsEntry, QStringLiteral("Set Printers"));
    m_menu->addSeparator();
    // Cancel is not stored: choosing it only closes the menu.
    entry(WidgetName::cancelEntry, QStringLiteral("Cancel"));

    m_icon->setIcon(programIcon());
    // The menu pops up at the mouse position when the icon reports a context-menu request.
    connect(m_icon, &NotifyIcon::ContextMenu, m_menu, [this] { m_menu->popup(QCursor::pos()); });
    // Balloons go through the balloonRequested signal, so other receivers can connect to it as
    // well as the icon.
    connect(this, &TrayMenu::balloonRequested, m_icon, [this](const QString &title, const QString &text, bool warning) {
        m_icon->showBalloon(title, text, warning ? NotifyIcon::BalloonIcon::Warning : NotifyIcon::BalloonIcon::Information);
    });
}

TrayMenu::~TrayMenu()
{
    if (m_ownsMenu)
        delete m_menu;
}

void TrayMenu::showStartupState(const QString &caption, bool runtimeMode, const SettingsStore &settings)
{
    // Every optional entry starts disabled; the steps below enable only those that can work.
    for (QAction *entry : {m_mergeEntry, m_replaceEntry, m_removeRuntimeEntry})
        entry->setEnabled(false);
    m_icon->setToolTip(caption);
    m_icon->Show();
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    Q_EMIT balloonRequested(title, QStringLiteral("Running!"), false);
    // Remove RunTime is enabled only when a RunTimeConnection setting is stored; the warning
    // balloon appears only in runtime mode without one.
    if (!settings.setting(Setting::RunTimeConnection).isEmpty())
        m_removeRuntimeEntry->setEnabled(true);
    else if (runtimeMode)
        Q_EMIT balloonRequested(title, QStringLiteral("There have not sets database conectivity!"), true);
    const QDir publish(ProgramFolder::publishDir());
    // Merge and replace need both files in the publish folder; if either file is missing, both
    // entries stay disabled.
    const bool published = QFileInfo::exists(publish.filePath(QStringLiteral("publish.ini")))
        && QFileInfo::exists(publish.filePath(QStringLiteral("PublishData.mdb")));
    m_mergeEntry->setEnabled(published);
    m_replaceEntry->setEnabled(published);
}

} // namespace tavrin
