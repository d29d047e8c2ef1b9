#pragma once

#include "label/LabelDatabase.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrin {

// "Labels Database - Printers": four parallel lists (label name, printer,
// copies, orientation) of every stored label, and the "Printer" frame that
// changes one label's values. Modeless; it has its own connection to the
// label database.
class FrmPrinterSets : public QWidget {
    Q_OBJECT
public:
    FrmPrinterSets(const QString &labelDatabase, QWidget *parent = nullptr);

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
};

} // namespace tavrin
