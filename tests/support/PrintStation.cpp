/*
 * Sets up a program folder in which the runtime edition prints from a job table, runs that edition
 * as a child process, and reads back what it printed. prepareStationFolder() writes into the
 * folder TAVRIN_HOME names. StationFolder points TAVRIN_HOME at a temporary folder only for the
 * duration of that call. A Station starts the runtime on a folder with its own environment, and
 * printedBarcodes() and printedPages() inspect the PDFs in the folder's Output subfolder.
 */
#include "PrintStation.h"

#include "ExternalTools.h"
#include "TestSupport.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"

#include <QDir>
#include <QProcessEnvironment>

namespace tavrin::test {

namespace {

void storeBoundLabel(const QString &connection, const QString &table, const QString &printer)
{
    LabelRecord r;
    r.lName = kStationLabel;
    r.lWidth = 90;
    r.lHeight = 40;
    // An empty printer name falls back to the built-in PDF printer.
    r.lPrinter = printer.isEmpty() ? kBuiltinPdfPrinter : printer;
    r.Database = connection;
    r.Table = table;
    // The flag fields name the same columns and values that storeRuntimeSettings() writes, so
    // label and settings agree on the job table.
    r.hasFlagFields = true;
    r.prnFlag = QStringLiteral("flag");
    r.prnExecute = QStringLiteral("P");
    r.prnCompleted = QStringLiteral("D");
    r.prnLabelName = QStringLiteral("labelname");
    LabelObjectRecord bar;
    bar.oName = QStringLiteral("BarCode");
    bar.oLeft = 10;
    bar.oTop = 8;
    bar.oWidth = 70;
    bar.oHeight = 18;
    bar.oValue = QStringLiteral("STORED");
    // The data field makes the barcode take its value from the job row's payload column; STORED is
    // the object's stored value.
    bar.oDataField = QStringLiteral("payload");
    bar.oBackC = kColourWhite;
    // The text line is a copy of the barcode object with its own name, layer and position, so it
    // shows the same payload column.
    LabelObjectRecord text = bar;
    text.oName = QStringLiteral("Text1");
    text.zOrder = 1;
    text.oTop = 30;
    text.oHeight = 8;
    text.oTextFont = QStringLiteral("DejaVu Sans");
    LabelDatabase db(ProgramFolder::labelDatabase());
    // No station test can run without this label, so a failed save aborts at once.
    if (!db.saveLabel(r, {bar, text}).ok())
        qFatal("the station's label cannot be stored");
}

void storeRuntimeSettings(const QString &connection, const QString &table)
{
    RuntimeSettings s;
    s.connection = connection;
    s.table = table;
    s.flag = QStringLiteral("flag");
    // A cycle of "1" is the one-second polling interval.
    s.cycle = QStringLiteral("1");
    s.execute = QStringLiteral("P");
    s.completed = QStringLiteral("D");
    s.labelNameField = QStringLiteral("labelname");
    s.labelName = kStationLabel;
    s.save(SettingsStore());
}

QStringList finishedPdfs(const QString &programFolder)
{
    const QDir out(QDir(programFolder).filePath(QStringLiteral("Output")));
    QStringList files;
    // Files are sorted by name, so results come back in name order.
    for (const QString &pdf : out.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << out.filePath(pdf);
    return files;
}

} // namespace

void prepareStationFolder(const QString &connection, const QString &table, const QString &printer)
{
    // Creates the folders and files of a fresh installation first, so the label database exists
    // before the label is saved.
    prepareProgramFolder();
    storeBoundLabel(connection, table, printer);
    storeRuntimeSettings(connection, table);
}

StationFolder::StationFolder(const QString &connection, const QString &table, const QString &printer,
                             const QList<std::pair<QString, QString>> &settings)
{
    // The previous value is put back afterwards, so the rest of the test process keeps its program
    // folder.
    const QByteArray before = qgetenv("TAVRIN_HOME");
    qputenv("TAVRIN_HOME", m_dir.path().toLocal8Bit());
    prepareStationFolder(connection, table, printer);
    SettingsStore().saveSettings(settings);
    qputenv("TAVRIN_HOME", before);
}

Station::Station(const QString &programFolder, const QString &platform) : m_folder(programFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), programFolder);
    // With both display variables removed, only QT_QPA_PLATFORM decides how the process runs.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (platform.isEmpty())
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
}

Station::~Station()
{
    // Gives the process ten seconds to end after SIGTERM, then kills it.
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(10000))
            kill();
    }
}

void Station::start() { process.start(programPath(true), {}); }

void Station::kill()
{
    process.kill();
    process.waitForFinished(10000);
}

// Appends whatever arrived on standard error since the last call and returns the whole log so far.
QString Station::log() { return m_log += QString::fromLocal8Bit(process.readAllStandardError()); }

QStringList printedBarcodes(const QString &programFolder, int dpi)
{
    QStringList values;
    for (const QString &pdf : finishedPdfs(programFolder)) {
        for (const QImage &page : rasterisePdf(pdf, dpi))
            values << decodeBarcodes(page).value(0, QStringLiteral("<none>"));
    }
    return values;
}

int printedPages(const QString &programFolder)
{
    int pages = 0;
    // A PDF whose page sizes pdfinfo cannot read adds nothing.
    for (const QString &pdf : finishedPdfs(programFolder))
        pages += int(pdfPageSizesMm(pdf).size());
    return pages;
}

} // namespace tavrin::test
