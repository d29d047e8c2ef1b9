#pragma once

#include "core/Units.h"
#include "label/LabelRecord.h"

#include <QList>
#include <QString>

namespace tavrin::test {

// A label printed by the built-in PDF printer, one copy, no objects.
LabelRecord labelRecord(const QString &name, ScaleMode unit, double width, double height);

// An object row in a readable font, black on white.
LabelObjectRecord objectRow(const QString &kind, int index, double zOrder, const QString &value, double left, double top,
                            double width, double height);

// Stores the label with its objects in the current program folder's label
// database; its LID, or -1 when the save failed.
int storeLabel(const LabelRecord &label, const QList<LabelObjectRecord> &objects = {});

// A label database as written before labels had a sheet and texts an
// empty-line setting (Labels up to prnAsIs, LabelDetails up to oReserved),
// holding the label `name`, 50 x 30 mm on the built-in PDF printer, with a
// black 10 x 5 mm box on its corner and a text `text` below it.
bool createOlderLabelDatabase(const QString &file, const QString &name, const QString &text);

} // namespace tavrin::test
