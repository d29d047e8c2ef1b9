#pragma once

#include "core/Result.h"
#include "extdata/ExportRows.h"
#include "extdata/LabelBatchPrinter.h"
#include "printing/PrintJob.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tavrin {

class LabelDatabase;
class SettingsStore;

// Prints labels without any window. A stored label bound to an external
// table prints once per due record of that table (the runtime's batch,
// which marks the records); one bound to a CSV file once per row of the
// file; any other stored label prints once with its stored values. Every job that has been handed over is logged, and the
// after-job command of the settings, when one is set, goes to its printer
// once.
class StoredLabelPrinter : public QObject {
    Q_OBJECT
public:
    // The printer a label prints on when its own is not installed.
    using CurrentPrinter = std::function<QString()>;

    StoredLabelPrinter(LabelDatabase &database, const SettingsStore &settings, CurrentPrinter currentPrinter,
                       QObject *parent = nullptr);
    ~StoredLabelPrinter() override;

    // Prints the stored label of that name. False when no label has that
    // name: nothing is printed then.
    Result<bool> print(const QString &labelName);
    // Prints a label document as it is, as one job with these settings.
    Status printDocument(const LabelRenderer &label, const PrintSettings &settings, LabelRenderer::Values values);
    // Prints a label document once per row of its data source (a CSV file
    // or a table, read as it prints) within `range`, as one job with these
    // settings; nothing is marked. The number of rows printed (0: no row lay
    // in the range, and nothing was handed over).
    Result<int> printRows(const LabelRenderer &label, const PrintSettings &settings, const LabelBinding &source,
                          const RowRange &range);

    // The runtime edition prints from database tables only: a stored label
    // bound to a CSV file is then refused instead of printed.
    void setTablesOnly(bool tablesOnly) { m_tablesOnly = tablesOnly; }

    // The layout resolution a print on the built-in PDF printer asks for
    // ("--dpi N" of a command-line print); 0 for the printer's own.
    void setPdfResolution(int dpi) { m_pdfResolution = dpi; }

    // The print step of the runtime's batches.
    LabelBatchPrinter &batchPrinter() { return *m_batchPrinter; }

    // A job has been handed over (by whoever printed it): it is logged, the
    // after-job command is sent and printed() is emitted.
    void jobPrinted(const PrintSettings &settings, const QString &outputFile, int pages);

Q_SIGNALS:
    // A job of `pages` pages has been handed over; outputFile is the PDF
    // written, if any.
    void printed(const QString &printer, const QString &outputFile, int pages);
    // The after-job command could not be sent; the message says why.
    void commandFailed(const QString &message);

private:
    void sendPrinterCommand(const QString &printer);

    LabelDatabase &m_database;
    const SettingsStore &m_settings;
    CurrentPrinter m_currentPrinter;
    int m_pdfResolution = 0;
    bool m_tablesOnly = false;
    std::unique_ptr<LabelBatchPrinter> m_batchPrinter;
};

} // namespace tavrin
