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

} // namespace tavrin::test
