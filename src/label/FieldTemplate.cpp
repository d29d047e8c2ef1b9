/*
 * Splits a template into lines of literal pieces and field pieces once, at construction, so that
 * fields() and expand() only walk those pieces. Each line is kept on its own, so that expand can
 * leave out a line whose fields were all blank.
 */
#include "label/FieldTemplate.h"

namespace tavrin {

namespace {
const QString kOpen = QStringLiteral("${");
} // namespace

FieldTemplate::FieldTemplate(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        Line pieces;
        QString literal;
        qsizetype at = 0;
        while (at < line.size()) {
            const qsizetype open = line.indexOf(kOpen, at);
            const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('}'), open + kOpen.size());
            const QString name = close < 0 ? QString() : line.mid(open + kOpen.size(), close - open - kOpen.size()).trimmed();
            // A name that is empty or holds another "${" is no field. For "${a ${b}", "$" is kept,
            // the search resumes at "{", and the result is the literal "${a " followed by the
            // field b.
            if (name.isEmpty() || name.contains(kOpen)) {
                // Not a field: keep the "$" and look again just after it.
                const qsizetype end = open < 0 ? line.size() : open + 1;
                literal += line.mid(at, end - at);
                at = end;
                continue;
            }
            literal += line.mid(at, open - at);
            if (!literal.isEmpty())
                pieces << Piece{literal, false};
            literal.clear();
            pieces << Piece{name, true};
            at = close + 1;
        }
        if (!literal.isEmpty())
            pieces << Piece{literal, false};
        m_lines << pieces;
    }
}

bool FieldTemplate::hasFields() const { return !fields().isEmpty(); }

QStringList FieldTemplate::fields() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        for (const Piece &piece : line) {
            if (piece.field && !names.contains(piece.text))
                names << piece.text;
        }
    }
    return names;
}

Result<QString> FieldTemplate::expand(const Lookup &lookup, bool dropEmptyLines) const
{
    QStringList lines;
    for (const Line &line : m_lines) {
        QString text;
        bool hasField = false;
        bool allEmpty = true;
        for (const Piece &piece : line) {
            if (!piece.field) {
                text += piece.text;
                continue;
            }
            // A missing lookup counts as every column missing, so any field is then an error.
            const std::optional<QString> value = lookup ? lookup(piece.text) : std::nullopt;
            if (!value)
                return Error{QStringLiteral("the field ${%1} names no column of the record").arg(piece.text)};
            hasField = true;
            allEmpty = allEmpty && value->trimmed().isEmpty();
            text += *value;
        }
        // A line without fields stays even when it is empty, so blank lines of the template
        // survive.
        if (!(dropEmptyLines && hasField && allEmpty))
            lines << text;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tavrin
