/*
 * Reads and writes each stored label's printer settings, and a bar width adjustment per printer
 * that is kept in the machine's settings. assignments() turns each LabelRecord into texts. save()
 * checks the copies text first, then looks the label up by name and updates its row by LID. A bad
 * copies text or an unknown name therefore writes nothing.
 */
#include "printing/PrinterSets.h"

#include "label/LabelRecord.h"

#include "label/LabelDatabase.h"
#include "barcode/DeviceDots.h"
#include "core/SettingsStore.h"

#include <QSqlQuery>
#include <cstdlib>

namespace tavrin {

namespace {

const QString kPortrait = QStringLiteral("Portrait");
const QString kLandscape = QStringLiteral("Landscape");

// A column's value as text; "" when it holds none.
QString shown(const LabelRecord &r, const char *column, const QString &text)
{
    // A null column shows as an empty text, so a null copies column is blank instead of the number
    // the record holds.
    return r.nullFields.contains(QLatin1String(column)) ? QString() : text;
}

} // namespace

Result<QList<PrinterAssignment>> PrinterSets::assignments()
{
    const Result<QList<LabelRecord>> labels = m_db.labels();
    if (!labels.ok())
        return labels.error();
    if (labels->isEmpty())
        return Error{QStringLiteral("The label database holds no labels.")};
    QList<PrinterAssignment> out;
    for (const LabelRecord &r : *labels)
        out << PrinterAssignment{r.lName, shown(r, "lPrinter", r.lPrinter),
                                 shown(r, "printerCopies", QString::number(r.printerCopies)),
                                 shown(r, "printerOrientation", r.printerOrientation)};
    return out;
}

Status PrinterSets::save(const PrinterAssignment &values)
{
    const Result<int> copies = copiesFromText(values.copies);
    if (!copies.ok())
        return copies.error();
    const Result<std::optional<LabelRecord>> found = m_db.findLabel(values.labelName);
    if (!found.ok())
        return found.error();
    if (!found->has_value())
        return Error{QStringLiteral("The label \"%1\" is not in the label database.").arg(values.labelName)};
    // The update runs on the database's own connection, and the values are bound in the order of
    // the four placeholders.
    QSqlQuery q(m_db.connection());
    return m_db.exec(q,
                     QStringLiteral("UPDATE \"Labels\" SET \"lPrinter\" = ?, \"printerCopies\" = ?, "
                                    "\"printerOrientation\" = ? WHERE \"LID\" = ?"),
                     {values.printer, *copies, values.orientation, (*found)->LID});
}

namespace {

// Each printer gets its own key: for a printer "P1" it is the BarWidthAdjustment setting name, a
// slash, then "P1".
QString barWidthAdjustmentKey(const QString &printer) { return Setting::BarWidthAdjustment + QLatin1Char('/') + printer; }

} // namespace

int barWidthAdjustment(const QString &printer)
{
    const QString text = SettingsStore().setting(barWidthAdjustmentKey(printer)).trimmed();
    bool ok = false;
    const int dots = text.toInt(&ok);
    // Blank, unreadable or out-of-range text falls back to 0. "x" gives 0, and so does any number
    // beyond ±kMaxBarWidthAdjustment.
    return ok && std::abs(dots) <= kMaxBarWidthAdjustment ? dots : 0;
}

Status saveBarWidthAdjustment(const QString &printer, int dots)
{
    // The range is checked before anything is written, so a rejected value leaves the stored one
    // as it was.
    if (std::abs(dots) > kMaxBarWidthAdjustment)
        return Error{QStringLiteral("The bar width adjustment must be from -%1 to +%1 dots, not %2.")
                         .arg(kMaxBarWidthAdjustment)
                         .arg(dots)};
    SettingsStore().saveSetting(barWidthAdjustmentKey(printer), QString::number(dots));
    return {};
}

Result<int> copiesFromText(const QString &text)
{
    const std::optional<int> copies = readCopies(text);
    if (!copies)
        return Error{QStringLiteral("Copies must be a whole number from 1 to %1, not \"%2\".").arg(kMaxCopies).arg(text)};
    return *copies;
}

QString toggledOrientation(const QString &caption) { return caption == kPortrait ? kLandscape : kPortrait; }

} // namespace tavrin
