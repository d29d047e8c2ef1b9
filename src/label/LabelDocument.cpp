/*
 * Loads a stored label with its objects through LabelDatabase: findLabel for the record, then
 * objects() with its LID. It also derives, from the loaded data, the print binding, the list of
 * fields the objects read, and whether the size can be printed.
 */
#include "label/LabelDocument.h"

#include "label/ElementPools.h"
#include "label/FieldTemplate.h"
#include "label/LabelDatabase.h"

#include <cmath>

namespace tavrin {

Result<std::optional<LabelDocument>> LabelDocument::load(LabelDatabase &database, const QString &name)
{
    const Result<std::optional<LabelRecord>> found = database.findLabel(name);
    if (!found.ok())
        return found.error();
    // No label of that name is an empty optional, not an error.
    if (!found->has_value())
        return std::optional<LabelDocument>();
    LabelDocument document;
    document.label = **found;
    const Result<QList<LabelObjectRecord>> rows = database.objects(document.label.LID);
    if (!rows.ok())
        return rows.error();
    document.objects = *rows;
    return std::optional<LabelDocument>(std::move(document));
}

LabelBinding LabelDocument::binding() const
{
    return {label.Database, label.Table, label.prnFlag, label.prnLabelName, label.prnExecute, label.prnCompleted};
}

QStringList LabelDocument::boundFields() const
{
    QStringList fields;
    for (const LabelObjectRecord &object : objects) {
        // An object's own oDataField comes first. Otherwise only text objects contribute the
        // fields named in their template; every other kind contributes none.
        const QStringList named = !object.oDataField.isEmpty() ? QStringList{object.oDataField}
            : object.oName == Pools::TextName                  ? FieldTemplate(object.oValue).fields()
                                                              : QStringList();
        // Duplicates are dropped and first appearance kept, so a bound "Sku" followed by a text
        // naming Name and Sku gives Sku, Name.
        for (const QString &field : named) {
            if (!fields.contains(field))
                fields << field;
        }
    }
    return fields;
}

Status LabelDocument::checkPrintable() const
{
    // Inch sizes are converted to millimetres, so a 200-inch side (5080 mm) fails the 5000 mm
    // limit.
    const double toMm = unit() == ScaleMode::Inches ? 25.4 : 1.0;
    for (const double side : {label.lWidth, label.lHeight}) {
        if (!std::isfinite(side) || side <= 0 || side * toMm > kMaxLabelSide)
            return Error{QStringLiteral("The label \"%1\" cannot be printed: its size %2 x %3 is not a size from above 0 to %4 mm.")
                             .arg(label.lName)
                             .arg(label.lWidth)
                             .arg(label.lHeight)
                             .arg(kMaxLabelSide)};
    }
    return {};
}

} // namespace tavrin
