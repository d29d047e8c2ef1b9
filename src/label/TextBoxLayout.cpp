/*
 * Lays out a text object once, at construction, in a QTextLayout placed in the box less an inset,
 * and answers painting, caret, hit-testing and line or word moves from that one layout. Callers
 * use stored positions, and each method turns them into shown positions with shown(), asks the
 * layout, and turns the answer back with stored(). A changed text, box or dpi needs a new object.
 */
#include "label/TextBoxLayout.h"

#include "label/ObjectLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace tavrin {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// A line is as wide as anything a single-line text can hold.
constexpr qreal kUnwrappedWidth = 0x01000000;

// Objects at or past the first index of the MultiLineText pool wrap; all others are laid out as
// one line.
bool isMultiLine(const LabelObjectRecord &r) { return r.oIndex >= Pools::MultiLineText.first; }

// With room 100 and advance 40, right (1) gives 60, centre (2) gives 30, and any other value gives
// 0.
qreal alignedX(int oTextAlign, qreal room, qreal advance)
{
    switch (oTextAlign) {
    case 1: return room - advance;       // right
    case 2: return (room - advance) / 2; // centre
    default: return 0;
    }
}

} // namespace

TextBoxLayout::TextBoxLayout(const LabelElement &element, const QRectF &box, QPaintDevice *device, double dpi)
    : m_stored(element.text)
{
    const LabelObjectRecord &r = element.record;
    const bool multiLine = isMultiLine(r);
    // The inset is given at 96 dpi and scaled, so a bordered box at 300 dpi loses 6.25 units on
    // each side.
    const double inset = (r.oBorder ? 2.0 : 1.0) * dpi / 96.0;
    m_area = box.adjusted(inset, inset, -inset, -inset);

    // Sized for the painting's dpi, which differs from the device's own on a
    // zoomed surface.
    QFont font(objectFont(r), device);
    // For example, 10 pt on a 96 dpi device painted at 192 dpi becomes 20 pt.
    if (device && device->logicalDpiY() > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * dpi / device->logicalDpiY());
    m_layout.setFont(font);
    m_layout.setText(shownText(m_stored, multiLine));
    QTextOption option(Qt::AlignLeft); // lines are placed by the object's alignment below
    option.setWrapMode(multiLine ? QTextOption::WordWrap : QTextOption::NoWrap);
    if (!multiLine)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);

    // Lines follow each other at the font's leading, each on a whole pixel.
    const QFontMetricsF metrics(font, device);
    const qreal leading = metrics.leading();
    m_emptyLineHeight = metrics.height();
    // Starting at minus the leading puts the first line at 0; with leading 1.5 and line height
    // 14.2, the second line goes to ceil(15.7) = 16.
    qreal y = -leading;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        // A single line gets a width nothing reaches, so it never wraps.
        line.setLineWidth(multiLine ? std::max<qreal>(0, m_area.width()) : kUnwrappedWidth);
        y = qCeil(y + leading);
        line.setPosition(QPointF(alignedX(r.oTextAlign, m_area.width(), line.horizontalAdvance()), y));
        y += line.height();
    }
    m_layout.endLayout();
}

QString TextBoxLayout::shownText(const QString &stored, bool multiLine)
{
    QString shown = stored;
    // Each replacement is one character, so only CR LF shrinks, by one; a lone CR is left as it
    // is.
    shown.replace(kLineBreak, multiLine ? QString(QChar::LineSeparator) : QStringLiteral(" "));
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

int TextBoxLayout::shownPosition(const QString &stored, int position)
{
    // Each CR LF before the clamped position removes one step: in "ab\r\ncd" stored 4 gives shown
    // 3, and so does stored 3, which lies between CR and LF.
    position = std::clamp(position, 0, int(stored.size()));
    return position - int(QStringView(stored).left(position).count(kLineBreak));
}

int TextBoxLayout::storedPosition(const QString &stored, int shownPos)
{
    int position = 0;
    // A CR LF counts as two stored characters for one shown step: in "ab\r\ncd" shown 3 gives
    // stored 4, and a position past the end stops at the stored length.
    for (int step = 0; step < shownPos && position < stored.size(); ++step)
        position += QStringView(stored).mid(position).startsWith(kLineBreak) ? 2 : 1;
    return position;
}

void TextBoxLayout::draw(QPainter &painter, const std::optional<Selection> &selection) const
{
    QList<QTextLayout::FormatRange> ranges;
    // An empty or reversed selection draws no highlight.
    if (selection && selection->end > selection->start) {
        QTextLayout::FormatRange range;
        range.start = shown(selection->start);
        range.length = shown(selection->end) - range.start;
        range.format.setBackground(selection->background);
        range.format.setForeground(selection->foreground);
        ranges << range;
    }
    m_layout.draw(&painter, m_area.topLeft(), ranges);
}

QTextLine TextBoxLayout::lineOf(int shownPos) const
{
    QTextLine line = m_layout.lineForTextPosition(shownPos);
    // A position that lies on no line falls back to the last line; the result is invalid only when
    // there are no lines.
    if (!line.isValid() && m_layout.lineCount() > 0)
        line = m_layout.lineAt(m_layout.lineCount() - 1);
    return line;
}

QRectF TextBoxLayout::caretRect(int position) const
{
    const int at = shown(position);
    const QTextLine line = lineOf(at);
    if (!line.isValid())
        return QRectF(m_area.topLeft(), QSizeF(1, m_emptyLineHeight));
    const qreal x = line.cursorToX(at);
    return QRectF(m_area.left() + x, m_area.top() + line.y(), 1, line.height());
}

int TextBoxLayout::positionAt(QPointF point) const
{
    const QPointF p = point - m_area.topLeft();
    if (m_layout.lineCount() == 0)
        return 0;
    QTextLine hit = m_layout.lineAt(0);
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        // Takes the last line whose top is at or above the point, so a point above the text hits
        // the first line and one below it hits the last.
        if (p.y() >= line.y())
            hit = line;
    }
    return stored(hit.xToCursor(p.x()));
}

int TextBoxLayout::lineStart(int position) const
{
    const QTextLine line = lineOf(shown(position));
    return line.isValid() ? stored(line.textStart()) : 0;
}

int TextBoxLayout::lineEnd(int position) const
{
    const QTextLine line = lineOf(shown(position));
    if (!line.isValid())
        return int(m_stored.size());
    // A wrapped line ends before the space or separator that ends it.
    int end = line.textStart() + line.textLength();
    const bool last = line.lineNumber() == m_layout.lineCount() - 1;
    // For example, a wrapped line "hello " starting at 0 with length 6 ends at 5; the last line
    // keeps its full length.
    if (!last && end > line.textStart() && m_layout.text().at(end - 1).isSpace())
        --end;
    return stored(end);
}

std::optional<int> TextBoxLayout::positionOnNextLine(int position, int direction) const
{
    const int at = shown(position);
    const QTextLine line = lineOf(at);
    if (!line.isValid())
        return std::nullopt;
    const int next = line.lineNumber() + direction;
    if (next < 0 || next >= m_layout.lineCount())
        return std::nullopt;
    // Keeps the caret's x and looks it up on the line that lies direction steps away.
    return stored(m_layout.lineAt(next).xToCursor(line.cursorToX(at)));
}

int TextBoxLayout::nextWord(int position) const
{
    return stored(m_layout.nextCursorPosition(shown(position), QTextLayout::SkipWords));
}

int TextBoxLayout::previousWord(int position) const
{
    return stored(m_layout.previousCursorPosition(shown(position), QTextLayout::SkipWords));
}

} // namespace tavrin
