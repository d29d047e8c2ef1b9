#pragma once

#include "designer/EditableText.h"
#include "label/ElementPools.h"
#include "label/TextTurn.h"

#include <QWidget>

namespace tavrin {

class FrmLayout;
class TextBoxLayout;

// One object of the label on the design surface: a child widget named after
// its element ("Text1(5)", "BarCode(0)") that paints the element with the same
// routine the printer uses. It reports mouse-downs and double-clicks to the
// surface, and a press-drag-release moves the object. A text object takes the
// keyboard focus and is edited as a text box is: caret, selection with the
// mouse and Shift, clipboard; its edits are asked of the surface, which has
// the property panel carry them out.
class ElementView : public QWidget {
    Q_OBJECT
public:
    ElementView(FrmLayout *surface, ElementRef ref);

    ElementRef ref() const { return m_ref; }
    // Takes the element's geometry and repaints it.
    void refresh();

    // While the text is typed into: the caret and the other end of the
    // selection, in positions of the stored text.
    int caret() const { return editable().caret(); }
    int anchor() const { return editable().anchor(); }

    static QString objectNameFor(ElementRef ref);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool isText() const { return m_ref.kind == PoolKind::Text; }
    bool isMultiLine() const { return m_ref.index >= Pools::MultiLineText.first; }
    bool isEditing() const { return isText() && hasFocus(); }
    LabelElement &element() const;
    TextTurn textTurn() const;
    QPointF origin() const;

    EditableText editable() const;
    // Keeps the caret and anchor, and asks for a changed text.
    void take(const EditableText &edited);
    bool editByKey(QKeyEvent *event);
    bool moveCaretByKey(QKeyEvent *event, EditableText &text, const TextBoxLayout &layout) const;
    bool useClipboard(QKeyEvent *event, EditableText &text) const;
    void placeCaret(QPointF point, bool select);

    FrmLayout *m_surface;
    ElementRef m_ref;
    int m_caret = 0;
    int m_anchor = 0;
    bool m_selectingText = false;
    bool m_focusedByPress = false;
};

} // namespace tavrin
