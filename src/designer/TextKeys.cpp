/*
 * Applies key events to an EditableText while it is typed into. typeKey tries caret moves first,
 * then the clipboard, then edits, and stops at the first that takes the key. isTypingKey checks
 * the same standard keys, the same motion table and the same modifier rule beforehand, so the
 * window's shortcuts do not fire for those keys. Moves by word, line or row need the laid-out
 * lines, which come in as a TextBoxLayout.
 */
#include "designer/TextKeys.h"

#include "label/TextBoxLayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace tavrin {

namespace {

// Keys that move the caret to a place the laid-out lines tell: without and
// with Shift, and where they lead.
struct Motion {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    // Computes where the caret goes from the current caret and the layout. Each entry's
    // captureless lambda converts to this plain function pointer.
    int (*target)(const EditableText &, const TextBoxLayout &);
};

// moveCaretByKey and isTypingKey both search this table in order, and the first entry whose move
// or select key matches wins.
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

// Keys that change the text or the selection. Backspace at the start, or
// Enter in a single-line text, change nothing but are still taken.
bool changeByKey(QKeyEvent *event, EditableText &text)
{
    // Standard keys are checked before raw key codes, so a shortcut such as Select All is never
    // inserted as text.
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
    // Ctrl, Alt or Meta make a key a command rather than text, while Shift alone still types. The
    // key counts as taken only if insert reports that it took the text.
    const bool typing = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return typing && text.insert(event->text());
}

bool moveCaretByKey(QKeyEvent *event, EditableText &text, const TextBoxLayout &layout)
{
    // Character moves are handled outside kMotions. Whether the Select variant matched is passed
    // to the move, so Shift plus the arrow selects.
    if (event->matches(QKeySequence::MoveToPreviousChar) || event->matches(QKeySequence::SelectPreviousChar)) {
        text.moveLeft(event->matches(QKeySequence::SelectPreviousChar));
        return true;
    }
    if (event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar)) {
        text.moveRight(event->matches(QKeySequence::SelectNextChar));
        return true;
    }
    for (const Motion &m : kMotions) {
        // select tells moveTo whether to extend the selection or only move the caret.
        const bool select = event->matches(m.select);
        if (select || event->matches(m.move)) {
            text.moveTo(m.target(text, layout), select);
            return true;
        }
    }
    return false;
}

bool useClipboard(QKeyEvent *event, EditableText &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Copy and Cut share one branch. Without a selection nothing reaches the clipboard, but the
    // key is still taken. Cut removes the selection only after it has been copied.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        if (text.hasSelection())
            clipboard->setText(text.selectedText());
        if (event->matches(QKeySequence::Cut))
            text.removeSelection();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        // Clipboard text goes through insert just as typed text does. The key is taken even when
        // nothing is inserted.
        text.insert(clipboard->text());
        return true;
    }
    return false;
}

} // namespace

bool isTypingKey(QKeyEvent *event)
{
    // These are the standard keys that typeKey handles outside kMotions and the raw key checks.
    // This list has to match moveCaretByKey, useClipboard and changeByKey, or such a key would go
    // to the window's shortcuts instead of the text.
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
    // Backspace, Return and Enter count whatever the modifiers. Any other key counts only without
    // Ctrl, Alt or Meta and with a printable first character, so a key whose text starts with a
    // control character, such as a tab, is left to the window.
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
           (typing && !event->text().isEmpty() && event->text().front().isPrint());
}

bool typeKey(QKeyEvent *event, EditableText &text, const TextBoxLayout &layout)
{
    // Short-circuit order matters: a key taken by a move or by the clipboard never reaches
    // changeByKey, so it is never inserted as text.
    return moveCaretByKey(event, text, layout) || useClipboard(event, text) || changeByKey(event, text);
}

} // namespace tavrin
