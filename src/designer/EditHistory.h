#pragma once

#include "core/Units.h"
#include "label/ElementPools.h"

#include <QList>
#include <QSizeF>
#include <QString>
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
// the state it was last opened or saved in. The window records the state after
// every completed edit; undo and redo hand back the state to show. Every state
// kept has elements of its own: the pools it was taken from keep theirs, so
// that references into them stay good while the label is edited on.
class EditHistory {
public:
    // The oldest steps are forgotten beyond this many (a step of a label's
    // four pools takes some 200 kB).
    static constexpr int kMaxSteps = 200;

    // A label just opened or created: the only step, and the saved state.
    void start(const DesignState &state);

    // The state after a completed edit. It becomes the newest step, dropping
    // the steps that were undone. An edit of the same non-empty gesture as the
    // step before it (a typed run of characters, a drag) replaces that step
    // instead, until endGesture(). A state that stores what the newest step
    // stores is no edit: nothing is recorded and false is returned.
    bool record(const DesignState &state, const QString &gesture = {});
    // The gesture under way is complete: the next edit is a step of its own.
    void endGesture() { m_openGesture.clear(); }

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current + 1 < m_steps.size(); }
    // The state to show after undoing or redoing one step; nullptr when
    // there is none.
    const DesignState *undo();
    const DesignState *redo();

    // The label was saved in this state.
    void markSaved(const DesignState &state);
    // Whether a label in this state differs from the one last opened or saved.
    bool hasChanges(const DesignState &state) const { return !state.sameDesign(m_saved); }

private:
    static DesignState kept(const DesignState &state);

    QList<DesignState> m_steps;
    qsizetype m_current = -1;
    QString m_openGesture;
    DesignState m_saved;
};

} // namespace tavrin
