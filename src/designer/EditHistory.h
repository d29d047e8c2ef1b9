#pragma once

#include "core/Units.h"
#include "label/ElementPools.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <optional>

namespace tavrin {

// What an edit of the label can change, as one value: every element of the
// pools with all it holds (hidden ones too, so that an undone delete brings an
// object back whole) and the stacking counters, and the label's size and unit
// as the design surface shows them. The object that was selected goes with
// it, so that the edited object is selected again when the state is shown.
struct DesignState {
    ElementPools pools;
    QSizeF labelSize;
    ScaleMode unit = ScaleMode::Millimetres;
    std::optional<ElementRef> selected;
    // The paper the label is laid out on, in its stored form (empty: one
    // label per page).
    QString sheet = {};

    // Whether saving either would store the same label: the same size,
    // unit and paper and the same object rows.
    bool sameDesign(const DesignState &other) const;
};

// The undo and redo steps of the label since it was opened or created, and
// the state it was last opened or saved in. Every completed edit is a command
// on an undo stack that carries the label from the state before it to the
// state after it; undo and redo hand back the state to show. Every state kept
// has elements of its own: the pools it was taken from keep theirs, so that
// references into them stay good while the label is edited on. Consecutive
// commands share the state between them.
class EditHistory {
public:
    // The oldest states are forgotten beyond this many: the one shown and
    // those undo goes back to.
    static constexpr int kMaxSteps = 200;

    EditHistory();
    ~EditHistory();

    // A label just opened or created: no steps, and the saved state.
    void start(const DesignState &state);

    // The state after a completed edit. It becomes the newest step, dropping
    // the steps that were undone. An edit of the same non-empty gesture as the
    // step before it (a typed run of characters, a drag) is merged into that
    // step instead, until endGesture(); a gesture that comes back to where it
    // began leaves no step. A state that stores what the label shows now is
    // no edit: nothing is recorded and false is returned.
    bool record(const DesignState &state, const QString &gesture = {});
    // The gesture under way is complete: the next edit is a step of its own.
    void endGesture() { ++m_gestureSerial; }

    bool canUndo() const;
    bool canRedo() const;
    // The state to show after undoing or redoing one step; nullptr when
    // there is none.
    const DesignState *undo();
    const DesignState *redo();

    // The label was saved in this state.
    void markSaved(const DesignState &state);
    // Whether a label in this state differs from the one last opened or saved.
    bool hasChanges(const DesignState &state) const { return !state.sameDesign(m_saved); }

    // The commands themselves, for menus and views of the history.
    QUndoStack &stack() { return *m_stack; }

private:
    class Edit;
    static DesignState kept(const DesignState &state);

    std::unique_ptr<QUndoStack> m_stack;
    // What the label shows: the state the last command done or undone left.
    DesignState m_shown;
    int m_gestureSerial = 0;
    DesignState m_saved;
};

} // namespace tavrin
