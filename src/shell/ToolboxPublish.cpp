// The main window's part in publishing a label set, merging or replacing the
// label database with a published one, and the printer-assignment window.

#include "core/Prompter.h"
#include "shell/DatabasePanel.h"
#include "printing/FrmPrinterSets.h"
#include "printing/PrinterSets.h"
#include "publish/PublishedSetCommands.h"
#include "publish/PublishedSetFiles.h"
#include "label/LabelSaving.h"
#include "shell/PublishCommand.h"
#include "shell/FrmToolbox.h"
#include "core/ProgramFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tavrin {

// Label2(5) publishes the label set; the three menu entries merge or replace the label database
// with the published one, or open the printer-assignment window.
void FrmToolbox::connectPublishing()
{
    connect(findChild<QPushButton *>(QStringLiteral("Label2(5)")), &QPushButton::clicked, this, &FrmToolbox::PublishLabels);
    connect(menuEntry(QStringLiteral("mnuMergePubLabel")), &QAction::triggered, this, &FrmToolbox::MergePublishedLabel);
    connect(menuEntry(QStringLiteral("mnuReplaceWithNewPublish")), &QAction::triggered, this,
            &FrmToolbox::ReplaceWithNewPublish);
    connect(menuEntry(QStringLiteral("mnuChangePrinter")), &QAction::triggered, this, &FrmToolbox::showPrinterSets);
}

void FrmToolbox::PublishLabels()
{
    // The request carries the flag and connection captions, the label name, the runtime settings,
    // the label record and, only when a surface exists, its object rows.
    PublishRequest request;
    request.flagCaption = findChild<QLabel *>(QStringLiteral("Label6"))->text();
    request.connectionCaption = findChild<QLabel *>(QStringLiteral("Label4"))->text();
    request.labelNameText = findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text();
    request.runtime = m_databasePanel->runtimeSettings();
    request.label = labelRecordFromWindow();
    if (m_layout)
        request.objects = objectRows(m_layout->pools());

    PublishCommand command(m_settings, this);
    // A missing label name is the only outcome handled here: the save tool Picture1(9) is set to
    // auto-raise and focus goes to the name box so the user can type one.
    if (command.PublishLabels(request) == PublishCommand::Outcome::LabelNameMissing) {
        findChild<QToolButton *>(QStringLiteral("Picture1(9)"))->setAutoRaise(true);
        findChild<QLineEdit *>(QStringLiteral("TextBox2"))->setFocus();
    }
}

void FrmToolbox::MergePublishedLabel()
{
    if (!Prompter::current().question(QStringLiteral("Do you want to add/update the new label in your database?"),
                                      QStringLiteral("Merge Label File")))
        return;
    finishPublishedSetCommand(
        mergePublishedSetAndSettings(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), m_database, m_settings));
}

void FrmToolbox::ReplaceWithNewPublish()
{
    // Replacing asks with a warning icon and a default answer of No, while merging uses the
    // prompter's defaults.
    if (!Prompter::current().question(QStringLiteral("Do you want to replace your database?"), QStringLiteral("Replace File"),
                                      Prompter::Icon::Warning, Prompter::Answer::No))
        return;
    finishPublishedSetCommand(
        replaceWithPublishedSet(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), m_database, m_settings));
}

// On success the restart message is shown and the program ends with ExitOk; on failure only a
// warning appears and the program keeps running.
void FrmToolbox::finishPublishedSetCommand(const Status &done)
{
    if (!done.ok()) {
        Prompter::current().warning(done.errorMessage());
        return;
    }
    Prompter::current().information(kRestartMessage);
    endProgram(ExitOk);
}

void FrmToolbox::showPrinterSets()
{
    // The printer window is created with this as its parent, so findChild finds one already open;
    // a second request brings it forward instead of opening another.
    if (auto *open = findChild<FrmPrinterSets *>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    (new FrmPrinterSets(ProgramFolder::labelDatabase(), this))->show();
}

} // namespace tavrin
