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

} // namespace tavrin
