/*
 * Converts element pools to stored rows and wraps three label database operations. objectRows
 * walks every pool kind, keeps visible elements, rewrites their positions with storedPosition and
 * sorts the rows by zOrder. saveLabel, objectsLostBySaving and deleteLabelNamed each look the name
 * up with findLabel first and hand a failed lookup's error straight back.
 */
#include "label/LabelSaving.h"

#include "label/StoredPosition.h"

#include <algorithm>

namespace tavrin {

QList<LabelObjectRecord> objectRows(const ElementPools &pools, ScaleMode unit)
{
    QList<LabelObjectRecord> rows;
    for (PoolKind kind : kPoolKinds) {
        const ElementPool &pool = pools.pool(kind);
        for (int i = 0; i < pool.size(); ++i) {
            const LabelElement &e = pool.at(i);
            // The barcode height template is never an object.
            if (!e.visible || (kind == PoolKind::BarCode && i == Pools::BarCodeTemplateIndex))
                continue;
            LabelObjectRecord row = e.record;
            // Null markers from an earlier read are dropped, so the saved row is judged only by
            // the values it now holds.
            row.nullFields.clear();
            // An element with storedCorner passes its x and y to storedPosition; one without
            // passes nothing on both axes.
            const std::optional<QPointF> loaded = e.storedCorner;
            row.oLeft = storedPosition(e.record.oLeft, unit, loaded ? std::optional(loaded->x()) : std::nullopt);
            row.oTop = storedPosition(e.record.oTop, unit, loaded ? std::optional(loaded->y()) : std::nullopt);
            // Only text rows take the element's shown text; every other kind keeps its record's
            // oValue.
            if (kind == PoolKind::Text)
                row.oValue = e.text;
            rows << row;
        }
    }
    // In stacking order, as the label database hands rows back: a label
    // printed from these rows stacks its objects as the surface shows them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LabelObjectRecord &a, const LabelObjectRecord &b) { return a.zOrder < b.zOrder; });
    return rows;
}

Result<SaveOutcome> saveLabel(LabelDatabase &database, const LabelRecord &label, const QList<LabelObjectRecord> &objects,
                              const std::function<bool()> &replace)
{
    const Result<std::optional<LabelRecord>> existing = database.findLabel(label.lName);
    if (!existing)
        return existing.error();
    // replace is asked only when the name already exists; a new name is saved without asking.
    if (existing->has_value() && !replace())
        return SaveOutcome::Declined;
    const Result<int> lid = database.saveLabel(label, objects);
    if (!lid)
        return lid.error();
    return SaveOutcome::Saved;
}

Result<int> objectsLostBySaving(LabelDatabase &database, const QString &name, const QList<LabelObjectRecord> &objects)
{
    // A non-empty list loses nothing by this measure, and the database is not consulted.
    if (!objects.isEmpty())
        return 0;
    const Result<std::optional<LabelRecord>> existing = database.findLabel(name);
    if (!existing)
        return existing.error();
    if (!existing->has_value())
        return 0;
    const Result<QList<LabelObjectRecord>> stored = database.objects((*existing)->LID);
    if (!stored)
        return stored.error();
    // For example, a stored label with 4 objects about to be replaced by an empty list reports 4.
    return int(stored->size());
}

Status deleteLabelNamed(LabelDatabase &database, const QString &name)
{
    const Result<std::optional<LabelRecord>> existing = database.findLabel(name);
    if (!existing)
        return existing.error();
    // Checked first, so a name that names no label gives this error instead of reaching
    // deleteLabel.
    if (!existing->has_value())
        return Error{QStringLiteral("There is no label \"%1\" in the label database.").arg(name)};
    return database.deleteLabel(name);
}

} // namespace tavrin
