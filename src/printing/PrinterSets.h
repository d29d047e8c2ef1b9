#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>

namespace tavrin {

class LabelDatabase;

// One label's printer settings, as texts, the way the printer-assignment
// window lists them.
struct PrinterAssignment {
    QString labelName;
    QString printer;
    QString copies;
    QString orientation;
};

// The printer, copies and orientation of every stored label, read and
// changed label by label without opening the labels.
class PrinterSets {
public:
    explicit PrinterSets(LabelDatabase &db) : m_db(db) {}

    // Every label in the order the table returns them; an error when the
    // database holds no label (or cannot be read).
    Result<QList<PrinterAssignment>> assignments();
    // Stores printer, copies and orientation in the label named by
    // `values.labelName`. The copies must be a whole number; a name that
    // matches no label is an error and nothing is written.
    Status save(const PrinterAssignment &values);

private:
    LabelDatabase &m_db;
};

// A printer's bar width adjustment in dots (-2 to +2): added to every bar of
// a barcode and taken from the space after it, for a printer whose head
// spreads bars (a negative value) or thins them. It belongs to the printer,
// not to a label, so it is kept per printer in the machine's settings; a
// printer without one, or with a value out of range, gets 0.
int barWidthAdjustment(const QString &printer);
// Stores a printer's bar width adjustment; a value out of range is an error
// and nothing is stored.
Status saveBarWidthAdjustment(const QString &printer, int dots);

// A copies text as a number: a whole number, blanks around it allowed.
Result<int> copiesFromText(const QString &text);

// The orientation caption after a click: "Portrait" becomes "Landscape", any
// other caption becomes "Portrait".
QString toggledOrientation(const QString &caption);

} // namespace tavrin
