#pragma once

#include "core/Result.h"
#include "label/SheetCatalogue.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tavrin {

// Chooses how a label is laid out on paper: one label per page (roll
// printers), a sheet product of the sheet list, or a sheet entered by hand;
// and, for the next print, the position of the first label on a used sheet.
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    // `labelMm`: the label's size, the label size of a sheet entered by hand.
    SheetDialog(const Result<SheetCatalogue> &catalogue, QSizeF labelMm, QWidget *parent = nullptr);
    // The products offered (the installed list and the user's own), with
    // why a list could not be read; a sheet entered by hand can be kept in
    // the user's list at `userListPath`.
    SheetDialog(const SheetCatalogue::Available &available, QSizeF labelMm, const QString &userListPath,
                QWidget *parent = nullptr);

    void setChoice(const std::optional<SheetLayout> &sheet, int firstLabel);
    // The sheet as the controls describe it (nothing: one label per page),
    // or why it cannot be used.
    Result<std::optional<SheetLayout>> chosen() const;
    int firstLabel() const;

private:
    void choiceChanged();
    void showGeometry(const SheetLayout &sheet);
    void validate();
    QDoubleSpinBox *lengthBox(const QString &name);
    void fillChoices();
    // Keeps the sheet entered by hand under the name typed, in the user's list.
    void saveSheetByHand();
    void updateSaveButton();

    QList<SheetLayout> m_products;
    QSizeF m_labelMm;
    QString m_catalogueProblem; // why the sheet list could not be read
    QComboBox *m_choice;
    QDoubleSpinBox *m_pageWidth, *m_pageHeight, *m_left, *m_top, *m_columnPitch, *m_rowPitch;
    QSpinBox *m_columns, *m_rows, *m_firstLabel;
    QLabel *m_problem;
    QString m_userListPath;
    QLineEdit *m_saveName;
    QPushButton *m_save;
    QDialogButtonBox *m_buttons;
};

} // namespace tavrin
