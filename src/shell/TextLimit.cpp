/*
 * Cuts a string to a number of code points. It then moves the cut back to the previous grapheme
 * boundary, so combining marks stay with their letter.
 */
#include "shell/TextLimit.h"

#include <QTextBoundaryFinder>

namespace tavrin {

QString leftCharacters(const QString &text, int count)
{
    if (count <= 0)
        return {};
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    if (end >= text.size())
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(end);
    if (!graphemes.isAtBoundary())
        end = std::max<qsizetype>(0, graphemes.toPreviousBoundary());
    return text.left(end);
}

} // namespace tavrin
