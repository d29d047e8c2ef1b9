#pragma once

#include "core/Result.h"
#include "label/LabelBinding.h"
#include "label/LabelRecord.h"

#include <QList>
#include <QSizeF>
#include <optional>

namespace tavrin {

class LabelDatabase;

// A stored label as a document, without any window: its record (size, unit,
// printer, copies, orientation, binding) and its objects in stacking order,
// bottom to top. Opening, printing, the runtime and export all read labels
// through this.
struct LabelDocument {
    LabelRecord label;
    QList<LabelObjectRecord> objects;

    // The label of that name (compared without regard to case) with its
    // objects; nothing when there is no such label.
    static Result<std::optional<LabelDocument>> load(LabelDatabase &database, const QString &name);

    ScaleMode unit() const { return label.unit(); }
    QSizeF size() const { return {label.lWidth, label.lHeight}; }
    // A label whose connection and table are set prints once per due record
    // of that table instead of once with its stored values.
    bool isBound() const { return !label.Database.isEmpty() && !label.Table.isEmpty(); }
    LabelBinding binding() const;
    // The fields the objects are bound to, each once, bottom object first:
    // a whole object's field, or the ${column} fields of an unbound text.
    QStringList boundFields() const;
    // A size that can be printed: both sides finite and above 0, and within
    // kMaxLabelSide millimetres.
    Status checkPrintable() const;

    static constexpr double kMaxLabelSide = 5000.0; // millimetres
};

} // namespace tavrin
