/*
 * Runs a headless export of a stored label. run() loads the label, checks that it is printable,
 * then either prints every row of a CSV file or table, or hands the work to a RuntimeBatch that
 * supplies due records. Both paths end in printRows(), which binds the label's fields to the row
 * source, opens one PrintJob, adds a page per row, and finishes the job only after the last row
 * succeeds. The report counts rows, labels, the PDF written and, for due records, how many were
 * marked.
 */
#include "extdata/LabelExport.h"

#include "extdata/ExportProgress.h"
#include "extdata/ExportRows.h"
#include "extdata/RuntimeBatch.h"
#include "label/LabelDatabase.h"
#include "label/LabelDocument.h"
#include "printing/PrinterList.h"

namespace tavrin {

namespace {

// Every row of the CSV file or of the table.
Result<std::unique_ptr<ExportRows>> openRows(const ExportRequest &request)
{
    // A CSV file takes precedence; the connection and table are used only when no file is named.
    if (!request.csvFile.isEmpty()) {
        Result<std::unique_ptr<CsvRows>> file = CsvRows::open(request.csvFile, request.delimiter);
        if (!file)
            return file.error();
        return std::unique_ptr<ExportRows>(std::move(*file));
    }
    return openSourceRows(request.connection, request.table);
}

} // namespace

LabelExport::LabelExport(LabelDatabase &database, QString picturesDir)
    : m_database(database), m_picturesDir(std::move(picturesDir))
{
}

PrintSettings LabelExport::printSettings(const LabelRecord &label, const ExportRequest &request)
{
    // The label's own settings come first, with the built-in PDF printer as the fallback; the
    // request's fields then override them.
    PrintSettings settings = PrintSettings::forLabel(label, kBuiltinPdfPrinter);
    // An empty printer name means the output goes to the PDF file.
    const bool toFile = request.printer.isEmpty();
    settings.printerName = toFile ? kBuiltinPdfPrinter : request.printer;
    // The output file is cleared for a queue so that no PDF is written.
    settings.outputFile = toFile ? request.outputFile : QString();
    settings.copies = request.copies;
    settings.firstLabel = request.firstLabel;
    settings.pdfResolution = request.pdfResolution;
    return settings;
}

Result<std::optional<ExportReport>> LabelExport::run(const ExportRequest &request, ExportProgress &progress)
{
    Result<std::optional<LabelDocument>> found = LabelDocument::load(m_database, request.labelName);
    if (!found)
        return found.error();
    // A missing label is an empty optional rather than an error, so the caller can tell the two
    // apart.
    if (!found->has_value())
        return std::optional<ExportReport>();
    const LabelRenderer label(std::move(**found), m_picturesDir);
    // The label is checked before any row source is opened.
    if (Status printable = label.document().checkPrintable(); !printable)
        return printable.error();

    const Result<ExportReport> report =
        request.dueOnly ? printDueRecords(label, request, progress) : printEveryRow(label, request, progress);
    if (!report)
        return report.error();
    return std::optional<ExportReport>(*report);
}

Result<ExportReport> LabelExport::printEveryRow(const LabelRenderer &label, const ExportRequest &request,
                                               ExportProgress &progress) const
{
    Result<std::unique_ptr<ExportRows>> rows = openRows(request);
    if (!rows)
        return rows.error();
    return printRows(label, printSettings(label.document().label, request), **rows, RowRange{}, progress);
}

Result<ExportReport> LabelExport::printRows(const LabelRenderer &label, const PrintSettings &settings, ExportRows &rows,
                                            const RowRange &range, ExportProgress &progress)
{
    // Fields are bound before the job begins, so a bound field with no column fails before any
    // output is started.
    if (Status s = rows.bindFields(label.document().boundFields()); !s)
        return s.error();
    Result<std::unique_ptr<PrintJob>> job = PrintJob::begin(settings);
    if (!job)
        return job.error();
    const LabelRenderer::FieldLookup lookup = [&rows](const QString &field) { return rows.value(field); };
    ExportReport report;
    // The variable row counts rows read, starting at 1 after the increment. With range.first equal
    // to 3, rows 1 and 2 are read and skipped. endsAt() is asked before each read.
    for (int row = 0; !range.endsAt(row); ) {
        const Result<bool> more = rows.next();
        if (!more)
            return more.error();
        if (!*more)
            break;
        if (++row < range.first)
            continue;
        // The error is prefixed with rows.where() so the failing row can be found.
        if (Status s = (*job)->addPage(label, LabelRenderer::Values::Bound, &lookup); !s)
            return makeError(rows.where() + QStringLiteral(": ") + s.errorMessage());
        ++report.rows;
        progress.rowDone(report.rows, rows.progress());
    }
    // finish() runs only after every row has been added; any earlier return leaves the job
    // unfinished.
    if (Status s = (*job)->finish(); !s)
        return s.error();
    // For example, 5 rows with 2 copies each report 10 labels.
    report.labels = report.rows * settings.copies;
    // When no row printed, no output file is reported.
    report.outputFile = report.rows > 0 ? (*job)->outputFile() : QString();
    return report;
}

Result<ExportReport> LabelExport::printDueRecords(const LabelRenderer &label, const ExportRequest &request,
                                                 ExportProgress &progress) const
{
    // The label's stored binding supplies the flag and label-name columns, with the connection and
    // table taken from the request.
    RuntimeBinding binding = label.document().binding();
    binding.connection = request.connection;
    binding.table = request.table;
    RuntimeBatch batch(binding);
    ExportReport printed;
    // The batch calls this with the due records it took. printed keeps the report of the last
    // call, and a returned error is passed back to the batch.
    const Result<BatchReport> done = batch.run(request.labelName, [&](const DueRecords &records) -> Status {
        DueRows rows(records, *batch.table());
        Result<ExportReport> report =
            printRows(label, printSettings(label.document().label, request), rows, RowRange{}, progress);
        if (!report)
            return report.error();
        printed = *report;
        return {};
    });
    if (!done)
        return done.error();
    // The number marked comes from the batch's own list of completed records, not from the rows
    // printed.
    printed.marked = int(done->completed.size());
    return printed;
}

} // namespace tavrin
