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
#include "printing/PrinterCommand.h"
#include "printing/PrinterList.h"
#include "printing/PrinterSets.h"
#include "core/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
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

namespace {

// The runtime cycle's print step, carried out by the main window.
class ToolboxBatchPrinter : public BatchPrinter {
public:
    explicit ToolboxBatchPrinter(FrmToolbox &window) : m_window(window) {}
    Status printBatch(const QString &labelName, const DueRecords &records) override
    {
        return m_window.printBatch(labelName, records);
    }

private:
    FrmToolbox &m_window;
};

} // namespace

void FrmToolbox::buildPrinting()
{
    m_batchPrinter = std::make_unique<ToolboxBatchPrinter>(*this);
    m_runtime->setBatchPrinter(m_batchPrinter.get());
    m_capture = new CapturePrint(Timer1, Timer2, this);
    connect(m_capture, &CapturePrint::finished, this, [this](const QString &error) {
        // RestoreAfterPrint: the snapshot moved nothing, and the surface stays hidden.
        FinishPrintJob(error);
    });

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
    s.copies = ok ? std::clamp(copies, 1, 9999) : 1;
    s.documentName = documentName;
    return s;
}

LabelSnapshot FrmToolbox::surfaceSnapshot() const
{
    const bool asIs = findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->isChecked();
    if (!m_layout)
        return LabelSnapshot::take(ElementPools(), frmScaleMode, 0, 0, asIs);
    LabelSnapshot snapshot =
        LabelSnapshot::take(m_layout->pools(), m_layout->unit(), m_layout->labelWidth(), m_layout->labelHeight(), asIs);
    if (asIs)
        snapshot.furniture = m_layout->surfaceGeometry();
    return snapshot;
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
    Result<std::unique_ptr<PrintJob>> job = PrintJob::begin(printSettings(name));
    Status printed = job.ok() ? (*job)->addPage(surfaceSnapshot()) : Status(job.error());
    if (printed.ok())
        printed = (*job)->finish();
    FinishPrintJob(printed.errorMessage());
}

void FrmToolbox::FinishPrintJob(const QString &error)
{
    if (!error.isEmpty()) {
        logLine(QStringLiteral("print failed: %1").arg(error));
        reportFailure(error);
        if (m_closing)
            return;
    } else {
        sendPrinterCommand();
    }
    if (runTimeMode) {
        cycleTimer->start();
        return;
    }
    if (!m_commandLine.isEmpty())
        ClosingDelay->start();
}

void FrmToolbox::sendPrinterCommand()
{
    const QString command = m_settings.GetSettingString(Setting::PrinterCommandAfterJob);
    if (!PrinterCommand::isSet(command) || m_currentPrinter == kBuiltinPdfPrinter)
        return;
    PrinterCommand::send(m_currentPrinter, command, [](const Status &sent) {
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
        if (Status loaded = loadLabelObjects(labelName, m_openedLid, nullptr, false); !loaded.ok())
            Prompter::current().warning(loaded.errorMessage());
        return;
    }
    if (Status started = printPages(labelName, m_openedLid, {}); !started.ok())
        FinishPrintJob(started.errorMessage());
}

Status FrmToolbox::loadLabelObjects(const QString &labelName, int lid, const LabelLoader::BoundLookup *record, bool print)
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
            loader.load(*rows, print ? LabelLoader::Values::Bound : LabelLoader::Values::Stored, record);
            m_layout->OBJEKT = loader.current();
            if (const auto barcode = loader.lastBarcode())
                m_objectPanel->showBarcodeSettings(barcode->first, barcode->second);
            for (const QString &skipped : loader.skipped())
                logLine(QStringLiteral("label \"%1\": %2").arg(labelName, skipped));
            m_layout->syncElements();
        }
    }
    findChild<QLineEdit *>(QStringLiteral("TextBox2"))->setText(labelName);
    if (print && m_layout)
        m_layout->hide();
    return result;
}

Status FrmToolbox::printPages(const QString &labelName, int lid, const QList<LabelLoader::BoundLookup> &records)
{
    const int pages = records.isEmpty() ? 1 : int(records.size());
    return m_capture->start(
        printSettings(labelName), pages,
        [this, labelName, lid, records](int page) {
            return loadLabelObjects(labelName, lid, records.isEmpty() ? nullptr : &records[page], true);
        },
        [this] { return surfaceSnapshot(); });
}

Status FrmToolbox::printRecords(const QString &labelName, int lid, const DueRecords &records)
{
    QList<LabelLoader::BoundLookup> lookups;
    for (const DueRecord &record : records)
        lookups << [record](const QString &field) { return record.boundValue(field); };
    if (Status started = printPages(labelName, lid, lookups); !started.ok())
        return started;
    // The batch marks its records only when the document is with the printer:
    // wait here, the capture timers running in this loop.
    QEventLoop wait;
    QString error;
    connect(m_capture, &CapturePrint::finished, &wait, [&](const QString &e) {
        error = e;
        wait.quit();
    });
    wait.exec();
    if (!error.isEmpty())
        return Error{error};
    logLine(QStringLiteral("printed %1 label(s) \"%2\" on \"%3\"").arg(records.size()).arg(labelName, m_currentPrinter));
    sendPrinterCommand();
    return {};
}

Status FrmToolbox::printBatch(const QString &labelName, const DueRecords &records)
{
    const Result<std::optional<LabelRecord>> found = m_database.findLabel(labelName);
    if (!found.ok())
        return found.error();
    if (!found->has_value())
        return Error{QStringLiteral("label not found: %1").arg(labelName)};
    applyLabelRecord(**found);
    return printRecords(labelName, (*found)->LID, records);
}

void FrmToolbox::printBoundLabel(const QString &labelName)
{
    // Interactive and command-line prints of a bound label run the same batch
    // as the runtime: one page per due record, marked after printing.
    RuntimeBatch batch(m_databasePanel->binding());
    const Result<BatchReport> done = batch.run(labelName, [this, labelName](const DueRecords &records) {
        return printRecords(labelName, m_openedLid, records);
    });
    FinishPrintJob(done.errorMessage());
}

} // namespace tavrin
