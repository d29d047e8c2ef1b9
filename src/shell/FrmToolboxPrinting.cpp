// The main window's part in opening and printing labels: the Printer frame,
// the Open Label list, openLabel and the end of a print document.

#include "shell/FrmToolbox.h"

#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Prompter.h"
#include "extdata/ConnectionString.h"
#include "shell/DatabasePanel.h"
#include "extdata/RuntimeBatch.h"
#include "extdata/RuntimeCycle.h"
#include "designer/BoxGuard.h"
#include "shell/ObjectPanel.h"
#include "designer/PanelLogic.h"
#include "shell/FrmOpen.h"
#include "label/LabelLoader.h"
#include "label/LabelRenderer.h"
#include "label/LabelSaving.h"
#include "extdata/LabelBatchPrinter.h"
#include "printing/PrinterCommand.h"
#include "printing/PrinterList.h"
#include "printing/PrinterSets.h"
#include "core/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace tavrin {

namespace {

// Twips of the original layout to pixels at 96 dpi.
int twips(int value) { return value / 15; }

} // namespace

void FrmToolbox::buildPrinting()
{
    m_batchPrinter = std::make_unique<LabelBatchPrinter>(
        m_database, ProgramFolder::picturesDir(),
        [this](const LabelRecord &label) { return PrintSettings::forLabel(label, m_currentPrinter); },
        [this](const PrintSettings &settings, const QString &outputFile, int pages) {
            jobPrinted(settings, outputFile, pages);
        });
    m_runtime->setBatchPrinter(m_batchPrinter.get());

    auto *printers = findChild<QComboBox *>(QStringLiteral("Printeri"));
    connect(printers, &QComboBox::activated, this, &FrmToolbox::choosePrinter);
    keepLastGoodText(findChild<QLineEdit *>(QStringLiteral("kopije")),
                     [](const QString &text) { return readCopies(text).has_value(); });

    // The printer-command editor lies over the upper part of the Printer frame.
    auto *frame = findChild<QGroupBox *>(QStringLiteral("PrinterFrame"));
    auto *editor = new QPlainTextEdit(frame);
    editor->setObjectName(QStringLiteral("sendAfterJob"));
    editor->setGeometry(twips(120), twips(240), twips(3255), twips(920));
    editor->setPlaceholderText(QStringLiteral("Command sent to the printer after each job"));
    editor->hide();

    connect(findChild<QToolButton *>(QStringLiteral("Picture1(7)")), &QToolButton::clicked, this, &FrmToolbox::printSurface);
    connect(findChild<QToolButton *>(QStringLiteral("Picture1(10)")), &QToolButton::clicked, this, &FrmToolbox::showOpenLabelList);
    connect(findChild<QToolButton *>(QStringLiteral("Picture1(12)")), &QToolButton::clicked, this, &FrmToolbox::toggleSendAfterJob);
    connect(findChild<QPushButton *>(QStringLiteral("Label2(2)")), &QPushButton::clicked, this, [this] {
        auto *orientation = findChild<QPushButton *>(QStringLiteral("Label2(2)"));
        orientation->setText(toggledOrientation(orientation->text()));
    });
}

void FrmToolbox::choosePrinter(int index)
{
    // Start-up and hidden runs never change the printer or its setting.
    if (!isVisible() || index < 0)
        return;
    m_currentPrinter = findChild<QComboBox *>(QStringLiteral("Printeri"))->itemText(index);
    m_settings.SaveSettingString(Setting::Printer, QString::number(index));
}

void FrmToolbox::toggleSendAfterJob()
{
    auto *editor = findChild<QPlainTextEdit *>(QStringLiteral("sendAfterJob"));
    if (editor->isVisible()) {
        m_settings.SaveSettingString(Setting::PrinterCommandAfterJob, editor->toPlainText());
        editor->hide();
    } else {
        editor->setPlainText(m_settings.GetSettingString(Setting::PrinterCommandAfterJob));
        editor->show();
        editor->raise();
        editor->setFocus();
    }
}

PrintSettings FrmToolbox::printSettings(const QString &documentName) const
{
    PrintSettings s;
    s.printerName = m_currentPrinter;
    s.landscape = findChild<QPushButton *>(QStringLiteral("Label2(2)"))->text() != QLatin1String("Portrait");
    // A copies text that is no number keeps the default of one copy.
    bool ok = false;
    const int copies = findChild<QLineEdit *>(QStringLiteral("kopije"))->text().trimmed().toInt(&ok);
    s.copies = ok ? std::clamp(copies, 1, kMaxCopies) : 1;
    s.documentName = documentName;
    s.asIs = findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->isChecked();
    return s;
}

LabelDocument FrmToolbox::surfaceDocument(const QString &labelName) const
{
    LabelDocument document;
    document.label.lName = labelName;
    if (!m_layout)
        return document;
    document.label.lWidth = m_layout->labelWidth();
    document.label.lHeight = m_layout->labelHeight();
    document.label.frmScaleMode = scaleModeCode(m_layout->unit());
    document.objects = objectRows(m_layout->pools());
    // Painting order: every object in the order of its stacking key.
    std::stable_sort(document.objects.begin(), document.objects.end(),
                     [](const LabelObjectRecord &a, const LabelObjectRecord &b) { return a.zOrder < b.zOrder; });
    return document;
}

void FrmToolbox::reportFailure(const QString &error)
{
    Prompter::current().critical(error);
    // An unattended run ends on an error; its status tells the caller.
    if (runTimeMode || !m_commandLine.isEmpty())
        endProgram(ExitError);
}

void FrmToolbox::printSurface()
{
    const QString name = findChild<QLineEdit *>(QStringLiteral("TextBox2"))->text().trimmed();
    printDocument(LabelRenderer(surfaceDocument(name), ProgramFolder::picturesDir()), LabelRenderer::Values::Stored);
}

void FrmToolbox::printDocument(const LabelRenderer &label, LabelRenderer::Values values)
{
    const PrintSettings settings = printSettings(label.document().label.lName);
    const Result<QString> printed = PrintJob::printPages(label, settings, values);
    if (printed.ok())
        jobPrinted(settings, *printed, 1);
    FinishPrintJob(printed.errorMessage());
}

void FrmToolbox::jobPrinted(const PrintSettings &settings, const QString &outputFile, int pages)
{
    logLine(QStringLiteral("printed %1 label(s) \"%2\" on \"%3\"%4")
                .arg(pages)
                .arg(settings.documentName, settings.printerName,
                     outputFile.isEmpty() ? QString() : QStringLiteral(": ") + QDir::toNativeSeparators(outputFile)));
    sendPrinterCommand(settings.printerName);
}

void FrmToolbox::FinishPrintJob(const QString &error)
{
    if (!error.isEmpty()) {
        logLine(QStringLiteral("print failed: %1").arg(error));
        reportFailure(error);
        if (m_closing)
            return;
    }
    if (runTimeMode) {
        cycleTimer->start();
        return;
    }
    if (!m_commandLine.isEmpty())
        ClosingDelay->start();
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

// ---------------------------------------------------------------- opening

void FrmToolbox::showOpenLabelList()
{
    ResizeLayout();
    const Result<QList<LabelRecord>> labels = m_database.labels();
    if (!labels.ok()) {
        Prompter::current().warning(labels.errorMessage());
        return;
    }
    QStringList names;
    for (const LabelRecord &r : *labels)
        names << r.lName;
    auto *window = new FrmOpen(names, this);
    connect(window, &FrmOpen::labelChosen, this, [this](const QString &name, bool print) {
        openLabel(name, print ? QStringLiteral("Print") : QStringLiteral("Edit"));
    });
    window->show();
}

void FrmToolbox::applyLabelRecord(const LabelRecord &r)
{
    const auto has = [&r](const char *column) { return !r.nullFields.contains(QLatin1String(column)); };
    if (has("frmScaleMode")) {
        frmScaleMode = r.unit();
        findChild<QPushButton *>(QStringLiteral("btnAction(1)"))
            ->setText(frmScaleMode == ScaleMode::Millimetres ? QStringLiteral("mm") : QStringLiteral("Inch"));
    }
    if (has("lWidth") && r.lWidth > 0)
        findChild<QLineEdit *>(QStringLiteral("TextBox1(0)"))->setText(QString::number(r.lWidth));
    if (has("lHeight") && r.lHeight > 0)
        findChild<QLineEdit *>(QStringLiteral("TextBox1(1)"))->setText(QString::number(r.lHeight));
    if (has("lPrinter")) {
        if (QPrinterInfo::availablePrinterNames().contains(r.lPrinter) || r.lPrinter == kBuiltinPdfPrinter)
            m_currentPrinter = r.lPrinter;
        else if (!r.lPrinter.isEmpty())
            logLine(QStringLiteral("printer \"%1\" of label \"%2\" is not installed; using \"%3\"")
                        .arg(r.lPrinter, r.lName, m_currentPrinter));
    }
    if (has("printerOrientation"))
        findChild<QPushButton *>(QStringLiteral("Label2(2)"))->setText(r.printerOrientation);
    if (has("printerCopies"))
        findChild<QLineEdit *>(QStringLiteral("kopije"))->setText(QString::number(r.printerCopies));
    if (has("Database")) {
        Konekcija = r.Database;
        findChild<QPushButton *>(QStringLiteral("Command2"))->setToolTip(ConnectionString::masked(r.Database));
    }
    // A label without a table still empties the binding: it never runs a batch.
    setTable(has("Table") ? r.Table : QString());
    auto *flag = findChild<QLabel *>(QStringLiteral("Label6"));
    if (has("prnFlag"))
        flag->setText(r.prnFlag);
    if (has("prnExecute"))
        findChild<QLineEdit *>(QStringLiteral("TextBox3(0)"))->setText(r.prnExecute);
    if (has("prnCompleted"))
        findChild<QLineEdit *>(QStringLiteral("TextBox3(1)"))->setText(r.prnCompleted);
    if (has("prnLabelName"))
        flag->setToolTip(r.prnLabelName);
    if (has("prnAsIs"))
        findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->setChecked(r.prnAsIs);
}

void FrmToolbox::openLabel(const QString &labelName, const QString &openMode)
{
    const bool print = openMode == QLatin1String("Print");
    ClearDatabasePanel();
    if (m_layout)
        m_layout->hide();
    const Result<std::optional<LabelRecord>> found = m_database.findLabel(labelName);
    if (!found.ok()) {
        reportFailure(found.errorMessage());
        return;
    }
    m_openedLid = found->has_value() ? (*found)->LID : 0;
    if (found->has_value())
        applyLabelRecord(**found);

    if (print && !Konekcija.isEmpty() && !Tabla.isEmpty()) {
        printBoundLabel(labelName);
        return;
    }
    if (!print) {
        if (Status loaded = loadLabelObjects(labelName, m_openedLid); !loaded.ok())
            Prompter::current().warning(loaded.errorMessage());
        return;
    }
    printStoredLabel(labelName);
}

void FrmToolbox::printStoredLabel(const QString &labelName)
{
    findChild<QLineEdit *>(QStringLiteral("TextBox2"))->setText(labelName);
    const Result<std::optional<LabelDocument>> found = LabelDocument::load(m_database, labelName);
    if (!found.ok() || !found->has_value()) {
        FinishPrintJob(found.ok() ? QStringLiteral("label not found: %1").arg(labelName) : found.errorMessage());
        return;
    }
    // Without a batch there is no external record: bound objects stay empty.
    printDocument(LabelRenderer(std::move(**found), ProgramFolder::picturesDir()), LabelRenderer::Values::Bound);
}

Status FrmToolbox::loadLabelObjects(const QString &labelName, int lid)
{
    ResizeLayout();
    Status result;
    if (lid != 0 && m_layout) {
        const Result<QList<LabelObjectRecord>> rows = m_database.objects(lid);
        if (!rows.ok()) {
            result = rows.error();
        } else {
            LabelLoader loader(m_layout->pools(), PixelScale{frmScaleMode, m_layout->surfaceGeometry().dpi()},
                               ProgramFolder::picturesDir());
            loader.load(*rows, LabelLoader::Values::Stored);
            m_layout->OBJEKT = loader.current();
            if (const auto barcode = loader.lastBarcode())
                m_objectPanel->showBarcodeSettings(barcode->first, barcode->second);
            for (const QString &skipped : loader.skipped())
                logLine(QStringLiteral("label \"%1\": %2").arg(labelName, skipped));
            m_layout->syncElements();
        }
    }
    findChild<QLineEdit *>(QStringLiteral("TextBox2"))->setText(labelName);
    return result;
}

void FrmToolbox::printBoundLabel(const QString &labelName)
{
    // Interactive and command-line prints of a bound label run the same batch
    // as the runtime: one page per due record, marked after printing.
    RuntimeBatch batch(m_databasePanel->binding());
    const Result<BatchReport> done = batch.run(labelName, [this, labelName](const DueRecords &records) {
        return m_batchPrinter->printBatch(labelName, records);
    });
    FinishPrintJob(done.errorMessage());
}

} // namespace tavrin
