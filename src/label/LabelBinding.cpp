/*
 * Checks which required parts of a binding are empty, and lays the values a label record stores
 * over the runtime binding.
 */
#include "label/LabelBinding.h"

namespace tavrin {

QStringList LabelBinding::missingParts() const
{
    QStringList missing;
    if (connection.isEmpty())
        missing << QStringLiteral("connection");
    if (table.isEmpty())
        missing << QStringLiteral("table");
    if (flagColumn.isEmpty())
        missing << QStringLiteral("flag column");
    if (labelNameColumn.isEmpty())
        missing << QStringLiteral("label-name column");
    return missing;
}

LabelBinding LabelBinding::withStoredValues(const LabelRecord &label) const
{
    const auto stored = [&label](const char *column, const QString &value, const QString &fallback) {
        // A stored value wins only when the label has that column and the value is non-empty: a
        // label with an empty Table keeps this binding's table.
        return label.has(column) && !value.isEmpty() ? value : fallback;
    };
    return {stored("Database", label.Database, connection),
            stored("Table", label.Table, table),
            stored("prnFlag", label.prnFlag, flagColumn),
            stored("prnLabelName", label.prnLabelName, labelNameColumn),
            stored("prnExecute", label.prnExecute, executeValue),
            stored("prnCompleted", label.prnCompleted, completedValue)};
}

} // namespace tavrin
