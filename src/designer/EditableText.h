#pragma once

#include <QString>

namespace tavrin {

// A text object's text while it is typed into: the text as stored (line
// breaks are CR LF), the caret and the anchor, the other end of the
// selection. A line break is one step for the caret and is removed whole.
// Typing, Backspace and Delete replace the selection when there is one.
class EditableText {
public:
    EditableText(QString text, int caret, int anchor, bool multiLine);

    const QString &text() const { return m_text; }
    int caret() const { return m_caret; }
    int anchor() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    int selectionStart() const { return std::min(m_caret, m_anchor); }
    int selectionEnd() const { return std::max(m_caret, m_anchor); }
    // The selection as clipboard text, line breaks as LF.
    QString selectedText() const;

    // The caret goes to a position (snapped off the middle of a line break);
    // with `select` the anchor stays, otherwise it follows.
    void moveTo(int position, bool select);
    void moveLeft(bool select);
    void moveRight(bool select);
    void moveToStart(bool select) { moveTo(0, select); }
    void moveToEnd(bool select) { moveTo(int(m_text.size()), select); }
    void selectAll();

    // Each gives whether the text changed. Inserted text may hold line breaks
    // in any form: a multi-line text stores them as CR LF, a single-line text
    // as spaces. Characters that cannot be shown are left out.
    bool insert(const QString &typed);
    bool newLine();
    bool backspace();
    bool deleteForward();
    bool removeSelection();

private:
    bool isBreakAt(int position) const;
    int clamped(int position) const;

    QString m_text;
    int m_caret = 0;
    int m_anchor = 0;
    bool m_multiLine = false;
};

} // namespace tavrin
