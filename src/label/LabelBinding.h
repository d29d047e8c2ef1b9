#pragma once

#include <QString>
#include <QStringList>

#include "label/LabelRecord.h"

namespace tavrin {

// The binding of a label to a table of an external database: which records
// are due (label-name column equals the label, flag column holds the execute
// value) and what is written into them after printing.
struct LabelBinding {
    QString connection;      // Konekcija
    QString table;           // Tabla
    QString flagColumn;      // caption of Label6
    QString labelNameColumn; // tooltip of Label6
    QString executeValue;    // text of TextBox3(0): a record is due when its flag holds it
    QString completedValue;  // text of TextBox3(1): written after printing; "-D" deletes

    // A check needs the connection, the table, the flag column and the label-name column.
    bool isComplete() const { return missingParts().isEmpty(); }
    QStringList missingParts() const;
    // "-D" (exactly) deletes a printed record instead of marking it.
    bool deletesRecords() const { return completedValue == QLatin1String("-D"); }

    // The binding a label brings when it prints unattended: every part the
    // label stores with a value replaces this one's; a part it stores empty
    // or not at all keeps this one's (the runtime settings are the fallback).
    LabelBinding withStoredValues(const LabelRecord &label) const;

    friend bool operator==(const LabelBinding &, const LabelBinding &) = default;
};

} // namespace tavrin
