/*
 * A flat push button that names the current paper and opens SheetDialog when clicked. setSheet is
 * the one place that stores the sheet, clamps the first-label position and rewrites the button
 * text. showRecord and writeRecord move the sheet between the button and a LabelRecord in its
 * stored text form. choose builds the dialog from the available catalogue and the label size given
 * by the callback, and emits sheetChosen only when the accepted sheet differs from the one held.
 */
#include "shell/SheetChoice.h"

#include "core/Log.h"
#include "label/LabelRecord.h"
#include "label/SheetCatalogue.h"
#include "shell/SheetDialog.h"

#include <algorithm>

namespace tavrin {

SheetChoice::SheetChoice(std::function<QSizeF()> labelMm, QWidget *parent)
    : QPushButton(parent), m_labelMm(std::move(labelMm))
{
    setObjectName(QStringLiteral("sheetChoice"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &SheetChoice::choose);
    // Starts as one label per page, so the button has its text before any record is shown.
    setSheet(std::nullopt);
}

void SheetChoice::setSheet(const std::optional<SheetLayout> &sheet, int firstLabel)
{
    m_sheet = sheet;
    // The position is clamped into 1..labelsPerSheet(), and is always 1 without a sheet. For
    // example, 30 on a sheet whose labelsPerSheet() is 24 becomes 24.
    m_firstLabel = sheet ? std::clamp(firstLabel, 1, sheet->labelsPerSheet()) : 1;
    if (!sheet)
        setText(QStringLiteral("One label per page"));
    else
        setText(QStringLiteral("%1 (%2 x %3)%4")
                    .arg(sheet->product.isEmpty() ? QStringLiteral("Sheet") : sheet->product)
                    .arg(sheet->columns)
                    .arg(sheet->rows)
                    .arg(m_firstLabel > 1 ? QStringLiteral(", from label %1").arg(m_firstLabel) : QString()));
}

void SheetChoice::showRecord(const LabelRecord &record)
{
    if (record.lSheet.isEmpty()) {
        setSheet(std::nullopt);
        return;
    }
    const Result<SheetLayout> sheet = SheetLayout::fromText(record.lSheet);
    // An unreadable sheet text is logged and falls back to one label per page, so a record with a
    // bad sheet still opens.
    if (!sheet)
        logLine(QStringLiteral("label \"%1\": %2").arg(record.lName, sheet.errorMessage()));
    setSheet(sheet ? std::optional<SheetLayout>(*sheet) : std::nullopt);
}

void SheetChoice::writeRecord(LabelRecord &record) const { record.lSheet = storedText(); }

QString SheetChoice::storedText() const { return m_sheet ? m_sheet->toText() : QString(); }

void SheetChoice::choose()
{
    SheetDialog dialog(SheetCatalogue::available(), m_labelMm(), SheetCatalogue::userPath(), window());
    dialog.setChoice(m_sheet, m_firstLabel);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Result<std::optional<SheetLayout>> chosen = dialog.chosen();
    if (!chosen)
        return;
    // Compared before setSheet overwrites m_sheet. A change of only the first label in the dialog
    // is kept but emits nothing.
    const bool changed = *chosen != m_sheet;
    setSheet(*chosen, dialog.firstLabel());
    if (changed)
        Q_EMIT sheetChosen();
}

} // namespace tavrin
