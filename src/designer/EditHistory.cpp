#include "designer/EditHistory.h"

#include "label/LabelSaving.h"

namespace tavrin {

bool DesignState::sameDesign(const DesignState &other) const
{
    return labelSize == other.labelSize && unit == other.unit && sheet == other.sheet
        && objectRows(pools, unit) == objectRows(other.pools, unit);
}

// One completed edit: the label's state before and after it. A run of the
// same gesture merges into one command; one that comes back to where it
// began is obsolete and leaves the stack.
class EditHistory::Edit : public QUndoCommand {
public:
    Edit(DesignState &shown, DesignState before, DesignState after, QString gesture, int serial)
        : m_shown(shown), m_before(std::move(before)), m_after(std::move(after)), m_gesture(std::move(gesture)),
          m_serial(serial)
    {
        setText(m_gesture);
    }

    int id() const override { return m_gesture.isEmpty() ? -1 : 1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const Edit *>(other);
        if (next->m_gesture != m_gesture || next->m_serial != m_serial)
            return false;
        m_after = next->m_after;
        setObsolete(m_after.sameDesign(m_before));
        return true;
    }

    void undo() override { m_shown = m_before; }
    void redo() override { m_shown = m_after; }

private:
    DesignState &m_shown;
    DesignState m_before;
    DesignState m_after;
    QString m_gesture;
    int m_serial;
};

EditHistory::EditHistory() : m_stack(std::make_unique<QUndoStack>()) {}

EditHistory::~EditHistory() = default;

DesignState EditHistory::kept(const DesignState &state)
{
    DesignState copy = state;
    copy.pools.detach();
    return copy;
}

void EditHistory::start(const DesignState &state)
{
    m_stack->clear();
    m_stack->setUndoLimit(kMaxSteps - 1);
    m_shown = kept(state);
    m_saved = m_shown;
    endGesture();
}

bool EditHistory::record(const DesignState &state, const QString &gesture)
{
    if (state.sameDesign(m_shown))
        return false;
    const int step = m_stack->index();
    // The state shown is shared with the command before, not copied.
    m_stack->push(new Edit(m_shown, m_shown, kept(state), gesture, m_gestureSerial));
    // A gesture that came back to its start left no step; what follows is new.
    if (m_stack->index() < step)
        endGesture();
    return true;
}

bool EditHistory::canUndo() const { return m_stack->canUndo(); }

bool EditHistory::canRedo() const { return m_stack->canRedo(); }

const DesignState *EditHistory::undo()
{
    endGesture();
    if (!canUndo())
        return nullptr;
    m_stack->undo();
    return &m_shown;
}

const DesignState *EditHistory::redo()
{
    endGesture();
    if (!canRedo())
        return nullptr;
    m_stack->redo();
    return &m_shown;
}

void EditHistory::markSaved(const DesignState &state)
{
    m_saved = kept(state);
    // What follows the save starts a step of its own, so that undo can
    // always come back to the saved state.
    m_stack->setClean();
    endGesture();
}

} // namespace tavrin
