/*
 * Prints due records with a stored label, without a window. renderer() loads the label on each
 * call and wraps it with the pictures directory. printBatch hands every record to print().
 * printPrintable first drops records whose values are too large or that fail a trial layout at the
 * printer's resolution, logging each distinct failure once. print() builds one field lookup per
 * record, passes them all to PrintJob::printPages as one document, and then calls the printed
 * callback.
 */
#include "extdata/LabelBatchPrinter.h"

#include "label/LabelDatabase.h"
#include "label/LabelDocument.h"
#include "label/LabelRenderer.h"
#include "core/Log.h"
#include "extdata/CsvReader.h"

namespace tavrin {

LabelBatchPrinter::LabelBatchPrinter(LabelDatabase &database, QString picturesDir, SettingsFor settingsFor, Printed printed)
    : m_database(database), m_picturesDir(std::move(picturesDir)), m_settingsFor(std::move(settingsFor)),
      m_printed(std::move(printed))
{
}

Result<LabelRenderer> LabelBatchPrinter::renderer(const QString &labelName)
{
    Result<std::optional<LabelDocument>> found = LabelDocument::load(m_database, labelName);
    // A load failure is passed on as transient, while a missing label is a plain error.
    if (!found.ok())
        return transient(found.error()); // the label database may be locked for a moment
    if (!found->has_value())
        return Error{QStringLiteral("label not found: %1").arg(labelName)};
    return LabelRenderer(std::move(**found), m_picturesDir);
}

namespace {
LabelRenderer::FieldLookup lookupIn(const DueRecord &record)
{
    // The lambda captures the record by reference, so the lookup is only valid while that record
    // lives; in print() the records outlive the printPages call.
    return [&record](const QString &field) { return record.boundValue(field); };
}

// A bound value has the size limit of an export's values: a larger one is
// an error for its record, found without copying the value.
Status checkValueSizes(const DueRecord &record, const QStringList &fields)
{
    for (const QString &field : fields) {
        const int column = record.values().indexOf(field);
        if (column < 0)
            continue;
        const QVariant value = record.values().value(column);
        // A byte array is measured in bytes, any other value by the length of its string form.
        const qsizetype size = value.typeId() == QMetaType::QByteArray ? value.toByteArray().size() : value.toString().size();
        if (size > CsvReader::kMaxValueBytes)
            return makeError(QStringLiteral("the value of \"%1\" in a record is longer than %2 MiB")
                                 .arg(logSafe(field))
                                 .arg(CsvReader::kMaxValueBytes >> 20));
    }
    return {};
}
} // namespace

Status LabelBatchPrinter::print(const LabelRenderer &label, const DueRecords &records, const HandOver &handOver)
{
    QList<LabelRenderer::FieldLookup> lookups;
    lookups.reserve(records.size());
    for (const DueRecord &record : records)
        lookups << lookupIn(record);
    // The settings come from the label's own record through the injected callback.
    const PrintSettings settings = m_settingsFor(label.document().label);
    const Result<QString> output = PrintJob::printPages(label, settings, LabelRenderer::Values::Bound, lookups, handOver);
    if (!output.ok())
        return output.error();
    // The callback is optional; it receives the settings, the written file and the record count.
    if (m_printed)
        m_printed(settings, *output, int(records.size()));
    return {};
}

Status LabelBatchPrinter::printBatch(const QString &labelName, const DueRecords &records)
{
    const Result<LabelRenderer> label = renderer(labelName);
    if (!label.ok())
        return label.error();
    return print(*label, records);
}

Status LabelBatchPrinter::printPrintable(const QString &labelName, DueRecords &records, const HandOver &handOver)
{
    const Result<LabelRenderer> label = renderer(labelName);
    if (!label.ok())
        return label.error();
    // Layout is tried at the resolution the actual print will use, so a record that fits here also
    // fits when printed.
    const int dpi = PrintJob::resolutionFor(m_settingsFor(label->document().label));
    const QStringList fields = label->document().boundFields();
    DueRecords printable;
    for (const DueRecord &record : records) {
        Status fits = checkValueSizes(record, fields);
        if (fits.ok()) {
            const LabelRenderer::FieldLookup lookup = lookupIn(record);
            const Result<const ElementPools *> laidOut = label->layOut(LabelRenderer::Values::Bound, &lookup, dpi);
            if (!laidOut.ok())
                fits = laidOut.error();
        }
        if (fits.ok()) {
            printable << record;
        } else if (!m_reported.contains(fits.errorMessage())) {
            m_reported.insert(fits.errorMessage());
            logLine(QStringLiteral("left due, not printed: %1").arg(fits.errorMessage()));
        }
    }
    // The caller's list is narrowed to the records actually sent, so only those are treated as
    // printed.
    records = printable;
    // When no record fits, the result is success without starting a job.
    return records.isEmpty() ? Status() : print(*label, records, handOver);
}

} // namespace tavrin
