#include "shell/PublishActions.h"

#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "core/SettingsStore.h"
#include "label/LabelDatabase.h"
#include "printing/FrmPrinterSets.h"
#include "publish/LabelFolderReplace.h"
#include "publish/PublishedSetCommands.h"
#include "publish/PublishedSetFiles.h"

#include <QWidget>

namespace tavrin {

PublishActions::PublishActions(SettingsStore &settings, LabelDatabase &database, QWidget *owner)
    : QObject(owner), m_settings(settings), m_database(database), m_owner(owner)
{
}

PublishCommand::Outcome PublishActions::publish(const PublishRequest &request)
{
    PublishCommand command(m_settings, m_owner);
    return command.PublishLabels(request);
}

void PublishActions::merge()
{
    if (!Prompter::current().question(QStringLiteral("Do you want to add/update the new label in your database?"),
                                      QStringLiteral("Merge Label File")))
        return;
    if (Status merged = mergePublishedSet(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), m_database); !merged.ok()) {
        Prompter::current().warning(merged.errorMessage());
        return;
    }
    finishWithPublishedSettings();
}

void PublishActions::replace()
{
    if (!Prompter::current().question(QStringLiteral("Do you want to replace your database?"), QStringLiteral("Replace File"),
                                      Prompter::Icon::Warning, Prompter::Answer::No))
        return;
    // The file is swapped under the connection: let go of it, and come back
    // to whichever database is in place afterwards (the old one on failure).
    m_database.close();
    LabelFolderReplace replacing(ProgramFolder::publishDir(), ProgramFolder::labelsDir());
    const Status replaced = replacing.run();
    (void)m_database.open();
    if (!replaced.ok()) {
        Prompter::current().warning(replaced.errorMessage());
        return;
    }
    finishWithPublishedSettings();
}

// Reads Labels/publish.ini into the runtime settings and asks for a restart;
// an error is shown and the program goes on.
void PublishActions::finishWithPublishedSettings()
{
    const QString ini = PublishedSetFiles::in(ProgramFolder::labelsDir()).ini;
    if (Status applied = tavrin::applyPublishedSettings(ini, m_settings); !applied.ok()) {
        Prompter::current().warning(applied.errorMessage());
        return;
    }
    Prompter::current().information(QStringLiteral("You must to restart application to take changes."));
    Q_EMIT restartNeeded();
}

void PublishActions::showPrinterSets()
{
    if (m_printerSets) {
        m_printerSets->raise();
        m_printerSets->activateWindow();
        return;
    }
    m_printerSets = new FrmPrinterSets(ProgramFolder::labelDatabase(), m_owner);
    m_printerSets->show();
}

} // namespace tavrin
