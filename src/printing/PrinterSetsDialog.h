#pragma once

#include "label/LabelDatabase.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tavrin {

// "Labels Database - Printers": four parallel lists (label name, printer,
// copies, orientation) of every stored label, and the "Printer" frame that
// changes one label's values, and the bar width adjustment of the printer
// chosen there (a setting of the printer, saved with SAVE). Modeless; it has
// its own connection to the label database.
class PrinterSetsDialog : public QWidget {
    Q_OBJECT
public:
    PrinterSetsDialog(const QString &labelDatabase, QWidget *parent = nullptr);

    QListWidget *list(int index) const { return m_lists[index]; }

private:
    void fillLists();
    void showLabel(int row);
    void save();

    LabelDatabase m_data;
    QListWidget *m_lists[4] = {};
    QComboBox *m_printers = nullptr;
    QLineEdit *m_copies = nullptr;
    QPushButton *m_orientation = nullptr;
    QSpinBox *m_barWidthAdjustment = nullptr; // of the printer chosen in m_printers
};

} // namespace tavrin
