/*
 * Runs the main window's label-set commands, with questions and messages going through Prompter.
 * Publishing hands the request to a fresh PublishCommand. Merging and replacing ask first, then
 * take the published set from the publish folder into the label database and settings, and finish
 * turns their result into a warning, or into a restart message followed by restartNeeded. The
 * printer-sets window is created once and reused while it exists.
 */
#include "shell/PublishActions.h"

#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "core/SettingsStore.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterSetsDialog.h"
#include "publish/PublishedSetCommands.h"

#include <QWidget>

namespace tavrin {

PublishActions::PublishActions(SettingsStore &settings, LabelDatabase &database, QWidget *owner)
    : QObject(owner), m_settings(settings), m_database(database), m_owner(owner)
{
}

PublishCommand::Outcome PublishActions::publish(const PublishRequest &request)
{
    PublishCommand command(m_settings, m_owner);
    return command.publishLabels(request);
}

void PublishActions::merge()
{
    if (!Prompter::current().question(QStringLiteral("Do you want to add/update the new label in your database?"),
                                      QStringLiteral("Merge Label File")))
        return;
    finish(mergePublishedSetAndSettings(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), m_database, m_settings));
}

void PublishActions::replace()
{
    // Replacing asks with a warning icon and No as the default answer, unlike merging.
    if (!Prompter::current().question(QStringLiteral("Do you want to replace your database?"), QStringLiteral("Replace File"),
                                      Prompter::Icon::Warning, Prompter::Answer::No))
        return;
    finish(replaceWithPublishedSet(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), m_database, m_settings));
}

// After the published settings were applied a restart is asked for; an
// error is shown and the program goes on.
void PublishActions::finish(const Status &done)
{
    if (!done.ok()) {
        Prompter::current().warning(done.errorMessage());
        return;
    }
    Prompter::current().information(kRestartMessage);
    Q_EMIT restartNeeded();
}

void PublishActions::showPrinterSets()
{
    // m_printerSets is a QPointer, so it is null again once the dialog is destroyed and a new one
    // is then created.
    if (m_printerSets) {
        m_printerSets->raise();
        m_printerSets->activateWindow();
        return;
    }
    m_printerSets = new PrinterSetsDialog(ProgramFolder::labelDatabase(), m_owner);
    m_printerSets->show();
}

} // namespace tavrin
