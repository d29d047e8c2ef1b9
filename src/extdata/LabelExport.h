#pragma once

#include "core/Result.h"
#include "extdata/ExportRows.h"
#include "printing/PrintJob.h"

#include <QString>
#include <optional>

namespace tavrin {

class ExportProgress;
class LabelDatabase;

// What an export prints: a stored label, once per row of a CSV file or of a
// table, into one PDF file or as one job of a print queue.
struct ExportRequest {
    QString labelName;

    QString csvFile;        // rows from a CSV file...
    char delimiter = ',';
    QString connection;     // ...or from a table of an external database
    QString table;
    bool dueOnly = false;   // only the table's due records, marked completed after printing

    QString outputFile;     // a PDF file...
    QString printer;        // ...or a print queue
    int copies = 1;         // of every label
    int firstLabel = 1;     // on a sheet: the position of the first label on the first sheet
    int pdfResolution = 0;  // dots per inch the PDF is laid out for; 0: the built-in PDF printer's default
};

// How an export went.
struct ExportReport {
    int rows = 0;          // rows printed
    int labels = 0;        // labels printed: rows times copies
    int marked = 0;        // due records marked completed
    QString outputFile;    // the PDF written; empty for a print queue or when there was nothing to print
};

// Prints a stored label once per row, without any window: the label is read
// once, and every row becomes a page (or `copies` pages) of a single
// document, each bound object showing the row's value of the column named
// by its field. A bound field without a column, a malformed row or a row
// that cannot be painted ends the export before anything is handed over:
// no PDF file appears (it is written as FILE.XXXXXX.part and renamed when
// complete), no job reaches the queue, no record is marked.
//
// With `dueOnly` the rows are the table's due records as the runtime takes
// them, by the label's stored flag column, label-name column and execute
// value with the label name as given; they are marked with the completed
// value (or deleted, for "-D") once the document has been handed over.
class LabelExport {
public:
    LabelExport(LabelDatabase &database, QString picturesDir);

    // Nothing when the label does not exist.
    Result<std::optional<ExportReport>> run(const ExportRequest &request, ExportProgress &progress);

    // The settings of the export's document: the label's orientation and
    // "Print as is", the request's printer (or PDF file) and copies.
    static PrintSettings printSettings(const LabelRecord &label, const ExportRequest &request);

    // Prints the label once per row of `rows` within `range`, as one
    // document; nothing is handed over unless every row printed.
    static Result<ExportReport> printRows(const LabelRenderer &label, const PrintSettings &settings, ExportRows &rows,
                                          const RowRange &range, ExportProgress &progress);

private:
    Result<ExportReport> printEveryRow(const LabelRenderer &label, const ExportRequest &request, ExportProgress &progress) const;
    Result<ExportReport> printDueRecords(const LabelRenderer &label, const ExportRequest &request,
                                         ExportProgress &progress) const;

    LabelDatabase &m_database;
    QString m_picturesDir;
};

} // namespace tavrin
