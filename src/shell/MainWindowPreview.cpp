// The main window's print preview: the label the surface shows, filled with
// the first records of its table when it is bound.

#include "core/ProgramFolder.h"
#include "extdata/CsvSource.h"
#include "extdata/PreviewRecords.h"
#include "extdata/StoredLabelPrinter.h"
#include "shell/PrintPreviewWindow.h"
#include "shell/DatabasePanel.h"
#include "shell/FilePanel.h"
#include "shell/MainWindow.h"
#include "shell/PrinterPanel.h"

namespace tavrin {

namespace {

// Records a bound label's preview shows: ten, or a whole sheet when it holds more.
int previewRecordLimit(const PrintSettings &settings)
{
    constexpr int kRecords = 10;
    return settings.sheet ? std::max(kRecords, settings.sheet->labelsPerSheet()) : kRecords;
}

QList<LabelRenderer::FieldLookup> lookupsOf(const DueRecords &records)
{
    QList<LabelRenderer::FieldLookup> lookups;
    for (const DueRecord &record : records)
        lookups << [record](const QString &field) { return record.boundValue(field); };
    return lookups;
}

} // namespace

void MainWindow::showPrintPreview()
{
    const QString name = m_filePanel->labelName().trimmed();
    LabelRenderer label(surfaceDocument(name), ProgramFolder::picturesDir());
    const PrintSettings settings = surfacePrintSettings(label.document().label);
    const LabelBinding binding = m_databasePanel->binding();
    LabelRenderer::Values values = LabelRenderer::Values::Stored;
    QList<LabelRenderer::FieldLookup> records;
    QString note;
    if (!binding.connection.isEmpty() && !binding.table.isEmpty()) {
        // A CSV file prints the Printer frame's rows: the preview starts at the first of them.
        const RowRange rows = CsvSource::isCsv(binding.connection) ? m_printerPanel->rowRange() : RowRange{};
        const int limit = rows.last > 0 ? std::min(previewRecordLimit(settings), rows.last - rows.first + 1)
                                        : previewRecordLimit(settings);
        const Result<DueRecords> read = PreviewRecords::read(binding, name, std::max(0, limit), rows.first - 1);
        if (!read)
            note = QStringLiteral("The records of \"%1\" cannot be read: %2").arg(binding.table, read.errorMessage());
        else if (read->isEmpty())
            note = QStringLiteral("No record of \"%1\" is due for this label: it is shown with its stored values.").arg(binding.table);
        else {
            values = LabelRenderer::Values::Bound;
            records = lookupsOf(*read);
            note = QStringLiteral("The first %1 record(s) of \"%2\"; nothing is marked printed.").arg(read->size()).arg(binding.table);
        }
    }
    auto *window = new PrintPreviewWindow(PreviewPages(std::move(label), settings, values, records), this);
    window->setNote(note);
    const int labels = std::max(1, int(records.size()));
    connect(window, &PrintPreviewWindow::printed, this,
            [this, settings, labels](const QString &outputFile) { m_labelPrinter->jobPrinted(settings, outputFile, labels); });
    connect(window, &PrintPreviewWindow::printFailed, this, [this](const QString &error) { finishPrintJob(error); });
    window->show();
}

} // namespace tavrin
