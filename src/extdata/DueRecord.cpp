/*
 * Reads one record's values as the text its bound objects show, and turns records and values into
 * short names fit for one log line. A field is looked up first by its exact column name, then by
 * the case-insensitive index lookup.
 */
#include "extdata/DueRecord.h"

#include <QVariant>

namespace tavrin {

std::optional<QString> DueRecord::boundValue(const QString &dataField) const
{
    // The exact-name pass runs first and stops at the first match, so a column spelled exactly as
    // `dataField` wins over any case variant.
    int index = -1;
    for (int i = 0; i < m_values.count() && index < 0; ++i) {
        if (m_values.fieldName(i) == dataField)
            index = i;
    }
    if (index < 0)
        index = m_values.indexOf(dataField); // case-insensitive
    if (index < 0)
        return std::nullopt;
    const QVariant v = m_values.value(index);
    // A NULL value gives an empty string, which callers can tell apart from nullopt, meaning the
    // record has no such column.
    if (v.isNull())
        return QString();
    // Byte-array values are decoded as UTF-8 before trimming, not converted by QVariant::toString.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray()).trimmed();
    return v.toString().trimmed();
}

QString describeRecord(const QSqlRecord &values, const QStringList &primaryKey, int position)
{
    // With no primary key the position is used as given, so position 7 gives "#7".
    if (primaryKey.isEmpty())
        return QStringLiteral("#%1").arg(position);
    QStringList parts;
    for (const QString &column : primaryKey)
        parts << column + QLatin1Char('=') + logSafe(values.value(column).toString());
    return parts.join(QStringLiteral(", "));
}

QString logSafe(const QString &text, int limit)
{
    QString out = text.left(limit);
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    }
    // "..." is added only when the text was cut: a 45-character text with the default limit of 40
    // gives 40 characters plus "...".
    if (text.size() > limit)
        out += QStringLiteral("...");
    return out;
}

} // namespace tavrin
