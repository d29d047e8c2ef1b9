#pragma once

#include "barcode/SymbolChoice.h"
#include "core/Units.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrin {

// The type and options part of the "Barcode" frame: the type list, the
// options that type has (Code 39 check character, QR Code error-correction
// level, module width in the label's unit), whether the label may print
// without the barcode when its value is empty, and a red line under them
// with what is wrong with the barcode's value.
class BarcodeOptions : public QWidget {
    Q_OBJECT
public:
    explicit BarcodeOptions(QWidget *parent = nullptr);

    // What the controls hold. A barcode shown with setChoice keeps its stored
    // form (an old Code 39 stays one) until the user changes an option.
    SymbolChoice choice() const;
    // Shows a barcode's type and options; no change is reported.
    void setChoice(const SymbolChoice &choice);
    // The unit the module width is shown and typed in.
    void setUnit(ScaleMode unit);
    // The resolution the label prints at: a typed module width is shown as
    // the whole dots it prints as.
    void setPrintResolution(int dpi);
    // The fault shown under the value; an empty text hides the line.
    void showProblem(const QString &text);
    QString problem() const;

Q_SIGNALS:
    // The user changed the type or an option.
    void changed();

private:
    void userChanged();
    void xDimensionLeft();
    void showOptionsOfType();
    void showPrintedModule();

    QComboBox *m_type;
    QCheckBox *m_checkCharacter;
    QCheckBox *m_mayBeEmpty;
    QLabel *m_levelCaption;
    QComboBox *m_level;
    QLabel *m_xCaption;
    QLineEdit *m_xDimension;
    QLabel *m_xUnit;
    QLabel *m_printedX;
    QLabel *m_problem;
    ScaleMode m_unit = ScaleMode::Millimetres;
    double m_xDimensionMm = 0;
    int m_printDpi;
    bool m_keepsOldForm = false;
};

} // namespace tavrin
