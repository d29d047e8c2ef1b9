/*
 * Connects a TrayMenu's entries to the station. Merge, replace and printer sets go to a
 * PublishActions built on the station's settings and label database. Closing, removing the runtime
 * settings and a publish change that needs a restart all end in endRequested with ExitOk.
 */
#include "shell/StationTray.h"

#include "core/Prompter.h"
#include "extdata/RuntimeStation.h"
#include "shell/CommandLine.h"
#include "shell/NotifyIcon.h"
#include "shell/ProgramVersion.h"
#include "shell/PublishActions.h"
#include "shell/TrayMenu.h"

#include <QAction>

namespace tavrin {

StationTray::StationTray(RuntimeStation &station, QObject *parent)
    : QObject(parent), m_station(station), m_menu(new TrayMenu(nullptr, this)),
      m_publishActions(new PublishActions(station.settings(), station.labelDatabase(), nullptr))
{
    // Made without a parent and then parented to the tray, so it is deleted with the tray.
    m_publishActions->setParent(this);
    connect(m_menu->closeEntry(), &QAction::triggered, this, [this] { Q_EMIT endRequested(ExitOk); });
    connect(m_menu->mergeEntry(), &QAction::triggered, m_publishActions, &PublishActions::merge);
    connect(m_menu->replaceEntry(), &QAction::triggered, m_publishActions, &PublishActions::replace);
    connect(m_menu->printerSetsEntry(), &QAction::triggered, m_publishActions, &PublishActions::showPrinterSets);
    connect(m_menu->removeRuntimeEntry(), &QAction::triggered, this, &StationTray::removeRuntimeSettings);
    connect(m_publishActions, &PublishActions::restartNeeded, this, [this] { Q_EMIT endRequested(ExitOk); });
}

// Hides the icon so it does not linger in the tray once this object is gone.
StationTray::~StationTray() { m_menu->icon()->Hide(); }

void StationTray::show() { m_menu->showStartupState(programCaption(), true, m_station.settings()); }

void StationTray::removeRuntimeSettings()
{
    // Removes the settings of cycleOrDefault(), then ends the station, since the change only takes
    // effect at the next start.
    RuntimeSettings::remove(m_station.settings(), m_station.runtimeSettings().cycleOrDefault());
    Prompter::current().information(QStringLiteral("You must to restart application to take changes."));
    Q_EMIT endRequested(ExitOk);
}

} // namespace tavrin
