#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tavrin {

// A text with fields: literal text in which ${column} stands for the value of
// that column of the record being printed, e.g. "Lot: ${lot} / ${date}".
// A "$" that does not open a field with a name and a closing brace stays as
// it is. Values are put in as they are: a value that itself holds "${x}" is
// not expanded again.
class FieldTemplate {
public:
    // The value of a column of the record; nothing when there is no such column.
    using Lookup = std::function<std::optional<QString>(const QString &column)>;

    explicit FieldTemplate(const QString &text);

    bool hasFields() const;
    // The columns named, each once, in order of appearance.
    QStringList fields() const;

    // The text with every field replaced by its value. With `dropEmptyLines`
    // a line that holds fields, all of them empty (or blank), is left out
    // with its line break; lines without fields always stay. A field whose
    // column the record lacks is an error, never an empty value.
    Result<QString> expand(const Lookup &lookup, bool dropEmptyLines) const;

private:
    struct Piece {
        QString text;  // literal text, or the column name of a field
        bool field = false;
    };
    using Line = QList<Piece>;
    QList<Line> m_lines;
};

} // namespace tavrin
