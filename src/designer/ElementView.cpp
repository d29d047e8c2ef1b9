#include "designer/ElementView.h"

#include "barcode/PixelScale.h"
#include "designer/FrmLayout.h"
#include "designer/ObjectEditing.h"
#include "label/ElementPainter.h"
#include "label/TextBoxLayout.h"
#include "label/TextTurn.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace tavrin {

namespace {

// Keys that move the caret to a place the laid-out lines tell: without and
// with Shift, and where they lead.
struct Motion {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    int (*target)(const EditableText &, const TextBoxLayout &);
};

const Motion kMotions[] = {
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
     [](const EditableText &t, const TextBoxLayout &l) { return l.previousWord(t.caret()); }},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord,
     [](const EditableText &t, const TextBoxLayout &l) { return l.nextWord(t.caret()); }},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine,
     [](const EditableText &t, const TextBoxLayout &l) { return l.lineStart(t.caret()); }},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine,
     [](const EditableText &t, const TextBoxLayout &l) { return l.lineEnd(t.caret()); }},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
     [](const EditableText &, const TextBoxLayout &) { return 0; }},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
     [](const EditableText &t, const TextBoxLayout &) { return int(t.text().size()); }},
    // Up on the first line goes to the start, Down on the last to the end.
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
     [](const EditableText &t, const TextBoxLayout &l) { return l.positionAbove(t.caret()).value_or(0); }},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine,
     [](const EditableText &t, const TextBoxLayout &l) { return l.positionBelow(t.caret()).value_or(int(t.text().size())); }},
};

// Keys a text being typed into keeps from the window's shortcuts.
bool isEditingKey(QKeyEvent *event)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Copy,     QKeySequence::Cut,  QKeySequence::Paste,
        QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextChar, QKeySequence::SelectPreviousChar, QKeySequence::SelectNextChar};
    for (const QKeySequence::StandardKey key : keys) {
        if (event->matches(key))
            return true;
    }
    for (const Motion &m : kMotions) {
        if (event->matches(m.move) || event->matches(m.select))
            return true;
    }
    const bool typing = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
           (typing && !event->text().isEmpty() && event->text().front().isPrint());
}

// Keys that change the text or the selection. Backspace at the start, or
// Enter in a single-line text, change nothing but are still taken.
bool changeByKey(QKeyEvent *event, EditableText &text)
{
    if (event->matches(QKeySequence::SelectAll)) {
        text.selectAll();
        return true;
    }
    if (event->matches(QKeySequence::Delete)) {
        text.deleteForward();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace: text.backspace(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: text.newLine(); return true;
    default: break;
    }
    const bool typing = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return typing && text.insert(event->text());
}

} // namespace

ElementView::ElementView(FrmLayout *surface, ElementRef ref) : QWidget(surface), m_surface(surface), m_ref(ref)
{
    setObjectName(objectNameFor(ref));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Pointer movements reach the surface's follow mode also over an object.
    setMouseTracking(true);
    if (isText())
        setFocusPolicy(Qt::ClickFocus);
}

// The label's corner in the widget's own pixels.
QPointF ElementView::origin() const { return m_surface->surfaceGeometry().labelCornerPixels() - QPointF(pos()); }

QString ElementView::objectNameFor(ElementRef ref) { return QStringLiteral("%1(%2)").arg(Pools::name(ref.kind)).arg(ref.index); }

LabelElement &ElementView::element() const { return m_surface->pools().element(m_ref); }

// The text's turn within the element's box, in the widget's own pixels.
TextTurn ElementView::textTurn() const
{
    const LabelObjectRecord &r = element().record;
    return TextTurn::of(ElementPainter::deviceRect(r, m_surface->unit(), m_surface->surfaceGeometry().dpi(), origin()),
                        r.oRotation);
}

void ElementView::refresh()
{
    const LabelElement &e = element();
    const double dpi = m_surface->surfaceGeometry().dpi();
    // A widget cannot be larger than a window system allows; nonsense sizes
    // from a damaged row must not overflow the geometry.
    const QRectF limit(-kMaxBoxPixels, -kMaxBoxPixels, 2.0 * kMaxBoxPixels, 2.0 * kMaxBoxPixels);
    const QPointF corner = m_surface->surfaceGeometry().labelCornerPixels();
    const QRect box = ElementPainter::deviceRect(e.record, m_surface->unit(), dpi, corner).intersected(limit).toAlignedRect();
    setGeometry(box.x(), box.y(), std::clamp(box.width(), 1, kMaxBoxPixels), std::clamp(box.height(), 1, kMaxBoxPixels));
    setVisible(e.visible);
    update();
}

void ElementView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ElementPainter painter(p, m_surface->unit(), m_surface->surfaceGeometry().dpi(), origin());
    if (!isEditing()) {
        painter.paint(element());
        return;
    }
    const EditableText text = editable();
    painter.paint(element(), ElementPainter::TextMarks{text.caret(), text.anchor(), palette().color(QPalette::Highlight),
                                                       palette().color(QPalette::HighlightedText)});
    // The text being typed into: a dotted frame, never printed.
    p.setPen(QPen(palette().color(QPalette::Highlight), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- mouse

void ElementView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // the bare surface must not see it
    // A text that had the keyboard before this press is being typed into.
    const bool focusedByThisPress = std::exchange(m_focusedByPress, false);
    const bool wasEditing = isEditing() && !focusedByThisPress;
    m_surface->pressObject(m_ref, event->modifiers());
    // Ctrl+click only adds the object to the selection or takes it out.
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier))
        return;
    if (isEditing())
        placeCaret(event->position(), wasEditing && (event->modifiers() & Qt::ShiftModifier));
    // In a text already typed into a drag selects letters; otherwise it
    // moves the object.
    if (wasEditing) {
        m_selectingText = true;
        return;
    }
    // The press grabs the pointer: the moves of a fast drag come here even
    // when the pointer has left the object.
    m_surface->beginObjectDrag(m_ref, event->globalPosition());
}

void ElementView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selectingText && (event->buttons() & Qt::LeftButton)) {
        placeCaret(event->position(), true);
        return;
    }
    if (m_surface->isDraggingObject()) {
        m_surface->dragObjectTo(event->globalPosition());
        return;
    }
    // A following object that the pointer caught up with keeps following.
    if (m_surface->Selektovan2Move)
        m_surface->pointerMovedTo(mapTo(m_surface, event->position()));
}

void ElementView::mouseReleaseEvent(QMouseEvent *)
{
    m_selectingText = false;
    m_surface->endObjectDrag();
}

void ElementView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT m_surface->objectDoubleClicked(m_ref);
}

// ---------------------------------------------------------------- text

EditableText ElementView::editable() const { return EditableText(element().text, m_caret, m_anchor, isMultiLine()); }

void ElementView::take(const EditableText &edited)
{
    m_caret = edited.caret();
    m_anchor = edited.anchor();
    if (edited.text() != element().text)
        Q_EMIT m_surface->textChangeRequested(m_ref, edited.text());
    update();
}

void ElementView::placeCaret(QPointF point, bool select)
{
    EditableText text = editable();
    const TextTurn turn = textTurn();
    const TextBoxLayout layout(element(), turn.upright, this, m_surface->surfaceGeometry().dpi());
    text.moveTo(layout.positionAt(turn.toDevice.inverted().map(point)), select);
    take(text);
}

bool ElementView::event(QEvent *event)
{
    // Keys that edit the text are not the window's shortcuts meanwhile.
    if (event->type() == QEvent::ShortcutOverride && isEditing() && isEditingKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ElementView::keyPressEvent(QKeyEvent *event)
{
    if (!isText()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT m_surface->escapePressed();
        return;
    }
    if (!editByKey(event))
        QWidget::keyPressEvent(event);
}

bool ElementView::editByKey(QKeyEvent *event)
{
    EditableText text = editable();
    const TextBoxLayout layout(element(), textTurn().upright, this, m_surface->surfaceGeometry().dpi());
    if (!moveCaretByKey(event, text, layout) && !useClipboard(event, text) && !changeByKey(event, text))
        return false;
    take(text);
    return true;
}

bool ElementView::moveCaretByKey(QKeyEvent *event, EditableText &text, const TextBoxLayout &layout) const
{
    if (event->matches(QKeySequence::MoveToPreviousChar) || event->matches(QKeySequence::SelectPreviousChar)) {
        text.moveLeft(event->matches(QKeySequence::SelectPreviousChar));
        return true;
    }
    if (event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar)) {
        text.moveRight(event->matches(QKeySequence::SelectNextChar));
        return true;
    }
    for (const Motion &m : kMotions) {
        const bool select = event->matches(m.select);
        if (select || event->matches(m.move)) {
            text.moveTo(m.target(text, layout), select);
            return true;
        }
    }
    return false;
}

bool ElementView::useClipboard(QKeyEvent *event, EditableText &text) const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        if (text.hasSelection())
            clipboard->setText(text.selectedText());
        if (event->matches(QKeySequence::Cut))
            text.removeSelection();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        text.insert(clipboard->text());
        return true;
    }
    return false;
}

void ElementView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Qt gives the focus to a clicked widget just before the press reaches it.
    m_focusedByPress = event->reason() == Qt::MouseFocusReason;
    update();
}

void ElementView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_selectingText = false;
    if (isText()) {
        if (const QString left = textAfterLeaving(element().text); left != element().text)
            Q_EMIT m_surface->textChangeRequested(m_ref, left);
        // What is typed after the text was left is an edit of its own.
        Q_EMIT m_surface->editGestureEnded();
    }
    update();
}

} // namespace tavrin
