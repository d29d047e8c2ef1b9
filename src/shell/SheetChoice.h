#pragma once

#include "label/SheetLayout.h"

#include <QPushButton>
#include <functional>
#include <optional>

namespace tavrin {

struct LabelRecord;

// The "LABEL" frame's choice of paper: a link that names it ("One label per
// page" or the sheet) and opens the sheet dialog. It also keeps the label
// position the next print starts at on a used sheet.
class SheetChoice : public QPushButton {
    Q_OBJECT
public:
    // `labelMm` gives the label's current size in millimetres.
    SheetChoice(std::function<QSizeF()> labelMm, QWidget *parent = nullptr);

    const std::optional<SheetLayout> &sheet() const { return m_sheet; }
    int firstLabel() const { return m_firstLabel; }
    void setSheet(const std::optional<SheetLayout> &sheet, int firstLabel = 1);

    // The stored label's sheet (none, or unreadable: one label per page).
    void showRecord(const LabelRecord &record);
    void writeRecord(LabelRecord &record) const;
    // The sheet in its stored form; empty for one label per page.
    QString storedText() const;

    // Opens the sheet dialog; a choice made there replaces this one.
    void choose();

Q_SIGNALS:
    // The user chose another paper in the dialog: an edit of the label.
    void sheetChosen();

private:
    std::function<QSizeF()> m_labelMm;
    std::optional<SheetLayout> m_sheet;
    int m_firstLabel = 1;
};

} // namespace tavrin
