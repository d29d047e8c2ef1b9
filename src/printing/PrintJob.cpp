/*
 * Builds one print document for either the built-in PDF printer or a CUPS queue. begin chooses the
 * target: a QPrinter writing PDF into a ReplacingFile, or, for a queue, a PDF or RasterDocument
 * written into a private temporary file. addPage starts painting with the first label, which
 * creates the PagePlan, and nextPlace uses the running m_labels and m_pages counts to decide when
 * a page begins. finish ends painting, runs the hand-over check, then commits the file or submits
 * it to CUPS, possibly waiting for completion. The destructor calls abort.
 */
#include "printing/PrintJob.h"

#include "barcode/DeviceDots.h"
#include "printing/CupsJobFollower.h"
#include "printing/CupsQueue.h"
#include "printing/PrinterList.h"
#include "core/PrivateFolder.h"
#include "printing/PrinterSets.h"
#include "printing/RasterDocument.h"
#include "core/ProgramFolder.h"
#include "core/ReplacingFile.h"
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
#include <QTemporaryFile>

#include <filesystem>
#include <utility>

namespace tavrin {

// Replaces each slash, backslash, control character and NUL with '_', strips leading dots, trims
// and keeps at most 100 characters. "../a/b" becomes "_a_b", and a name left empty becomes
// "label".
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

// The stem carries the local date and time to the second. While a file of that name exists, -2, -3
// and so on are tried in turn.
QString uniquePdfPath(const QString &labelName)
{
    const QDir dir(ProgramFolder::outputDir());
    const QString stem = plainFileName(labelName) + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return path;
}

// The document of a print queue's job, written owner-only into the private
// folder and removed with this object.
Result<std::unique_ptr<QTemporaryFile>> privateJobFile()
{
    const Result<QString> folder = PrivateFolder::path();
    if (!folder)
        return folder.error();
    // Opening creates the file under a unique name from the template. It is closed again so the
    // printer or raster writer can write to it by name, while the object keeps it until destroyed.
    auto file = std::make_unique<QTemporaryFile>(PrivateFolder::fileTemplate(*folder, QStringLiteral("job"), QStringLiteral(".pdf")));
    if (!file->open())
        return makeTransientError(QStringLiteral("Cannot write a print job into %1: %2").arg(QDir::toNativeSeparators(*folder), file->errorString()));
    file->close();
    return file;
}

} // namespace

bool isInstalledPrinter(const QString &name)
{
    // An empty name counts only if it is the built-in PDF printer's name; any other name must be
    // among the system's printer names right now.
    return isBuiltinPdfPrinter(name) || (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name));
}

PrintSettings PrintSettings::forLabel(const LabelRecord &label, const QString &currentPrinter)
{
    PrintSettings s;
    // A label whose own printer is not installed falls back to currentPrinter. Any orientation
    // other than exactly "Portrait", including empty, means landscape, and copies are clamped, so
    // 0 becomes 1.
    s.printerName = isInstalledPrinter(label.lPrinter) ? label.lPrinter : currentPrinter;
    s.landscape = label.printerOrientation != QLatin1String("Portrait");
    s.copies = std::clamp(label.printerCopies, 1, kMaxCopies);
    s.documentName = label.lName;
    s.asIs = label.prnAsIs;
    s.useSheetOf(label);
    return s;
}

PrintSettings PrintSettings::forStation(const LabelRecord &label, const QString &stationPrinter)
{
    PrintSettings s = forLabel(label, stationPrinter);
    const QString named = label.lPrinter.trimmed();
    // Overrides forLabel's choice with the trimmed name, installed or not; only an empty name
    // falls back to stationPrinter.
    s.printerName = named.isEmpty() ? stationPrinter : named;
    return s;
}

void PrintSettings::useSheetOf(const LabelRecord &label)
{
    // Both are cleared first so that settings reused for another label keep neither the previous
    // sheet nor its problem.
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
    // Checked in order: an unreadable stored sheet, then no sheet (fine), then the grid, then
    // whether firstLabel lies on it.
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
    // Anything outside kMinPdfResolution..kMaxPdfResolution, including 0, gives the default
    // instead.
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
    // Surrounding spaces are allowed: " 300 " gives 300, while "abc" or "50" is an error quoting
    // the text as given.
    const int dpi = text.trimmed().toInt(&ok);
    if (!ok || dpi < kMinPdfResolution || dpi > kMaxPdfResolution)
        return makeError(QStringLiteral("--dpi takes a resolution from %1 to %2 dots per inch, not \"%3\".")
                             .arg(kMinPdfResolution)
                             .arg(kMaxPdfResolution)
                             .arg(text));
    return dpi;
}

Result<QString> PrintJob::printPages(const LabelRenderer &label, const PrintSettings &settings, LabelRenderer::Values values,
                                     const QList<LabelRenderer::FieldLookup> &records, const HandOver &handOver)
{
    // Each early return destroys the job, whose destructor calls abort, so an error at any step
    // hands nothing over.
    Result<std::unique_ptr<PrintJob>> job = begin(settings);
    if (!job.ok())
        return job.error();
    (*job)->setHandOver(handOver);
    // Without records the label is still painted once, with a null record.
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
    // A layout error stops the job before any folder, file or printer is touched.
    if (Status s = settings.checkLayout(); !s)
        return s.error();
    std::unique_ptr<PrintJob> job(new PrintJob(settings));
    job->m_pdf = isBuiltinPdfPrinter(settings.printerName);
    if (job->m_pdf) {
        // The output folder is created only when no explicit outputFile is given.
        if (settings.outputFile.isEmpty() && !QDir().mkpath(ProgramFolder::outputDir()))
            return makeTransientError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(ProgramFolder::outputDir())));
        job->m_outputFile = settings.outputFile.isEmpty() ? uniquePdfPath(settings.documentName) : settings.outputFile;
        // The QPrinter writes to the ReplacingFile's writePath; the file takes the name
        // m_outputFile only when finish commits it.
        Result<std::unique_ptr<ReplacingFile>> output = ReplacingFile::create(job->m_outputFile);
        if (!output)
            return output.error();
        job->m_output = std::move(*output);
        job->m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->m_printer->setOutputFormat(QPrinter::PdfFormat);
        job->m_printer->setResolution(resolutionFor(settings));
        job->m_printer->setOutputFileName(job->m_output->writePath());
    } else {
        if (Status s = job->beginForQueue(); !s)
            return s.error();
        // A raster queue has no QPrinter, so it returns before the QPrinter settings below.
        if (job->m_raster)
            return job;
    }
    // In full-page mode the painter's origin is the paper's corner rather than the printable area,
    // so the plan's millimetre places land as planned.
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
    // This adjustment is passed to every paintLabel call of the job.
    m_barWidthAdjustment = barWidthAdjustment(m_settings.printerName);
    const CupsQueue queue(m_settings.printerName);
    const int dpi = resolutionFor(m_settings);
    Result<std::unique_ptr<QTemporaryFile>> document = privateJobFile();
    if (!document)
        return document.error();
    m_jobFile = std::move(*document);
    // A successful result may hold a null RasterDocument; the queue then gets a PDF written by a
    // QPrinter into the same job file.
    Result<std::unique_ptr<RasterDocument>> raster = RasterDocument::forQueue(queue, dpi, m_jobFile->fileName());
    if (!raster)
        return raster.error();
    m_raster = std::move(*raster);
    if (m_raster)
        return {};
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(dpi);
    m_printer->setOutputFileName(m_jobFile->fileName());
    return {};
}

Status PrintJob::startPainter(const LabelRenderer &first)
{
    // A raster queue gets its copies as pages: its driver is not asked to repeat them.
    m_plan.emplace(m_settings, first, m_raster == nullptr);
    // The raster path sets up no layout or painter here; startRasterPage makes a painter for each
    // page.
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
    // Beginning the painter on a QPrinter already starts the first page, which is why nextPlace
    // calls newPage only from the second page on.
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
    // On failure the plan is reset, so a later addPage starts again rather than using a
    // half-started job.
    if (!m_plan) {
        if (Status s = startPainter(label); !s.ok()) {
            m_plan.reset();
            return s;
        }
    }
    const double dpi = resolution();
    // Each label is painted repeats() times, each in the next place. m_labels counts every label
    // placed and selects the next place.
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
    // A new page starts when the label's place lies on a page not yet begun. If the plan puts
    // label index 4 on page 1 while m_pages is 1, a page starts and m_pages becomes 2.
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
    // The previous page is handed to the RasterDocument first. The blank page is sized in whole
    // dots from the page's millimetres at the job's resolution.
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
    // No painter means no raster page is open, which is not an error.
    if (!m_painter)
        return {};
    m_painter->end();
    m_painter.reset();
    // std::exchange passes the painted image on and leaves m_page empty.
    return m_raster->addPage(std::exchange(m_page, QImage()));
}

int PrintJob::resolution() const { return m_raster ? m_raster->resolution() : m_printer->resolution(); }

int PrintJob::resolutionFor(const PrintSettings &settings)
{
    // The PDF printer takes the print's own resolution when set, else the printer entry's, and
    // range-checks either. A queue uses its CUPS resolution, else 300.
    if (isBuiltinPdfPrinter(settings.printerName))
        return pdfResolution(settings.pdfResolution > 0 ? settings.pdfResolution : pdfPrinterResolution(settings.printerName));
    const Result<int> queueResolution = CupsQueue(settings.printerName).resolution();
    return queueResolution ? *queueResolution : kQueueResolution;
}

Status PrintJob::finish()
{
    // A second finish, or one after abort, does nothing and succeeds.
    if (m_finished)
        return {};
    m_finished = true;
    if (!m_painter) {
        // Without a page nothing is printed and nothing is written.
        m_raster.reset();
        m_output.reset();
        m_jobFile.reset();
        return {};
    }
    if (m_raster)
        return finishRaster();
    const bool ended = m_painter->end();
    m_painter.reset();
    // A painter that fails to end, or a printer in error, drops the partial files and names the
    // file that could not be written.
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        const QString written = m_pdf ? m_outputFile : m_jobFile->fileName();
        m_output.reset();
        m_jobFile.reset();
        return makeTransientError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(written)));
    }
    // The check runs only once the whole document is written, and an error here drops both files.
    if (m_handOver.check) {
        if (Status s = m_handOver.check(); !s) {
            m_output.reset();
            m_jobFile.reset();
            return s;
        }
    }
    if (!m_pdf)
        return submitToQueue();
    // Committing gives the file its final name; a commit error is marked transient.
    const Status committed = m_output->commit();
    m_output.reset();
    return committed.ok() ? committed : Status(transient(committed.error()));
}

Status PrintJob::finishRaster()
{
    // The raster document is closed even when its last page failed, but the first error is the one
    // returned.
    Status written = endRasterPage();
    if (Status closed = m_raster->close(); written && !closed)
        written = closed;
    if (!written) {
        m_jobFile.reset();
        return written;
    }
    return submitToQueue();
}

Status PrintJob::submitToQueue()
{
    // With 3 copies and repeats of 1 the queue is asked for 3; with repeats above 1 it is asked
    // for 1.
    const CupsQueue queue(m_settings.printerName);
    // Copies the document does not hold already are made by the queue.
    const int copies = m_plan->repeats() > 1 ? 1 : std::max(1, m_settings.copies);
    const QString jobName = m_handOver.jobName.isEmpty() ? m_settings.documentName : m_handOver.jobName;
    // Only a PDF job passes its page size in millimetres; a raster job sends an empty size.
    CupsJobOptions options{jobName, copies, m_raster ? QSizeF() : m_printer->pageLayout().fullRect(QPageLayout::Millimeter).size(), false};
    // The callback captures queue and jobName by reference; both live until this function returns.
    if (m_handOver.jobCreated)
        options.created = [&](int id) { return m_handOver.jobCreated(CupsJobRef{queue.name(), id, jobName}); };
    const Result<int> job = m_raster ? queue.submitRaster(m_jobFile->fileName(), options) : queue.submitPdf(m_jobFile->fileName(), options);
    // Resetting the temporary file removes the job document right after the submit call, whether
    // or not CUPS took it.
    m_jobFile.reset();
    if (!job)
        return transient(job.error());
    m_jobId = *job;
    if (confirmation() == JobMilestone::Accepted)
        return {};
    // Printed only once CUPS reports the job completed.
    CupsJobFollower follower(queue, m_jobId, JobMilestone::Completed);
    follower.setJobName(jobName);
    QEventLoop wait;
    QObject::connect(&follower, &CupsJobFollower::reached, &wait, &QEventLoop::quit);
    QObject::connect(&follower, &CupsJobFollower::failed, &wait, &QEventLoop::quit);
    follower.start();
    // A local event loop blocks here until the follower reports the job completed or failed.
    wait.exec();
    // If the loop ended for another reason before the follower finished, the job is cancelled
    // rather than left unconfirmed.
    if (!follower.isFinished())
        return unconfirmedJobCancelled(queue);
    return follower.outcome().ok() ? Status() : Status(transient(follower.outcome().error()));
}

// The wait for CUPS was ended from outside before CUPS confirmed the job:
// it does not count as printed, and it is cancelled so that printing the
// same labels again cannot print them twice.
Status PrintJob::unconfirmedJobCancelled(const CupsQueue &queue) const
{
    // The message says whether the cancel worked, since a failed cancel means the labels may still
    // print.
    const Status cancelled = queue.cancelJob(m_jobId);
    const QString what = QStringLiteral("Job %1 on \"%2\" was not confirmed completed before the wait ended").arg(m_jobId).arg(m_settings.printerName);
    return makeTransientError(cancelled ? what + QStringLiteral("; the job was cancelled.")
                                        : what + QStringLiteral("; it may still print: ") + cancelled.errorMessage());
}

namespace {
// A process-wide default read by confirmation(); setDefaultConfirmation changes it for every later
// job.
JobMilestone g_defaultConfirmation = JobMilestone::Accepted;
} // namespace

void PrintJob::setDefaultConfirmation(JobMilestone milestone) { g_defaultConfirmation = milestone; }

JobMilestone PrintJob::confirmation()
{
    // The setting is read on every call, trimmed and compared case-insensitively, so " Completed "
    // chooses Completed.
    const QString stored = SettingsStore().setting(Setting::PrintConfirmation).trimmed();
    if (stored.compare(QLatin1String("completed"), Qt::CaseInsensitive) == 0)
        return JobMilestone::Completed;
    if (stored.compare(QLatin1String("accepted"), Qt::CaseInsensitive) == 0)
        return JobMilestone::Accepted;
    return g_defaultConfirmation;
}

void PrintJob::abort()
{
    // After finish this does nothing, so the destructor leaves a committed file or submitted job
    // alone.
    if (m_finished)
        return;
    m_finished = true;
    if (m_painter) {
        // The painter is ended before the raster document and files it paints into are released.
        m_painter->end();
        m_painter.reset();
    }
    m_raster.reset();
    m_output.reset();
    m_jobFile.reset();
}

} // namespace tavrin
