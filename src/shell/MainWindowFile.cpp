// The main window's work with stored labels: the label document of the
// window, saving, deleting, opening, "Save To RT", "Remove RunTime Setting"
// and "Publish".

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "designer/DesignSurface.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelLoader.h"
#include "label/LabelSaving.h"
#include "shell/DatabasePanel.h"
#include "shell/FilePanel.h"
#include "shell/OpenLabelList.h"
#include "shell/MainWindow.h"
#include "shell/LabelFrame.h"
#include "shell/ObjectPanel.h"
#include "shell/PrinterPanel.h"
#include "shell/PublishActions.h"

namespace tavrin {

Result<LabelDocument> MainWindow::document() const
{
    LabelDocument document;
    document.label.lName = m_filePanel->labelName();
    // The frames write the record in a fixed order, and the first failure is returned at once, so
    // a size box with no valid number means the printer and database panels never write into it.
    if (Status size = m_labelFrame->writeRecord(document.label); !size)
        return size.error();
    if (Status printer = m_printerPanel->writeRecord(document.label); !printer)
        return printer.error();
    m_databasePanel->writeRecord(document.label);
    // Without a design surface the document carries no objects at all.
    if (m_surface)
        document.objects = objectRows(m_surface->pools(), m_surface->unit());
    return document;
}

// The record goes to the same three frames that document() reads back; the label name is set
// separately by loadLabelObjects.
void MainWindow::showLabelRecord(const LabelRecord &record)
{
    m_labelFrame->showRecord(record);
    m_printerPanel->showRecord(record);
    m_databasePanel->showRecord(record);
}

// ---------------------------------------------------------------- saving

// True when the label was saved.
bool MainWindow::saveTool()
{
    // A name of only spaces counts as missing; returning false lets callers such as
    // saveEditedLabel treat the label as not saved.
    if (m_filePanel->labelName().trimmed().isEmpty()) {
        Prompter::current().warning(QStringLiteral("You must to enter the Label Name"));
        m_filePanel->askForName();
        return false;
    }
    return saveLabel();
}

// Stores the window's label under the name in the label-name box, asking
// before it replaces a label of that name. True when it was stored.
bool MainWindow::saveLabel()
{
    // A size or copies box that holds no valid number stops the save before anything is stored.
    const Result<LabelDocument> label = document();
    if (!label) {
        Prompter::current().warning(label.errorMessage());
        return false;
    }
    // True here means the replace question is asked even when the name is that of the label being
    // edited.
    if (!storeLabel(*label, true))
        return false;
    Prompter::current().information(QStringLiteral("Succesffuly saved."));
    return true;
}

bool MainWindow::saveEditedLabel()
{
    // A new, unnamed label goes through saveTool, which only warns and asks for a name, so "Save
    // changes?" answered Yes ends as not saved and the pending action stops.
    if (m_filePanel->labelName().trimmed().isEmpty())
        return saveTool();
    const Result<LabelDocument> label = document();
    if (!label) {
        Prompter::current().warning(label.errorMessage());
        return false;
    }
    // Only a name that now names another stored label needs the question.
    const bool renamed = label->label.lName.compare(m_editedName, Qt::CaseInsensitive) != 0;
    // Example: a label opened as "Box" and saved as "box" is stored without the question, since
    // the comparison ignores case; saved as "Crate", the question is asked.
    return storeLabel(*label, renamed);
}

bool MainWindow::storeLabel(const LabelDocument &label, bool askReplace)
{
    Prompter &prompter = Prompter::current();
    const QString &name = label.label.lName;
    bool nameRefused = false;
    // When the callback runs, it first records in nameRefused whether the user refused to replace
    // the name; through short-circuiting, a refusal skips mayReplaceObjects, and askReplace false
    // skips the question.
    const Result<SaveOutcome> saved = tavrin::saveLabel(m_database, label.label, label.objects, [&] {
        nameRefused = askReplace
            && !prompter.question(
                QStringLiteral("Label: %1 already exists in the database!\r\nDo you want to replace existing label?").arg(name));
        return !nameRefused && mayReplaceObjects(label);
    });
    if (!saved) {
        prompter.warning(saved.errorMessage());
        return false;
    }
    // A declined save gives a hint only when the name was refused; refusing to empty a stored
    // label ends silently.
    if (*saved == SaveOutcome::Declined) {
        if (nameRefused)
            prompter.information(QStringLiteral("Please Change the name of label."));
        return false;
    }
    // The stored name and the saved state become the new reference for the rename check and for
    // hasChanges in mayDiscardChanges.
    m_editedName = name;
    m_history.markSaved(designState());
    return true;
}

bool MainWindow::mayReplaceObjects(const LabelDocument &label)
{
    // A failed lookup or no lost objects lets the save go on unasked; otherwise the question
    // defaults to No, so the stored objects survive a hasty Enter.
    const Result<int> lost = objectsLostBySaving(m_database, label.label.lName, label.objects);
    if (!lost.ok() || *lost == 0)
        return true;
    return Prompter::current().question(
        QStringLiteral("The stored label %1 has %2 object(s), and the label being saved has none.\r\n"
                       "Do you want to replace it with an empty label?")
            .arg(label.label.lName)
            .arg(*lost),
        QString(), Prompter::Icon::Warning, Prompter::Answer::No);
}

// ---------------------------------------------------------------- deleting

void MainWindow::deleteLabelTool()
{
    const QString name = m_filePanel->labelName();
    if (name.trimmed().isEmpty())
        return;
    // The user first confirms the deletion, and only then is asked about unsaved changes; either
    // refusal leaves the stored label in place.
    if (!Prompter::current().question(QStringLiteral("Do you want to delete %1?").arg(name), QStringLiteral("Delete File"),
                                      Prompter::Icon::Question, Prompter::Answer::No)
        || !mayDiscardChanges())
        return;
    // newLabel runs after deleteLabel whether or not the deletion reported an error.
    deleteLabel();
    newLabel();
}

void MainWindow::deleteLabel()
{
    if (Status deleted = deleteLabelNamed(m_database, m_filePanel->labelName()); !deleted)
        Prompter::current().warning(deleted.errorMessage());
}

// ---------------------------------------------------------------- opening

// The "Open" tool: offers the stored labels. The label on the surface stays
// until a name is chosen (and its changes were saved or given up).
void MainWindow::showOpenLabelList()
{
    const Result<QList<LabelRecord>> labels = m_database.labels();
    if (!labels.ok()) {
        Prompter::current().warning(labels.errorMessage());
        return;
    }
    QStringList names;
    for (const LabelRecord &r : *labels)
        names << r.lName;
    auto *window = new OpenLabelList(names, this);
    // The list reports the chosen name and whether it is to be printed or opened for editing.
    connect(window, &OpenLabelList::labelChosen, this, [this](const QString &name, bool print) {
        // Printing discards nothing: the label being edited stays on the surface.
        if (print) {
            printStoredLabel(name);
            return;
        }
        // Asking before rebuildSurface means that a cancel leaves the current surface and its
        // history untouched.
        if (!mayDiscardChanges())
            return;
        rebuildSurface();
        openLabel(name, OpenMode::Edit);
    });
    window->show();
}

void MainWindow::openLabel(const QString &labelName, OpenMode mode)
{
    if (mode == OpenMode::Print) {
        printStoredLabel(labelName);
        return;
    }
    m_databasePanel->clearCaptions();
    if (m_surface)
        m_surface->hide();
    const Result<std::optional<LabelRecord>> found = m_database.findLabel(labelName);
    if (!found.ok()) {
        reportFailure(found.errorMessage());
        return;
    }
    // A name with no stored record gives lid 0: the frames keep their values and loadLabelObjects
    // leaves an empty surface under that name.
    const int lid = found->has_value() ? (*found)->LID : 0;
    if (found->has_value())
        showLabelRecord(**found);
    if (Status loaded = loadLabelObjects(labelName, lid); !loaded.ok())
        Prompter::current().warning(loaded.errorMessage());
}

// Loads the label's objects onto a new design surface for editing.
Status MainWindow::loadLabelObjects(const QString &labelName, int lid)
{
    // The surface is rebuilt from the size boxes, so showLabelRecord must have filled them first
    // for the stored size to apply.
    rebuildSurface();
    Status result;
    if (lid != 0 && m_surface) {
        const Result<QList<LabelObjectRecord>> rows = m_database.objects(lid);
        if (!rows.ok()) {
            result = rows.error();
        } else {
            // Stored positions are converted with the frame's unit and the surface's design dpi;
            // picture objects are looked up in the program's pictures folder.
            LabelLoader loader(m_surface->pools(), PixelScale{m_labelFrame->unit(), m_surface->designDpi()},
                               ProgramFolder::picturesDir());
            loader.load(*rows, LabelLoader::Values::Stored);
            // The loader's current object becomes the shown one, the last barcode's settings go to
            // the object panel, and rows it skipped are only logged.
            m_surface->shownObject = loader.current();
            if (const auto barcode = loader.lastBarcode())
                m_objectPanel->showBarcodeSettings(barcode->first, barcode->second);
            for (const QString &skipped : loader.skipped())
                logLine(QStringLiteral("label \"%1\": %2").arg(labelName, skipped));
            // The surface elements are brought in line with the pools the loader filled.
            m_surface->syncElements();
        }
    }
    // The name and a fresh history are set even when the objects failed to load, so the history
    // starts from what the surface actually shows.
    m_filePanel->setLabelName(labelName);
    m_editedName = labelName;
    startHistory();
    return result;
}

// ---------------------------------------------------------------- runtime settings

// The tray menu's "Remove RunTime Setting".
void MainWindow::removeRuntimeSettings()
{
    // The program ends right after the message, since the changed settings take effect only at the
    // next start.
    RuntimeSettings::remove(m_settings, m_databasePanel->cycleText());
    Prompter::current().information(QStringLiteral("You must to restart application to take changes."));
    endProgram(ExitOk);
}

// ---------------------------------------------------------------- publishing

void MainWindow::publish()
{
    PublishRequest request;
    request.flagCaption = m_databasePanel->binding().flagColumn;
    request.connectionCaption = m_databasePanel->connectionCaption();
    request.labelNameText = m_filePanel->labelName();
    request.runtime = m_databasePanel->runtimeSettings();
    const Result<LabelDocument> label = document();
    if (label) {
        request.label = label->label;
        request.objects = label->objects;
    } else {
        request.label = label.error();
        if (m_surface)
            request.objects = objectRows(m_surface->pools(), m_surface->unit());
    }
    // A missing label name sends the user to the name box.
    if (m_publishActions->publish(request) == PublishCommand::Outcome::LabelNameMissing)
        m_filePanel->askForName();
}

} // namespace tavrin
