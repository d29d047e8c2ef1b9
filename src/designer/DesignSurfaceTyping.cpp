// The design surface's text typed into: the caret and the selection of
// letters, the keys, and leaving the text.

#include "designer/DesignSurface.h"

#include "designer/ObjectEditing.h"
#include "designer/TextKeys.h"
#include "label/ElementPainter.h"
#include "label/TextBoxLayout.h"

#include <QFocusEvent>

namespace tavrin {

void DesignSurface::beginTyping(ElementRef ref)
{
    if (ref.kind != PoolKind::Text || !m_pools.element(ref).visible) {
        endTyping();
        return;
    }
    if (m_typing && m_typing->ref == ref)
        return;
    endTyping();
    const int end = int(m_pools.element(ref).text.size());
    m_typing = TypedText{ref, end, end};
    update();
}

void DesignSurface::endTyping()
{
    if (!m_typing)
        return;
    leaveTypedText();
    m_typing.reset();
    m_selectingText = false;
    update();
}

bool DesignSurface::isTypingInto(ElementRef ref) const { return isTyping() && m_typing->ref == ref; }

EditableText DesignSurface::typedText() const
{
    return EditableText(m_pools.element(m_typing->ref).text, m_typing->caret, m_typing->anchor,
                        m_typing->ref.index >= Pools::MultiLineText.first);
}

// The text's turn within its box, in surface pixels.
TextTurn DesignSurface::typedTurn() const
{
    const LabelObjectRecord &r = m_pools.element(m_typing->ref).record;
    return TextTurn::of(ElementPainter::deviceRect(r, unit(), m_geometry.dpi(), m_geometry.labelCornerPixels()), r.oRotation);
}

// Keeps the caret and anchor, and asks for a changed text.
void DesignSurface::takeTyped(const EditableText &edited)
{
    m_typing->caret = edited.caret();
    m_typing->anchor = edited.anchor();
    if (edited.text() != m_pools.element(m_typing->ref).text)
        Q_EMIT textChangeRequested(m_typing->ref, edited.text());
    update();
}

void DesignSurface::placeCaret(QPointF pixel, bool select)
{
    if (!m_typing)
        return;
    EditableText text = typedText();
    const TextTurn turn = typedTurn();
    const TextBoxLayout layout(m_pools.element(m_typing->ref), turn.upright, this, m_geometry.dpi());
    text.moveTo(layout.positionAt(turn.toDevice.inverted().map(pixel)), select);
    takeTyped(text);
}

bool DesignSurface::typeKey(QKeyEvent *event)
{
    EditableText text = typedText();
    const TextBoxLayout layout(m_pools.element(m_typing->ref), typedTurn().upright, this, m_geometry.dpi());
    if (!tavrin::typeKey(event, text, layout))
        return false;
    takeTyped(text);
    return true;
}

// An emptied text shows the placeholder again; what is typed after the text
// was left is an edit of its own.
void DesignSurface::leaveTypedText()
{
    const LabelElement &e = m_pools.element(m_typing->ref);
    if (!e.visible)
        return;
    if (const QString left = textAfterLeaving(e.text); left != e.text)
        Q_EMIT textChangeRequested(m_typing->ref, left);
    Q_EMIT editGestureEnded();
}

void DesignSurface::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_selectingText = false;
    // The text stays the one typed into when the keyboard comes back; it is
    // left meanwhile, as when another object was chosen.
    if (m_typing)
        leaveTypedText();
    update();
}

} // namespace tavrin
