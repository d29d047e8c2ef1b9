#include "printing/PrintJob.h"

#include "barcode/DeviceDots.h"
#include "printing/CupsJobFollower.h"
#include "printing/CupsQueue.h"
#include "printing/PrinterList.h"
#include "printing/PrinterSets.h"
#include "printing/RasterDocument.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <filesystem>
#include <utility>

namespace tavrin {

QString plainFileName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c == QChar(0))
            out += QLatin1Char('_');
        else
            out += c;
    }
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    out = out.trimmed().left(100);
    return out.isEmpty() ? QStringLiteral("label") : out;
}

namespace {

QString uniquePdfPath(const QString &labelName)
{
    const QDir dir(ProgramFolder::outputDir());
    const QString stem = plainFileName(labelName) + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".part")); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return path;
}

// A file the built-in printer was asked to write: not a folder, in a
// folder that exists and may be written, known before any page is painted.
Status checkOutputFile(const QString &file)
{
    const QFileInfo info(file);
    if (info.isDir())
        return makeError(QStringLiteral("Cannot write %1: it is a folder.").arg(QDir::toNativeSeparators(file)));
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return makeError(QStringLiteral("Cannot write %1: the folder %2 does not exist or cannot be written.")
                             .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(folder.filePath())));
    return {};
}

} // namespace

bool isInstalledPrinter(const QString &name)
{
    return isBuiltinPdfPrinter(name) || (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name));
}

PrintSettings PrintSettings::forLabel(const LabelRecord &label, const QString &currentPrinter)
{
    PrintSettings s;
    s.printerName = isInstalledPrinter(label.lPrinter) ? label.lPrinter : currentPrinter;
    s.landscape = label.printerOrientation != QLatin1String("Portrait");
    s.copies = std::clamp(label.printerCopies, 1, kMaxCopies);
    s.documentName = label.lName;
    s.asIs = label.prnAsIs;
    s.useSheetOf(label);
    return s;
}

void PrintSettings::useSheetOf(const LabelRecord &label)
{
    sheet.reset();
    sheetProblem.clear();
    if (label.lSheet.isEmpty())
        return;
    Result<SheetLayout> stored = SheetLayout::fromText(label.lSheet);
    if (stored)
        sheet = *stored;
    else
        sheetProblem = QStringLiteral("The sheet of the label \"%1\" cannot be used: %2").arg(label.lName, stored.errorMessage());
}

Status PrintSettings::checkLayout() const
{
    if (!sheetProblem.isEmpty())
        return makeError(sheetProblem);
    if (!sheet)
        return {};
    if (Status s = sheet->check(); !s)
        return s;
    return sheet->checkFirstLabel(firstLabel);
}

namespace {

// The layout resolution of the built-in PDF printer: the one asked for, else
// the default.
int pdfResolution(int requested)
{
    return requested >= kMinPdfResolution && requested <= kMaxPdfResolution ? requested : PrintJob::defaultPdfResolution();
}

} // namespace

int PrintJob::defaultPdfResolution()
{
    const int stored = SettingsStore().readNumber(Setting::PdfResolution);
    return stored >= kMinPdfResolution && stored <= kMaxPdfResolution ? stored : kPdfResolution;
}

Result<int> pdfResolutionFrom(const QString &text)
{
    bool ok = false;
    const int dpi = text.trimmed().toInt(&ok);
    if (!ok || dpi < kMinPdfResolution || dpi > kMaxPdfResolution)
        return makeError(QStringLiteral("--dpi takes a resolution from %1 to %2 dots per inch, not \"%3\".")
                             .arg(kMinPdfResolution)
                             .arg(kMaxPdfResolution)
                             .arg(text));
    return dpi;
}

Result<QString> PrintJob::printPages(const LabelRenderer &label, const PrintSettings &settings, LabelRenderer::Values values,
                                     const QList<LabelRenderer::FieldLookup> &records)
{
    Result<std::unique_ptr<PrintJob>> job = begin(settings);
    if (!job.ok())
        return job.error();
    if (records.isEmpty()) {
        if (Status s = (*job)->addPage(label, values, nullptr); !s.ok())
            return s.error();
    }
    for (const LabelRenderer::FieldLookup &record : records) {
        if (Status s = (*job)->addPage(label, values, &record); !s.ok())
            return s.error();
    }
    if (Status s = (*job)->finish(); !s.ok())
        return s.error();
    return (*job)->outputFile();
}

PrintJob::PrintJob(PrintSettings settings) : m_settings(std::move(settings)) {}

PrintJob::~PrintJob() { abort(); }

Result<std::unique_ptr<PrintJob>> PrintJob::begin(const PrintSettings &settings)
{
    if (Status s = settings.checkLayout(); !s)
        return s.error();
    std::unique_ptr<PrintJob> job(new PrintJob(settings));
    job->m_pdf = isBuiltinPdfPrinter(settings.printerName);
    if (job->m_pdf) {
        if (settings.outputFile.isEmpty() && !QDir().mkpath(ProgramFolder::outputDir()))
            return makeTransientError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(ProgramFolder::outputDir())));
        if (!settings.outputFile.isEmpty()) {
            if (Status s = checkOutputFile(settings.outputFile); !s)
                return s.error();
        }
        job->m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->m_printer->setOutputFormat(QPrinter::PdfFormat);
        job->m_printer->setResolution(pdfResolution(settings.pdfResolution > 0 ? settings.pdfResolution
                                                                               : pdfPrinterResolution(settings.printerName)));
        job->m_outputFile = settings.outputFile.isEmpty() ? uniquePdfPath(settings.documentName) : settings.outputFile;
        job->m_partFile = job->m_outputFile + QStringLiteral(".part");
        job->m_printer->setOutputFileName(job->m_partFile);
    } else {
        if (Status s = job->beginForQueue(); !s)
            return s.error();
        if (job->m_raster)
            return job;
    }
    job->m_printer->setFullPage(true);
    job->m_printer->setDocName(settings.documentName);
    job->m_printer->setCreator(QStringLiteral("Tavrin"));
    return job;
}

// A print queue gets the document at the queue's own resolution, handed to
// CUPS as one job whose id and state are known: as raster pages when its
// driver reads nothing else (every edge then lands on the dot the renderer
// chose), else as a PDF.
Status PrintJob::beginForQueue()
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_settings.printerName);
    if (m_settings.printerName.isEmpty() || info.isNull())
        return makeTransientError(QStringLiteral("The printer \"%1\" is not installed.").arg(m_settings.printerName));
    m_barWidthAdjustment = barWidthAdjustment(m_settings.printerName);
    const CupsQueue queue(m_settings.printerName);
    const Result<int> queueResolution = queue.resolution();
    const int dpi = queueResolution ? *queueResolution : kQueueResolution;
    m_partFile = QDir(QDir::tempPath()).filePath(
        QStringLiteral("tavrin-job-%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16));
    Result<std::unique_ptr<RasterDocument>> raster = RasterDocument::forQueue(queue, dpi, m_partFile + QStringLiteral(".ras"));
    if (!raster)
        return raster.error();
    m_raster = std::move(*raster);
    if (m_raster) {
        m_partFile += QStringLiteral(".ras");
        return {};
    }
    m_partFile += QStringLiteral(".pdf");
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(dpi);
    m_printer->setOutputFileName(m_partFile);
    return {};
}

Status PrintJob::startPainter(const LabelRenderer &first)
{
    // A raster queue gets its copies as pages: its driver is not asked to repeat them.
    m_plan.emplace(m_settings, first, m_raster == nullptr);
    if (m_raster)
        return {};
    const QPageLayout layout = m_plan->pageLayout();
    if (!m_printer->setPageLayout(layout)) {
        const QSizeF page = layout.fullRect(QPageLayout::Millimeter).size();
        return Error{QStringLiteral("The printer \"%1\" cannot take a page of %2 x %3 mm.")
                         .arg(m_settings.printerName)
                         .arg(page.width())
                         .arg(page.height())};
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        return makeTransientError(m_pdf ? QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(m_outputFile))
                                        : QStringLiteral("The printer \"%1\" does not accept the job.").arg(m_settings.printerName));
    }
    return {};
}

Status PrintJob::addPage(const LabelRenderer &label, LabelRenderer::Values values, const LabelRenderer::FieldLookup *record)
{
    if (m_finished)
        return Error{QStringLiteral("The print document is already finished.")};
    if (!m_plan) {
        if (Status s = startPainter(label); !s.ok()) {
            m_plan.reset();
            return s;
        }
    }
    const double dpi = resolution();
    for (int i = 0; i < m_plan->repeats(); ++i) {
        const Result<QPointF> corner = nextPlace();
        if (!corner)
            return corner.error();
        if (Status painted = m_plan->paintLabel(*m_painter, label, dpi, *corner, values, record, m_barWidthAdjustment);
            !painted.ok())
            return painted;
        ++m_labels;
    }
    return {};
}

Result<QPointF> PrintJob::nextPlace()
{
    const PagePlan::Place place = m_plan->place(m_labels);
    if (place.page >= m_pages) {
        if (m_raster) {
            if (Status s = startRasterPage(); !s)
                return s.error();
        } else if (m_pages > 0 && !m_printer->newPage()) {
            return makeTransientError(QStringLiteral("The printer \"%1\" refused a new page.").arg(m_settings.printerName));
        }
        m_pages = place.page + 1;
    }
    return place.corner;
}

Status PrintJob::startRasterPage()
{
    if (Status s = endRasterPage(); !s)
        return s;
    const QSizeF pageMm = m_plan->pageSizeMm();
    m_page = m_raster->blankPage(QSize(dotsCovering(pageMm.width(), resolution()), dotsCovering(pageMm.height(), resolution())));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_page)) {
        m_painter.reset();
        return makeTransientError(QStringLiteral("Cannot paint a page of %1 x %2 dots.").arg(m_page.width()).arg(m_page.height()));
    }
    return {};
}

Status PrintJob::endRasterPage()
{
    if (!m_painter)
        return {};
    m_painter->end();
    m_painter.reset();
    return m_raster->addPage(std::exchange(m_page, QImage()));
}

int PrintJob::resolution() const { return m_raster ? m_raster->resolution() : m_printer->resolution(); }

Status PrintJob::finish()
{
    if (m_finished)
        return {};
    m_finished = true;
    if (!m_painter) {
        if (m_raster) { // the raster file was opened at the start
            m_raster.reset();
            QFile::remove(m_partFile);
        }
        return {};
    }
    if (m_raster)
        return finishRaster();
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        QFile::remove(m_partFile);
        return makeTransientError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(m_pdf ? m_outputFile : m_partFile)));
    }
    if (!m_pdf)
        return submitToQueue();
    // rename(2) replaces an older file of that name in one step.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_partFile).toStdString(), QFile::encodeName(m_outputFile).toStdString(), error);
    if (error) {
        QFile::remove(m_partFile);
        return makeTransientError(QStringLiteral("Cannot write %1: %2")
                                      .arg(QDir::toNativeSeparators(m_outputFile), QString::fromLocal8Bit(error.message())));
    }
    return {};
}

Status PrintJob::finishRaster()
{
    Status written = endRasterPage();
    if (Status closed = m_raster->close(); written && !closed)
        written = closed;
    if (!written) {
        QFile::remove(m_partFile);
        return written;
    }
    return submitToQueue();
}

Status PrintJob::submitToQueue()
{
    const CupsQueue queue(m_settings.printerName);
    // Copies the document does not hold already are made by the queue.
    const int copies = m_plan->repeats() > 1 ? 1 : std::max(1, m_settings.copies);
    const Result<int> job = m_raster
        ? queue.submitRaster(m_partFile, {m_settings.documentName, copies, {}, false})
        : queue.submitPdf(m_partFile, {m_settings.documentName, copies,
                                       m_printer->pageLayout().fullRect(QPageLayout::Millimeter).size(), false});
    QFile::remove(m_partFile);
    if (!job)
        return transient(job.error());
    m_jobId = *job;
    if (confirmation() == JobMilestone::Accepted)
        return {};
    // Printed only once CUPS reports the job completed.
    CupsJobFollower follower(queue, m_jobId, JobMilestone::Completed);
    QEventLoop wait;
    QObject::connect(&follower, &CupsJobFollower::reached, &wait, &QEventLoop::quit);
    QObject::connect(&follower, &CupsJobFollower::failed, &wait, &QEventLoop::quit);
    follower.start();
    wait.exec();
    return follower.outcome().ok() ? Status() : Status(transient(follower.outcome().error()));
}

JobMilestone PrintJob::confirmation()
{
    return SettingsStore().GetSettingString(Setting::PrintConfirmation).trimmed().compare(QLatin1String("completed"), Qt::CaseInsensitive) == 0
        ? JobMilestone::Completed
        : JobMilestone::Accepted;
}

void PrintJob::abort()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    m_raster.reset();
    QFile::remove(m_partFile);
}

} // namespace tavrin
