/*
 * Keeps a text, its caret and its anchor consistent while it is edited. Every caret move goes
 * through clamped, so positions stay within the text and never between the CR and LF of a break.
 * Each editing call acts on the selection first, then on the caret. backspace and deleteForward
 * use moveLeft or moveRight with select set to make one step into a selection, then delete it with
 * removeSelection, so a line break goes in one piece.
 */
#include "designer/EditableText.h"

#include <QRegularExpression>
#include <algorithm>

namespace tavrin {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

EditableText::EditableText(QString text, int caret, int anchor, bool multiLine)
    : m_text(std::move(text)), m_multiLine(multiLine)
{
    m_caret = clamped(caret);
    m_anchor = clamped(anchor);
}

bool EditableText::isBreakAt(int position) const { return QStringView(m_text).mid(position).startsWith(kLineBreak); }

// Inside the text, and never between the CR and the LF of a line break.
int EditableText::clamped(int position) const
{
    position = std::clamp(position, 0, int(m_text.size()));
    // In "a\r\nb", position 2 lies between CR and LF, because a break starts at 1, so it becomes
    // 1, before the CR.
    if (position > 0 && isBreakAt(position - 1))
        --position;
    return position;
}

QString EditableText::selectedText() const
{
    QString selected = m_text.mid(selectionStart(), selectionEnd() - selectionStart());
    selected.replace(kLineBreak, QStringLiteral("\n"));
    return selected;
}

void EditableText::moveTo(int position, bool select)
{
    m_caret = clamped(position);
    if (!select)
        m_anchor = m_caret;
}

void EditableText::moveLeft(bool select)
{
    // Without Shift a selection collapses to its start.
    if (hasSelection() && !select)
        return moveTo(selectionStart(), false);
    // With the caret just after a break, the step back is two and skips the whole CR LF: in
    // "a\r\nb" caret 3 goes to 1.
    const int step = m_caret >= 2 && isBreakAt(m_caret - 2) ? 2 : 1;
    moveTo(m_caret - step, select);
}

void EditableText::moveRight(bool select)
{
    if (hasSelection() && !select)
        return moveTo(selectionEnd(), false);
    moveTo(m_caret + (isBreakAt(m_caret) ? 2 : 1), select);
}

void EditableText::selectAll()
{
    m_anchor = 0;
    m_caret = int(m_text.size());
}

bool EditableText::removeSelection()
{
    if (!hasSelection())
        return false;
    const int start = selectionStart();
    m_text.remove(start, selectionEnd() - start);
    m_caret = m_anchor = start;
    return true;
}

bool EditableText::insert(const QString &typed)
{
    static const QRegularExpression anyBreak(QStringLiteral("\r\n|\r|\n"));
    QString clean = typed;
    clean.replace(anyBreak, m_multiLine ? kLineBreak : QStringLiteral(" "));
    // This runs after the breaks are replaced, so the CR and LF put in there stay, while other
    // control characters such as tabs are dropped.
    clean.removeIf([](QChar c) { return !c.isPrint() && c != u'\r' && c != u'\n'; });
    if (clean.isEmpty())
        return false;
    // Removing the selection puts the caret at its start, where the typed text then goes.
    removeSelection();
    m_text.insert(m_caret, clean);
    moveTo(m_caret + int(clean.size()), false);
    return true;
}

bool EditableText::newLine() { return m_multiLine && insert(kLineBreak); }

bool EditableText::backspace()
{
    if (removeSelection())
        return true;
    if (m_caret == 0)
        return false;
    moveLeft(true);
    return removeSelection();
}

bool EditableText::deleteForward()
{
    if (removeSelection())
        return true;
    if (m_caret == m_text.size())
        return false;
    moveRight(true);
    return removeSelection();
}

} // namespace tavrin
