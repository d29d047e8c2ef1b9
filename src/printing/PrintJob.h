#pragma once

#include "core/ReplacingFile.h"
#include "core/Result.h"
#include "label/LabelRenderer.h"
#include "label/SheetLayout.h"
#include "printing/CupsJobFollower.h"
#include "printing/PagePlan.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTemporaryFile;

namespace tavrin {

class RasterDocument;

// What an unattended batch asks of the hand-over of its document.
struct HandOver {
    HandOver(std::function<Status()> beforeHandOver = {}) : check(std::move(beforeHandOver)) {}

    // Asked once every page is made and before the document goes to the
    // printer (or the PDF file gets its name): an error drops the document,
    // so nothing is printed. A station uses it to make sure the records are
    // still its own after a long print.
    std::function<Status()> check;
    // Told as soon as the scheduler has made the job, before its document is
    // sent and before its confirmation is awaited: a station notes the job
    // here, durably, so that after a crash it asks what became of the job
    // instead of printing the same labels again. An error cancels the job
    // and nothing is printed.
    std::function<Status(const CupsJobRef &job)> jobCreated = {};
    // The name the job is submitted with; empty: the document's name.
    QString jobName = {};
};

struct PrintSettings {
    // What a stored label prints with: its own printer when that is installed
    // (else `currentPrinter`), its orientation, copies and "Print as is".
    static PrintSettings forLabel(const LabelRecord &label, const QString &currentPrinter);
    // What a stored label prints with at an unattended station: the printer
    // the label names, whether or not it is there now (a missing queue is
    // then an error for that label, never a reason to print elsewhere);
    // `stationPrinter` only for a label that names none.
    static PrintSettings forStation(const LabelRecord &label, const QString &stationPrinter);
    // The label's sheet (lSheet), or one label per page when it has none.
    void useSheetOf(const LabelRecord &label);
    // An error when the labels cannot be laid out: a stored sheet that cannot
    // be read, a grid that is not usable, or a first label off the sheet.
    Status checkLayout() const;

    QString printerName;     // a CUPS queue, or the built-in PDF printer
    bool landscape = false;  // the orientation caption is anything but "Portrait"
    int copies = 1;          // copies of every page
    QString documentName;    // the label's name: job title and PDF file name
    int pdfResolution = 0;   // dots per inch the built-in PDF printer lays pages out for (--dpi); 0: its entry's, else the default
    bool asIs = false;       // "Print as is": rulers and margin printed too, the page grows by the margin
    QString outputFile = {}; // the file the built-in PDF printer writes; empty: Output/<label>-<date-time>.pdf
    // Labels laid out N-up on this sheet, page after page; none: one label
    // per page, the page being the label (roll printers).
    std::optional<SheetLayout> sheet = {};
    int firstLabel = 1;      // the position (1-based, across then down) of the first label on the first sheet
    QString sheetProblem = {}; // why the label's stored sheet cannot be used; the job then refuses to begin
};

// One print document: labels are added one at a time and the document goes
// to the spooler (or the PDF file appears) only when it is finished. Pages
// and places follow PagePlan: without a sheet a page has the label's size
// (the queue gets it as custom media); on a sheet copies are repeated
// labels in the next places. The built-in
// PDF printer writes Output/<label>-<date-time>.pdf in the program folder, or
// the file the settings name, through a ReplacingFile: FILE.XXXXXX.part,
// renamed to FILE (replacing an older FILE) only when the document is
// complete. A print queue's document is written owner-only into the
// PrivateFolder and removed once CUPS has it, or the job is dropped.
class PrintJob {
public:
    ~PrintJob();

    static Result<std::unique_ptr<PrintJob>> begin(const PrintSettings &settings);

    // When a job on a print queue counts as printed: when CUPS has accepted
    // it (CUPS then holds the label and prints it even if this program
    // ends), or when CUPS reports the job completed. The setting
    // "PrintConfirmation" ("accepted" or "completed") chooses; without it,
    // the default below.
    static JobMilestone confirmation();
    // What confirmation() is when the setting is empty or names neither
    // "accepted" nor "completed": Accepted unless a program sets another (a
    // print station waits for Completed, which is safe wherever the scheduler
    // keeps its job history, as CUPS does by default).
    static void setDefaultConfirmation(JobMilestone milestone);

    // One document of the label: a page per record (one page with a null
    // record when `records` is empty). Returns the PDF file written by the
    // built-in printer (empty for a print queue) once the document has been
    // handed over; on an error nothing is printed and nothing is written.
    // `handOver` as for setHandOver().
    static Result<QString> printPages(const LabelRenderer &label, const PrintSettings &settings, LabelRenderer::Values values,
                                      const QList<LabelRenderer::FieldLookup> &records = {}, const HandOver &handOver = {});

    // What finish() asks and tells around handing the document over (HandOver).
    void setHandOver(HandOver handOver) { m_handOver = std::move(handOver); }

    // Paints one label in the next place: a new page, or the next position of
    // the sheet (a new sheet when the last one is full). Filled as
    // LabelRenderer::paint says. Every object is painted at the printer's
    // own resolution. A page that cannot be painted is an error and the
    // document must then be dropped.
    Status addPage(const LabelRenderer &label, LabelRenderer::Values values,
                   const LabelRenderer::FieldLookup *record = nullptr);
    // Ends the document; the error says why the printer did not take it.
    // Without any page nothing is printed and nothing is written.
    Status finish();
    // Drops the document: nothing reaches the printer, no file remains.
    void abort();

    int pageCount() const { return m_pages; }
    int labelCount() const { return m_labels; }
    // Device dots per inch the pages are painted at.
    int resolution() const;
    // Device dots per inch a job with these settings paints its pages at: the
    // built-in PDF printer's layout resolution, or the queue's own (300 when
    // the queue names none).
    static int resolutionFor(const PrintSettings &settings);
    bool isPdf() const { return m_pdf; }
    // The PDF file written by the built-in printer (after finish()).
    QString outputFile() const { return m_outputFile; }
    // The CUPS job of a print queue (after finish()); 0 for the PDF printer.
    int jobId() const { return m_jobId; }
    const PrintSettings &settings() const { return m_settings; }

    // The resolution the built-in PDF printer lays pages out for, unless the
    // setting "PdfResolution" names another: the commonest thermal printers
    // print 203 dots per inch, and a barcode module of whole 203-dpi dots
    // also scans when the PDF is printed at 300 or 600 dpi.
    static constexpr int kPdfResolution = 203;
    // The resolution of the built-in PDF printer when neither the printer's
    // entry nor the print names one: kPdfResolution, or the setting.
    static int defaultPdfResolution();
    // The resolution of a print queue that names none.
    static constexpr int kQueueResolution = 300;

private:
    explicit PrintJob(PrintSettings settings);
    Status beginForQueue();
    Status startPainter(const LabelRenderer &first);
    Status startRasterPage();
    Status endRasterPage();
    Status finishRaster();
    Status submitToQueue();
    Status unconfirmedJobCancelled(const CupsQueue &queue) const;
    // Starts the page the next label goes on, when it needs a new one, and
    // returns that label's corner on its page in millimetres.
    Result<QPointF> nextPlace();

    PrintSettings m_settings;
    std::unique_ptr<QPrinter> m_printer;       // a PDF document
    std::unique_ptr<RasterDocument> m_raster;  // or raster pages, for a queue whose driver reads only those
    QImage m_page;                             // the raster page being painted
    int m_barWidthAdjustment = 0;              // the print queue's, in dots
    std::unique_ptr<QPainter> m_painter;
    std::optional<PagePlan> m_plan;
    bool m_pdf = false;
    int m_pages = 0;
    int m_labels = 0;
    bool m_finished = false;
    std::unique_ptr<ReplacingFile> m_output;    // the built-in PDF printer's file
    std::unique_ptr<QTemporaryFile> m_jobFile;  // a print queue's document
    QString m_outputFile;
    int m_jobId = 0;
    HandOver m_handOver;
};

// A resolution given by the user (--dpi) for the built-in PDF printer: a
// whole number from kMinPdfResolution to kMaxPdfResolution dots per inch.
constexpr int kMinPdfResolution = 72;
constexpr int kMaxPdfResolution = 2400;
Result<int> pdfResolutionFrom(const QString &text);

// Whether a printer of that name can be printed to now: a print queue of
// the system, or the built-in PDF printer.
bool isInstalledPrinter(const QString &name);

// A file name made from a label name: no path separators, no leading dots,
// no control characters.
QString plainFileName(const QString &name);

} // namespace tavrin
