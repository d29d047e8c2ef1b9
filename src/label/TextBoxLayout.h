#pragma once

#include "label/ElementPools.h"

#include <QRectF>
#include <QTextLayout>

class QPaintDevice;
class QPainter;

namespace tavrin {

// A text object's lines as they are painted in its box: the font on the
// device, the inset from the border, word wrap for multi-line texts, each line
// placed by the object's alignment. The painter draws through it, and the
// design surface asks it where the caret and a selection lie and which
// position lies under the pointer, so caret and letters cannot drift apart.
//
// Positions are indexes into the stored text, whose line breaks are CR LF: a
// break is one step on screen (a new line in a multi-line text, a space in a
// single-line one) and positions never fall between its CR and LF.
class TextBoxLayout {
public:
    // box: the element's box in device units; dpi: the device's dots per inch.
    TextBoxLayout(const LabelElement &element, const QRectF &box, QPaintDevice *device, double dpi);
    TextBoxLayout(const TextBoxLayout &) = delete;
    TextBoxLayout &operator=(const TextBoxLayout &) = delete;

    // Draws the text; [selectionStart, selectionEnd) in stored positions is
    // shown in the given colours.
    struct Selection {
        int start = 0;
        int end = 0;
        QColor background;
        QColor foreground;
    };
    void draw(QPainter &painter, const std::optional<Selection> &selection = std::nullopt) const;

    // The caret before stored position `position`: a line's height at its x.
    QRectF caretRect(int position) const;
    // The stored position nearest to a point in device units.
    int positionAt(QPointF point) const;
    // Start and end of the line on screen that holds the position.
    int lineStart(int position) const;
    int lineEnd(int position) const;
    // The position on the line above or below at the same x; nothing on the
    // first or last line.
    std::optional<int> positionAbove(int position) const { return positionOnNextLine(position, -1); }
    std::optional<int> positionBelow(int position) const { return positionOnNextLine(position, +1); }
    // The start of the next or previous word.
    int nextWord(int position) const;
    int previousWord(int position) const;

    // Conversions between stored positions and positions in the text shown.
    static int shownPosition(const QString &stored, int position);
    static int storedPosition(const QString &stored, int shownPosition);
    // The text as it is laid out: CR LF as one line separator (multi-line) or
    // a space (single-line), and any other LF as a line separator.
    static QString shownText(const QString &stored, bool multiLine);

private:
    std::optional<int> positionOnNextLine(int position, int direction) const;
    QTextLine lineOf(int shown) const;
    int shown(int position) const { return shownPosition(m_stored, position); }
    int stored(int shownPos) const { return storedPosition(m_stored, shownPos); }

    QString m_stored;
    QRectF m_area; // the box less its inset
    QTextLayout m_layout;
    qreal m_emptyLineHeight = 0;
};

} // namespace tavrin
