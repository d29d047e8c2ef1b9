// The main window's printing: what the surface shows, a stored label, a bound
// label's batch, and the end of a print document.

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "designer/FrmLayout.h"
#include "extdata/LabelBatchPrinter.h"
#include "extdata/RuntimeBatch.h"
#include "extdata/RuntimeCycle.h"
#include "label/LabelSaving.h"
#include "printing/PrinterCommand.h"
#include "printing/PrinterList.h"
#include "shell/DatabasePanel.h"
#include "shell/FilePanel.h"
#include "shell/FrmToolbox.h"
#include "shell/LabelFrame.h"
#include "shell/SheetChoice.h"
#include "shell/PrinterPanel.h"

#include <QDir>
#include <QTimer>

namespace tavrin {

void FrmToolbox::buildPrinting()
{
    m_batchPrinter = std::make_unique<LabelBatchPrinter>(
        m_database, ProgramFolder::picturesDir(),
        [this](const LabelRecord &label) { return PrintSettings::forLabel(label, m_printerPanel->currentPrinter()); },
        [this](const PrintSettings &settings, const QString &outputFile, int pages) {
            jobPrinted(settings, outputFile, pages);
        });
    m_runtime->setBatchPrinter(m_batchPrinter.get());
}

QString FrmToolbox::currentPrinter() const { return m_printerPanel->currentPrinter(); }

// What the surface shows now, as a label document of that name.
LabelDocument FrmToolbox::surfaceDocument(const QString &labelName) const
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

void FrmToolbox::reportFailure(const QString &error)
{
    Prompter::current().critical(error);
    // An unattended run ends on an error; its status tells the caller.
    if (isUnattended())
        endProgram(ExitError);
}

// The "Print" tool: prints what the surface shows, at once.
void FrmToolbox::printSurface()
{
    const QString name = m_filePanel->labelName().trimmed();
    printDocument(LabelRenderer(surfaceDocument(name), ProgramFolder::picturesDir()), LabelRenderer::Values::Stored);
}

PrintSettings FrmToolbox::surfacePrintSettings(const LabelRecord &label) const
{
    PrintSettings settings = m_printerPanel->printSettings(label.lName);
    settings.useSheetOf(label);
    settings.firstLabel = m_labelFrame->sheetChoice()->firstLabel();
    return settings;
}

void FrmToolbox::printDocument(const LabelRenderer &label, LabelRenderer::Values values)
{
    const PrintSettings settings = surfacePrintSettings(label.document().label);
    const Result<QString> printed = PrintJob::printPages(label, settings, values);
    if (printed.ok())
        jobPrinted(settings, *printed, 1);
    finishPrintJob(printed.errorMessage());
}

void FrmToolbox::jobPrinted(const PrintSettings &settings, const QString &outputFile, int pages)
{
    logLine(QStringLiteral("printed %1 label(s) \"%2\" on \"%3\"%4")
                .arg(pages)
                .arg(settings.documentName, settings.printerName,
                     outputFile.isEmpty() ? QString() : QStringLiteral(": ") + QDir::toNativeSeparators(outputFile)));
    showPrinted(settings.printerName, outputFile, pages);
    sendPrinterCommand(settings.printerName);
}

void FrmToolbox::finishPrintJob(const QString &error)
{
    if (!error.isEmpty()) {
        logLine(QStringLiteral("print failed: %1").arg(error));
        reportFailure(error);
        if (m_closing)
            return;
    }
    if (m_runtimeMode) {
        m_cycleTimer->start();
        return;
    }
    if (!m_commandLine.isEmpty())
        m_closingDelay->start();
}

void FrmToolbox::sendPrinterCommand(const QString &printer)
{
    const QString command = m_settings.GetSettingString(Setting::PrinterCommandAfterJob);
    if (!PrinterCommand::isSet(command) || printer == kBuiltinPdfPrinter)
        return;
    PrinterCommand::send(printer, command, [](const Status &sent) {
        if (!sent.ok()) {
            logLine(sent.errorMessage());
            Prompter::current().warning(sent.errorMessage());
        }
    }, this);
}

// Print mode of a label without a binding: one page with its stored values.
void FrmToolbox::printStoredLabel(const QString &labelName)
{
    m_filePanel->setLabelName(labelName);
    const Result<std::optional<LabelDocument>> found = LabelDocument::load(m_database, labelName);
    if (!found.ok() || !found->has_value()) {
        finishPrintJob(found.ok() ? QStringLiteral("label not found: %1").arg(labelName) : found.errorMessage());
        return;
    }
    // Without a batch there is no external record: bound objects stay empty.
    printDocument(LabelRenderer(std::move(**found), ProgramFolder::picturesDir()), LabelRenderer::Values::Bound);
}

// Print mode of a label bound to an external table: interactive and
// command-line prints run the same batch as the runtime, one page per due
// record, marked after printing.
void FrmToolbox::printBoundLabel(const QString &labelName)
{
    RuntimeBatch batch(m_databasePanel->binding());
    const Result<BatchReport> done = batch.run(labelName, [this, labelName](const DueRecords &records) {
        return m_batchPrinter->printBatch(labelName, records);
    });
    finishPrintJob(done.errorMessage());
}

} // namespace tavrin
