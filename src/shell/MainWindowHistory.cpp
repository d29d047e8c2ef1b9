// The main window's edit history: every completed edit of the label is
// recorded, undo and redo show a recorded state again, and the label's
// changes since it was opened or saved are offered for saving before an
// action would discard them.

#include "core/Prompter.h"
#include "designer/DesignSurface.h"
#include "shell/FilePanel.h"
#include "shell/LabelFrame.h"
#include "shell/SheetChoice.h"
#include "shell/MainWindow.h"
#include "shell/ObjectPanel.h"

#include <QAction>

namespace tavrin {

DesignState MainWindow::designState() const
{
    if (!m_surface)
        return {};
    return {m_surface->pools(), QSizeF(m_surface->labelWidth(), m_surface->labelHeight()), m_surface->unit(),
            m_surface->shownObject, m_labelFrame->sheetChoice()->storedText()};
}

// The label on the surface was just opened or created.
void MainWindow::startHistory()
{
    m_history.start(designState());
    showEditState();
}

// An edit the panel refused or that changed nothing still leaves the panel
// showing what the object holds.
void MainWindow::recordEdit(const QString &gesture)
{
    if (m_surface && m_history.record(designState(), gesture))
        showEditState();
    else
        m_objectPanel->showSelected();
}

// The object the undone edit changed stays selected while it is there.
void MainWindow::undoEdit()
{
    const std::optional<ElementRef> edited = m_surface ? m_surface->shownObject : std::nullopt;
    if (const DesignState *state = m_history.undo())
        showDesign(*state, edited);
    showEditState();
}

void MainWindow::redoEdit()
{
    if (const DesignState *state = m_history.redo())
        showDesign(*state);
    showEditState();
}

// The surface shows the state's objects, with the preferred object or else
// the one that was selected in it selected again (while it is there) and
// shown in the panel.
void MainWindow::showDesign(const DesignState &state, std::optional<ElementRef> preferred)
{
    if (!m_surface)
        return;
    showSheet(state.sheet);
    m_surface->setFollowMode(false);
    m_surface->pools() = state.pools;
    m_surface->pools().detach();
    m_surface->setAlsoSelected({});
    m_surface->syncElements();
    const auto shown = [this](std::optional<ElementRef> ref) { return ref && m_surface->pools().element(*ref).visible; };
    if (const std::optional<ElementRef> selected = shown(preferred) ? preferred : state.selected; shown(selected))
        m_objectPanel->select(*selected);
    else
        m_objectPanel->clearSelection();
}

void MainWindow::showSheet(const QString &storedSheet)
{
    LabelRecord laidOut;
    laidOut.lName = m_filePanel->labelName();
    laidOut.lSheet = storedSheet;
    m_labelFrame->sheetChoice()->showRecord(laidOut);
}

// After every change of the label (an edit, undo, redo, a label opened or
// created) the panel shows the values of the object it names.
void MainWindow::showEditState()
{
    m_undoEntry->setEnabled(m_history.canUndo());
    m_redoEntry->setEnabled(m_history.canRedo());
    m_objectPanel->showSelected();
}

bool MainWindow::mayDiscardChanges()
{
    if (!m_surface || !m_started || isUnattended() || !m_history.hasChanges(designState()))
        return true;
    const QString name = m_filePanel->labelName().trimmed();
    const QString question = name.isEmpty() ? QStringLiteral("Save changes to the new label?")
                                            : QStringLiteral("Save changes to %1?").arg(name);
    switch (Prompter::current().questionWithCancel(question)) {
    case Prompter::Answer::No:
        return true;
    case Prompter::Answer::Yes:
        return saveEditedLabel();
    default:
        return false;
    }
}

} // namespace tavrin
