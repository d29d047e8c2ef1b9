#include "designer/EditHistory.h"

#include "label/LabelSaving.h"

namespace tavrin {

bool DesignState::sameDesign(const DesignState &other) const
{
    return labelSize == other.labelSize && unit == other.unit && sheet == other.sheet
        && objectRows(pools, unit) == objectRows(other.pools, unit);
}

DesignState EditHistory::kept(const DesignState &state)
{
    DesignState copy = state;
    copy.pools.detach();
    return copy;
}

void EditHistory::start(const DesignState &state)
{
    m_steps = {kept(state)};
    m_current = 0;
    m_openGesture.clear();
    m_saved = m_steps.first();
}

bool EditHistory::record(const DesignState &state, const QString &gesture)
{
    if (m_steps.isEmpty()) {
        start(state);
        return false;
    }
    if (state.sameDesign(m_steps[m_current]))
        return false;
    m_steps.resize(m_current + 1);
    const bool continues = !gesture.isEmpty() && gesture == m_openGesture && m_current > 0;
    if (continues && state.sameDesign(m_steps[m_current - 1])) {
        // The gesture undid itself (a character typed and taken back).
        m_steps.removeLast();
        --m_current;
        endGesture();
        return true;
    }
    if (continues) {
        m_steps[m_current] = kept(state);
    } else {
        m_steps.append(kept(state));
        ++m_current;
    }
    if (m_steps.size() > kMaxSteps) {
        m_steps.removeFirst();
        --m_current;
    }
    m_openGesture = gesture;
    return true;
}

const DesignState *EditHistory::undo()
{
    endGesture();
    if (!canUndo())
        return nullptr;
    return &m_steps[--m_current];
}

const DesignState *EditHistory::redo()
{
    endGesture();
    if (!canRedo())
        return nullptr;
    return &m_steps[++m_current];
}

void EditHistory::markSaved(const DesignState &state)
{
    m_saved = kept(state);
    // What follows the save starts a step of its own, so that undo can
    // always come back to the saved state.
    endGesture();
}

} // namespace tavrin
