#pragma once

#include "core/Result.h"
#include "extdata/ExportRows.h"
#include "printing/PrintJob.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tavrin {

class SettingsStore;
struct LabelRecord;

// The main window's "Printer" frame: the printer list, copies, orientation,
// "Print as is", "Print", "Print Preview" and the command sent to the printer after a job.
// For a label bound to a CSV file it also holds the rows a print takes.
// It knows the printer that receives the output; the list always shows it.
class PrinterPanel : public QGroupBox {
    Q_OBJECT
public:
    PrinterPanel(SettingsStore &settings, QWidget *parent = nullptr);

    // Fills the list with the installed printers and selects the stored
    // position; a position out of range is an error and selects nothing.
    Status selectStoredPrinter();
    QString currentPrinter() const { return m_currentPrinter; }
    // Printer, orientation, copies and "Print as is" for one document.
    PrintSettings printSettings(const QString &documentName) const;

    // The printer settings of a stored label; a column that held no value
    // leaves its control as it is. A printer that is not installed is logged
    // and the current printer stays.
    void showRecord(const LabelRecord &record);
    // The printer settings into a label record; copies that are no whole
    // number from 1 to the maximum are an error.
    Status writeRecord(LabelRecord &record) const;

    // The rows a print of a label bound to a CSV file takes ("Rows from …
    // to …", "last" when the box is at 0). Shown only for such a label.
    RowRange rowRange() const;
    void showRowRange(bool shown);

Q_SIGNALS:
    void printClicked();
    void previewClicked();

private:
    void buildRowRange();
    void choosePrinter(int index);
    void toggleCommandEditor();

    SettingsStore &m_settings;
    QString m_currentPrinter;
    QComboBox *m_printers;
    QLineEdit *m_copies;
    QPushButton *m_orientation;
    QCheckBox *m_asIs;
    QPlainTextEdit *m_command;
    QWidget *m_rowRange;
    QSpinBox *m_firstRow;
    QSpinBox *m_lastRow;
};

} // namespace tavrin
