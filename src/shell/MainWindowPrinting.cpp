// The main window's printing: what the surface shows, a stored label, a bound
// label's batch, and the end of a print document.

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "designer/DesignSurface.h"
#include "extdata/CsvSource.h"
#include "extdata/StoredLabelPrinter.h"
#include "label/LabelSaving.h"
#include "shell/DatabasePanel.h"
#include "shell/FilePanel.h"
#include "shell/MainWindow.h"
#include "shell/LabelFrame.h"
#include "shell/SheetChoice.h"
#include "shell/PrinterPanel.h"

#include <QDir>
#include <QTimer>

namespace tavrin {

void MainWindow::buildPrinting()
{
    m_labelPrinter = new StoredLabelPrinter(m_database, m_settings, [this] { return m_printerPanel->currentPrinter(); }, this);
    connect(m_labelPrinter, &StoredLabelPrinter::commandFailed, this,
            [](const QString &message) { Prompter::current().warning(message); });
    connect(m_labelPrinter, &StoredLabelPrinter::printed, this, &MainWindow::showPrinted);
}

QString MainWindow::currentPrinter() const { return m_printerPanel->currentPrinter(); }

int MainWindow::printResolution() const
{
    PrintSettings settings;
    settings.printerName = currentPrinter();
    return PrintJob::resolutionFor(settings);
}

// What the surface shows now, as a label document of that name.
LabelDocument MainWindow::surfaceDocument(const QString &labelName) const
{
    LabelDocument document;
    document.label.lName = labelName;
    if (!m_surface)
        return document;
    document.label.lWidth = m_surface->labelWidth();
    document.label.lHeight = m_surface->labelHeight();
    document.label.frmScaleMode = scaleModeCode(m_surface->unit());
    m_labelFrame->sheetChoice()->writeRecord(document.label);
    document.objects = objectRows(m_surface->pools(), m_surface->unit());
    // Painting order: every object in the order of its stacking key.
    std::stable_sort(document.objects.begin(), document.objects.end(),
                     [](const LabelObjectRecord &a, const LabelObjectRecord &b) { return a.zOrder < b.zOrder; });
    return document;
}

void MainWindow::reportFailure(const QString &error)
{
    Prompter::current().critical(error);
    // An unattended run ends on an error; its status tells the caller.
    if (isUnattended())
        endProgram(ExitError);
}

// The "Print" tool: prints what the surface shows, at once. A label bound
// to a CSV file prints once per row of the file in the frame's range.
void MainWindow::printSurface()
{
    const QString name = m_filePanel->labelName().trimmed();
    const LabelRenderer label(surfaceDocument(name), ProgramFolder::picturesDir());
    const LabelBinding binding = m_databasePanel->binding();
    if (CsvSource::isCsv(binding.connection))
        printFileRows(label, binding);
    else
        printDocument(label, LabelRenderer::Values::Stored);
}

// The rows of the "Rows from … to …" range as the pages of one job, filling
// a sheet's labels in order from the "Print from label" position.
void MainWindow::printFileRows(const LabelRenderer &label, const LabelBinding &source)
{
    const RowRange range = m_printerPanel->rowRange();
    const Result<int> printed = m_labelPrinter->printRows(label, surfacePrintSettings(label.document().label), source, range);
    if (printed && *printed == 0) {
        const QString file = ConnectionString::parse(source.connection)->value(ConnectionKey::DataSource);
        finishPrintJob(QStringLiteral("The CSV file \"%1\" has no %2: nothing was printed.")
                           .arg(QDir::toNativeSeparators(file), range.text()));
        return;
    }
    finishPrintJob(printed.errorMessage());
}

PrintSettings MainWindow::surfacePrintSettings(const LabelRecord &label) const
{
    PrintSettings settings = m_printerPanel->printSettings(label.lName);
    settings.useSheetOf(label);
    settings.firstLabel = m_labelFrame->sheetChoice()->firstLabel();
    settings.pdfResolution = m_commandLine.pdfResolution(); // "--dpi N" of a command-line print
    return settings;
}

void MainWindow::printDocument(const LabelRenderer &label, LabelRenderer::Values values)
{
    const Status printed = m_labelPrinter->printDocument(label, surfacePrintSettings(label.document().label), values);
    finishPrintJob(printed.errorMessage());
}

void MainWindow::finishPrintJob(const QString &error)
{
    if (!error.isEmpty()) {
        logLine(QStringLiteral("print failed: %1").arg(error));
        reportFailure(error);
        if (m_closing)
            return;
    }
    // The station's polling re-arms itself after its own batches; a print
    // from the window leaves it as it is.
    if (!m_runtimeMode && !m_commandLine.isEmpty())
        m_closingDelay->start();
}

// Print mode ("Open Label" with "Print Mode", a command line): the stored
// label prints as it is stored, once or once per due record when it is
// bound. Nothing of the label being edited changes: its name, size, binding
// and objects stay as they are.
void MainWindow::printStoredLabel(const QString &labelName)
{
    const Result<bool> printed = m_labelPrinter->print(labelName);
    if (!printed.ok())
        finishPrintJob(printed.errorMessage());
    else if (!*printed)
        finishPrintJob(QStringLiteral("label not found: %1").arg(labelName));
    else
        finishPrintJob();
}

} // namespace tavrin
