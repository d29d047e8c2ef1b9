// A text object's text while it is typed into: caret, selection and the
// edits at the caret, without a window.

#include "designer/EditableText.h"

#include <QtTest>

using namespace tavrin;

namespace {

// "ab|c" is the text "abc" with the caret after "b"; "a^bc|" has the anchor
// after "a" and the caret at the end, "bc" being selected.
EditableText fromMarked(QString marked, bool multiLine)
{
    // The marks are found in the marked string, so each index counts the other mark when that mark
    // comes first; for "a^bc|" caretMark is 4 and anchorMark is 1, which gives caret 3 and anchor
    // 1 once both marks are removed.
    const int caretMark = int(marked.indexOf(QLatin1Char('|')));
    const int anchorMark = int(marked.indexOf(QLatin1Char('^')));
    const int caret = anchorMark >= 0 && anchorMark < caretMark ? caretMark - 1 : caretMark;
    // With no '^' the anchor sits on the caret, so there is no selection; for "a|bc^" the anchor
    // mark at 4 follows the caret mark at 1 and becomes 3.
    const int anchor = anchorMark < 0 ? caret : anchorMark > caretMark ? anchorMark - 1 : anchorMark;
    marked.remove(QLatin1Char('|')).remove(QLatin1Char('^'));
    return EditableText(marked, caret, anchor, multiLine);
}

// Builds the inverse of fromMarked, so an expected result can be written in the same notation as
// the starting text.
QString marked(const EditableText &t)
{
    QString out = t.text();
    // A '^' after the caret goes in first, so inserting '|' at the lower index does not shift it;
    // for caret 1 and anchor 3 in "abc" this gives "ab c" with '^' at 3, then "a|bc^".
    if (t.hasSelection() && t.anchor() > t.caret())
        out.insert(t.anchor(), QLatin1Char('^'));
    out.insert(t.caret(), QLatin1Char('|'));
    // A '^' before the caret goes in last, at an index the earlier insert left unchanged.
    if (t.hasSelection() && t.anchor() < t.caret())
        out.insert(t.anchor(), QLatin1Char('^'));
    return out;
}

// Runs one named edit, giving whether the text changed; "type:<text>"
// inserts the text, "none" does nothing.
bool run(EditableText &t, const QString &action)
{
    // mid(5) drops the five characters of "type:", so the rest may be empty or hold control
    // characters and line breaks.
    if (action.startsWith(QLatin1String("type:")))
        return t.insert(action.mid(5));
    if (action == QLatin1String("backspace"))
        return t.backspace();
    if (action == QLatin1String("delete"))
        return t.deleteForward();
    if (action == QLatin1String("enter"))
        return t.newLine();
    // Moves and selectAll fall through to false, as does any unknown name such as "none", so these
    // rows expect no text change.
    if (action == QLatin1String("all"))
        t.selectAll();
    else if (action == QLatin1String("left") || action == QLatin1String("shift+left"))
        t.moveLeft(action.startsWith(QLatin1String("shift")));
    else if (action == QLatin1String("right") || action == QLatin1String("shift+right"))
        t.moveRight(action.startsWith(QLatin1String("shift")));
    return false;
}

} // namespace

class EditableTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void edits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("changed");
        // Multi-line text keeps each line break as CR LF, so the expected strings use this pair.
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("letter at the end") << "ab|" << false << "type:c" << "abc|" << true;
        QTest::newRow("letter in the middle") << "ab|cd" << false << "type:X" << "abX|cd" << true;
        QTest::newRow("typing replaces the selection") << "a^bc|d" << false << "type:X" << "aX|d" << true;
        QTest::newRow("non-latin letter") << "a|" << false << "type:ž" << "až|" << true;
        // Control characters and tab are refused, leaving the text unchanged and the result false.
        QTest::newRow("control character") << "a|" << false << "type:\x01" << "a|" << false;
        QTest::newRow("tab") << "a|" << false << "type:\t" << "a|" << false;
        // In single-line text each pasted break, "\n" or "\r\n" alike, becomes one space:
        // "x\ny\r\nz" gives "x y z".
        QTest::newRow("pasted lines, single-line") << "a|" << false << "type:x\ny\r\nz" << "ax y z|" << true;
        QTest::newRow("pasted lines, multi-line") << "a|" << true << "type:x\ny\rz" << "ax" + crlf + "y" + crlf + "z|" << true;
        QTest::newRow("backspace in the middle") << "ab|c" << false << "backspace" << "a|c" << true;
        QTest::newRow("backspace at the start") << "|ab" << false << "backspace" << "|ab" << false;
        QTest::newRow("backspace on empty") << "|" << false << "backspace" << "|" << false;
        QTest::newRow("backspace takes a whole line break") << "a" + crlf + "|b" << true << "backspace" << "a|b" << true;
        QTest::newRow("backspace takes the selection") << "^ab|c" << false << "backspace" << "|c" << true;
        QTest::newRow("delete at the caret") << "a|bc" << false << "delete" << "a|c" << true;
        QTest::newRow("delete at the end") << "ab|" << false << "delete" << "ab|" << false;
        QTest::newRow("delete takes a whole line break") << "a|" + crlf + "b" << true << "delete" << "a|b" << true;
        QTest::newRow("delete takes the selection") << "a|bc^" << false << "delete" << "a|" << true;
        QTest::newRow("enter in multi-line") << "a|b" << true << "enter" << "a" + crlf + "|b" << true;
        QTest::newRow("enter in single-line") << "a|b" << false << "enter" << "a|b" << false;
        QTest::newRow("left over a line break") << "a" + crlf + "|b" << true << "left" << "a|" + crlf + "b" << false;
        QTest::newRow("right over a line break") << "a|" + crlf + "b" << true << "right" << "a" + crlf + "|b" << false;
        QTest::newRow("left at the start") << "|ab" << false << "left" << "|ab" << false;
        QTest::newRow("right at the end") << "ab|" << false << "right" << "ab|" << false;
        QTest::newRow("shift+left selects") << "ab|" << false << "shift+left" << "a|b^" << false;
        QTest::newRow("shift+right grows the selection") << "^a|bc" << false << "shift+right" << "^ab|c" << false;
        QTest::newRow("left ends a selection at its start") << "a^bc|" << false << "left" << "a|bc" << false;
        QTest::newRow("right ends a selection at its end") << "a|bc^" << false << "right" << "abc|" << false;
        QTest::newRow("select all") << "a|b" << false << "all" << "^ab|" << false;
        // A caret placed between CR and LF is moved back before the CR, with no action run.
        QTest::newRow("caret off the middle of a line break") << "a\r|\nb" << true << "none" << "a|" + crlf + "b" << false;
    }
    void edits()
    {
        QFETCH(QString, before);
        QFETCH(bool, multiLine);
        QFETCH(QString, action);
        QFETCH(QString, after);
        QFETCH(bool, changed);
        EditableText text = fromMarked(before, multiLine);
        const QString original = text.text();
        QCOMPARE(run(text, action), changed);
        QCOMPARE(marked(text), after);
        // Checks the returned flag against a real text change, so an edit cannot report a change
        // it did not make or miss one it made.
        QCOMPARE(text.text() != original, changed);
    }

    void positionsNeverSplitALineBreak()
    {
        // Caret 2 falls inside the CR LF pair and is moved back to 1, and anchor 9 is past the
        // four-character text, so it is clamped to 4.
        const EditableText inside(QStringLiteral("a\r\nb"), 2, 9, true);
        QCOMPARE(inside.caret(), 1);
        QCOMPARE(inside.anchor(), 4); // beyond the end: the end
        EditableText t(QStringLiteral("a\r\nb"), 0, 0, true);
        // moveTo keeps the same rule as the constructor.
        t.moveTo(2, false);
        QCOMPARE(t.caret(), 1);
    }

    void selectedTextHasPlainLineBreaks()
    {
        // Indices of "one\r\ntwo\r\nthree": 'e' is 2 and the 't' of "three" is 10, so selecting
        // from 2 to 11 covers "e\r\ntwo\r\nt".
        EditableText t(QStringLiteral("one\r\ntwo\r\nthree"), 2, 2, true);
        t.moveTo(11, true);
        // Each CR LF inside the selection comes back as a single "\n".
        QCOMPARE(t.selectedText(), QStringLiteral("e\ntwo\nt"));
        QVERIFY(t.removeSelection());
        // Removing indices 2 to 11 joins "on" with "hree", and the caret lands at the start of the
        // removed range.
        QCOMPARE(t.text(), QStringLiteral("onhree"));
        QCOMPARE(t.caret(), 2);
        // Once the selection is gone there is nothing to remove, so the call returns false.
        QVERIFY(!t.removeSelection());
    }
};

// Runs with a core application only, since nothing here needs a window.
QTEST_GUILESS_MAIN(EditableTextTest)
#include "tst_editabletext.moc"
