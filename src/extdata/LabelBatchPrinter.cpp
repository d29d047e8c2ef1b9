#include "extdata/LabelBatchPrinter.h"

#include "label/LabelDatabase.h"
#include "label/LabelDocument.h"
#include "label/LabelRenderer.h"

namespace tavrin {

LabelBatchPrinter::LabelBatchPrinter(LabelDatabase &database, QString picturesDir, SettingsFor settingsFor, Printed printed)
    : m_database(database), m_picturesDir(std::move(picturesDir)), m_settingsFor(std::move(settingsFor)),
      m_printed(std::move(printed))
{
}

Status LabelBatchPrinter::printBatch(const QString &labelName, const DueRecords &records)
{
    const Result<std::optional<LabelDocument>> found = LabelDocument::load(m_database, labelName);
    if (!found.ok())
        return found.error();
    if (!found->has_value())
        return Error{QStringLiteral("label not found: %1").arg(labelName)};
    const LabelRenderer label(std::move(**found), m_picturesDir);
    QList<LabelRenderer::FieldLookup> lookups;
    lookups.reserve(records.size());
    for (const DueRecord &record : records)
        lookups << [&record](const QString &field) { return record.boundValue(field); };
    const PrintSettings settings = m_settingsFor(label.document().label);
    const Result<QString> output = PrintJob::printPages(label, settings, LabelRenderer::Values::Bound, lookups);
    if (!output.ok())
        return output.error();
    if (m_printed)
        m_printed(settings, *output, int(records.size()));
    return {};
}

} // namespace tavrin
