// The main window's part in publishing a label set, merging or replacing the
// label database with a published one, and the printer-assignment window.

#include "core/Prompter.h"
#include "shell/DatabasePanel.h"
#include "printing/FrmPrinterSets.h"
#include "printing/PrinterSets.h"
#include "publish/LabelFolderReplace.h"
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
    PublishRequest request;
    request.flagCaption = findChild<QLabel *>(QStringLiteral("Label6"))->text();
    request.connectionCaption = findChild<QLabel *>(QStringLiteral("Label4"))->text();
    request.labelNameText = findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text();
    request.runtime = m_databasePanel->runtimeSettings();
    request.label = labelRecordFromWindow();
    if (m_layout)
        request.objects = objectRows(m_layout->pools());

    PublishCommand command(m_settings, this);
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
    if (Status merged = mergePublishedSet(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), m_database); !merged.ok()) {
        Prompter::current().warning(merged.errorMessage());
        return;
    }
    ApplyPublishedSettings();
}

void FrmToolbox::ReplaceWithNewPublish()
{
    if (!Prompter::current().question(QStringLiteral("Do you want to replace your database?"), QStringLiteral("Replace File"),
                                      Prompter::Icon::Warning, Prompter::Answer::No))
        return;
    // The file is swapped under the connection: let go of it, and come back
    // to whichever database is in place afterwards (the old one on failure).
    m_database.close();
    LabelFolderReplace replace(ProgramFolder::publishDir(), ProgramFolder::labelsDir());
    const Status replaced = replace.run();
    (void)m_database.open();
    if (!replaced.ok()) {
        Prompter::current().warning(replaced.errorMessage());
        return;
    }
    ApplyPublishedSettings();
}

void FrmToolbox::ApplyPublishedSettings()
{
    const QString ini = PublishedSetFiles::in(ProgramFolder::labelsDir()).ini;
    if (Status applied = applyPublishedSettings(ini, m_settings); !applied.ok()) {
        Prompter::current().warning(applied.errorMessage());
        return;
    }
    Prompter::current().information(QStringLiteral("You must to restart application to take changes."));
    endProgram(ExitOk);
}

void FrmToolbox::showPrinterSets()
{
    if (auto *open = findChild<FrmPrinterSets *>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    (new FrmPrinterSets(ProgramFolder::labelDatabase(), this))->show();
}

} // namespace tavrin
