/*
 * Prints stored labels without a window by picking one of three paths. A label bound to a CSV file
 * prints once per file row through printRows, unless only tables are allowed. Any other bound
 * label goes through a RuntimeBatch, whose due records are handed to the owned LabelBatchPrinter.
 * An unbound label prints once through printDocument. Jobs handed over by this object end in
 * jobPrinted, which logs them, sends the after-job command and emits printed(); the batch printer
 * is given a callback to jobPrinted for its own jobs.
 */
#include "extdata/StoredLabelPrinter.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"
#include "extdata/CsvSource.h"
#include "extdata/ExportProgress.h"
#include "extdata/LabelExport.h"
#include "extdata/RuntimeBatch.h"
#include "label/LabelDocument.h"
#include "printing/PrinterCommand.h"
#include "printing/PrinterList.h"

#include <QDir>

namespace tavrin {

StoredLabelPrinter::StoredLabelPrinter(LabelDatabase &database, const SettingsStore &settings, CurrentPrinter currentPrinter,
                                       QObject *parent)
    : QObject(parent), m_database(database), m_settings(settings), m_currentPrinter(std::move(currentPrinter))
{
    // The lambdas capture this, so m_currentPrinter() and m_pdfResolution are read each time a
    // batch label prints, not now; a later setPdfResolution still takes effect. The batch printer
    // is owned through a unique_ptr and dies with this object.
    m_batchPrinter = std::make_unique<LabelBatchPrinter>(
        m_database, ProgramFolder::picturesDir(),
        // A batch prints where its label says, never elsewhere: a missing
        // queue is an error for that label.
        [this](const LabelRecord &label) {
            // Unlike print(), which builds its settings with forLabel, batch labels use
            // forStation; the current printer is still asked for once per label.
            PrintSettings settings = PrintSettings::forStation(label, m_currentPrinter());
            settings.pdfResolution = m_pdfResolution;
            return settings;
        },
        [this](const PrintSettings &settings, const QString &outputFile, int pages) { jobPrinted(settings, outputFile, pages); });
}

StoredLabelPrinter::~StoredLabelPrinter() = default;

// A load error is returned unchanged, a missing label gives false, and each printing path returns
// true once it succeeds or passes its error on.
Result<bool> StoredLabelPrinter::print(const QString &labelName)
{
    Result<std::optional<LabelDocument>> found = LabelDocument::load(m_database, labelName);
    if (!found.ok())
        return found.error();
    if (!found->has_value())
        return false;
    LabelDocument &document = **found;
    PrintSettings settings = PrintSettings::forLabel(document.label, m_currentPrinter());
    settings.pdfResolution = m_pdfResolution;
    // The CSV test comes before the general bound test, so with m_tablesOnly set a CSV-bound label
    // falls through to the RuntimeBatch branch below.
    if (document.isBound() && !m_tablesOnly && CsvSource::isCsv(document.label.Database)) {
        // The binding is copied out before the document is moved into the renderer, since the
        // document cannot be read after the move.
        const LabelBinding source = document.binding();
        const Result<int> printed =
            printRows(LabelRenderer(std::move(document), ProgramFolder::picturesDir()), settings, source, RowRange{});
        // The row count is dropped: a CSV file that yields no rows still makes print() return
        // true.
        if (!printed.ok())
            return printed.error();
        return true;
    }
    if (document.isBound()) {
        RuntimeBatch batch(document.binding());
        // Each set of due records goes to the batch printer under this label's name; the
        // BatchReport is checked only for failure.
        const Result<BatchReport> done = batch.run(labelName, [this, &labelName](const DueRecords &records) {
            return m_batchPrinter->printBatch(labelName, records);
        });
        if (!done.ok())
            return done.error();
        return true;
    }
    // Without a batch there is no external record: bound objects stay empty.
    const Status printed = printDocument(LabelRenderer(std::move(document), ProgramFolder::picturesDir()), settings,
                                         LabelRenderer::Values::Bound);
    if (!printed.ok())
        return printed.error();
    return true;
}

Status StoredLabelPrinter::printDocument(const LabelRenderer &label, const PrintSettings &settings, LabelRenderer::Values values)
{
    // printPages gives the output file written, which may be empty; the job is counted as 1 below
    // whatever its page count.
    const Result<QString> printed = PrintJob::printPages(label, settings, values);
    if (!printed.ok())
        return printed.error();
    jobPrinted(settings, *printed, 1);
    return {};
}

Result<int> StoredLabelPrinter::printRows(const LabelRenderer &label, const PrintSettings &settings,
                                          const LabelBinding &source, const RowRange &range)
{
    // The document is checked before the source is opened, so an unprintable label never opens a
    // connection or file.
    if (Status printable = label.document().checkPrintable(); !printable)
        return printable.error();
    Result<std::unique_ptr<ExportRows>> rows = openSourceRows(source.connection, source.table);
    if (!rows)
        return rows.error();
    ExportProgress quiet(stderr, false);
    const Result<ExportReport> report = LabelExport::printRows(label, settings, **rows, range, quiet);
    if (!report)
        return report.error();
    // With 0 rows nothing was handed over, so there is no log line, no after-job command and no
    // printed() signal, yet 0 is still a success.
    if (report->rows > 0)
        jobPrinted(settings, report->outputFile, report->rows);
    return report->rows;
}

void StoredLabelPrinter::jobPrinted(const PrintSettings &settings, const QString &outputFile, int pages)
{
    // Example: pages 3, documentName "Box", printer "P1", no file gives printed 3 label(s) "Box"
    // on "P1"; with a file, ": " and its native path are appended.
    logLine(QStringLiteral("printed %1 label(s) \"%2\" on \"%3\"%4")
                .arg(pages)
                .arg(settings.documentName, settings.printerName,
                     outputFile.isEmpty() ? QString() : QStringLiteral(": ") + QDir::toNativeSeparators(outputFile)));
    // The command is started before printed() is emitted; its outcome arrives later through the
    // callback below.
    sendPrinterCommand(settings.printerName);
    Q_EMIT printed(settings.printerName, outputFile, pages);
}

void StoredLabelPrinter::sendPrinterCommand(const QString &printer)
{
    const QString command = m_settings.setting(Setting::PrinterCommandAfterJob);
    // Nothing is sent when no command is set or when the job went to the built-in PDF printer.
    if (!PrinterCommand::isSet(command) || printer == kBuiltinPdfPrinter)
        return;
    // The callback has this as its context object; only a failure is reported, by a log line and
    // commandFailed(), and success is silent.
    PrinterCommand::send(printer, command, [this](const Status &sent) {
        if (!sent.ok()) {
            logLine(sent.errorMessage());
            Q_EMIT commandFailed(sent.errorMessage());
        }
    }, this);
}

} // namespace tavrin
