#pragma once

#include "core/Result.h"
#include "label/ElementPools.h"
#include "label/LabelDatabase.h"

#include <functional>

namespace tavrin {

// The object rows of a label in the given unit, as they are stored: one per
// visible element (never the barcode height template), in stacking order,
// bottom first. A text's row carries the text it shows.
QList<LabelObjectRecord> objectRows(const ElementPools &pools, ScaleMode unit);

enum class SaveOutcome { Saved, Declined };

// Stores the label with its objects under its name. When a label of that name
// exists (names compare without regard to letter case), `replace` is asked
// first: false stores nothing (Declined). The replace and the save run in one
// transaction, so on an error nothing has changed.
Result<SaveOutcome> saveLabel(LabelDatabase &database, const LabelRecord &label, const QList<LabelObjectRecord> &objects,
                              const std::function<bool()> &replace);

// How many objects a stored label of the label's name would lose if
// `objects` replaced it: all of its objects when `objects` is empty, else 0
// (also when no label has that name). An empty label replacing a full one is
// more often a slip than a wish.
Result<int> objectsLostBySaving(LabelDatabase &database, const QString &name, const QList<LabelObjectRecord> &objects);

// Deletes the label of that name with its objects, in one transaction. A name
// that names no label is an error and deletes nothing.
Status deleteLabelNamed(LabelDatabase &database, const QString &name);

} // namespace tavrin
