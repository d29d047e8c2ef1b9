#pragma once

#include "designer/EditableText.h"

class QKeyEvent;

namespace tavrin {

class TextBoxLayout;

// The keys of a text object being typed into on the design surface: caret
// moves by character, word, line and text, selection with Shift, the
// clipboard, typing, Backspace, Delete and Enter.

// Whether the key belongs to the text while it is typed into, rather than
// to the window's shortcuts.
bool isTypingKey(QKeyEvent *event);

// Applies the key to the text, whose lines are laid out as `layout` shows
// them. False for a key that is not the text's (the text is unchanged).
bool typeKey(QKeyEvent *event, EditableText &text, const TextBoxLayout &layout);

} // namespace tavrin
