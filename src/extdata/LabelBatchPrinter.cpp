#include "extdata/LabelBatchPrinter.h"

#include "label/LabelDatabase.h"
#include "label/LabelDocument.h"
#include "label/LabelRenderer.h"
#include "core/Log.h"

namespace tavrin {

LabelBatchPrinter::LabelBatchPrinter(LabelDatabase &database, QString picturesDir, SettingsFor settingsFor, Printed printed)
    : m_database(database), m_picturesDir(std::move(picturesDir)), m_settingsFor(std::move(settingsFor)),
      m_printed(std::move(printed))
{
}

Result<LabelRenderer> LabelBatchPrinter::renderer(const QString &labelName)
{
    Result<std::optional<LabelDocument>> found = LabelDocument::load(m_database, labelName);
    if (!found.ok())
        return transient(found.error()); // the label database may be locked for a moment
    if (!found->has_value())
        return Error{QStringLiteral("label not found: %1").arg(labelName)};
    return LabelRenderer(std::move(**found), m_picturesDir);
}

namespace {
LabelRenderer::FieldLookup lookupIn(const DueRecord &record)
{
    return [&record](const QString &field) { return record.boundValue(field); };
}
} // namespace

Status LabelBatchPrinter::print(const LabelRenderer &label, const DueRecords &records, const HandOver &handOver)
{
    QList<LabelRenderer::FieldLookup> lookups;
    lookups.reserve(records.size());
    for (const DueRecord &record : records)
        lookups << lookupIn(record);
    const PrintSettings settings = m_settingsFor(label.document().label);
    const Result<QString> output = PrintJob::printPages(label, settings, LabelRenderer::Values::Bound, lookups, handOver);
    if (!output.ok())
        return output.error();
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
    const int dpi = PrintJob::resolutionFor(m_settingsFor(label->document().label));
    DueRecords printable;
    for (const DueRecord &record : records) {
        const LabelRenderer::FieldLookup lookup = lookupIn(record);
        const Result<const ElementPools *> laidOut = label->layOut(LabelRenderer::Values::Bound, &lookup, dpi);
        if (laidOut.ok()) {
            printable << record;
        } else if (!m_reported.contains(laidOut.errorMessage())) {
            m_reported.insert(laidOut.errorMessage());
            logLine(QStringLiteral("left due, not printed: %1").arg(laidOut.errorMessage()));
        }
    }
    records = printable;
    return records.isEmpty() ? Status() : print(*label, records, handOver);
}

} // namespace tavrin
