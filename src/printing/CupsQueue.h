#pragma once

#include "core/Result.h"
#include "printing/CupsServer.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace tavrin {

class CupsConnection;

// How a PDF job is printed.
struct CupsJobOptions {
    QString title;            // job-name; shown in the queue, cups-pdf names its file after it
    int copies = 1;           // 1 or more; the queue's driver makes the copies
    QSizeF pageSizeMm;        // the size of every page of the PDF: the label's size
    // Portrait: the media is pageSizeMm and the page lies on it as it is.
    // Landscape: the media is pageSizeMm turned (height x width) and CUPS lays
    // the page on it a quarter turn round, so nothing is cut.
    bool landscape = false;
    // Told once the scheduler has made the job (its number known) and before
    // its document is sent: a caller that must remember the job before it can
    // print does so here. An error cancels the job, and submitting fails with it.
    std::function<Status(int jobId)> created = {};
};

// What the scheduler says about a queue.
struct CupsQueueState {
    bool accepting = false;   // printer-is-accepting-jobs (false after cupsreject)
    bool stopped = false;     // printer-state is stopped (after cupsdisable, or a driver fault)
    QString message;          // printer-state-message, e.g. the reason given to cupsreject -r
    QStringList reasons;      // printer-state-reasons without "none", e.g. "paused"

    // The message and the reasons, as far as there are any.
    QString why() const;
};

// The IPP job states, with their IPP numbers.
enum class CupsJobState { Pending = 3, Held = 4, Processing = 5, Stopped = 6, Cancelled = 7, Aborted = 8, Completed = 9 };

struct CupsJobStatus {
    CupsJobState state = CupsJobState::Pending;
    QStringList reasons;      // job-state-reasons without "none"
    QString message;          // job-state-message, else the printer's message for the job
    QString name;             // job-name: the title it was submitted with
    int pagesDone = 0;        // job-impressions-completed: pages the printer has made so far
    int sheetsDone = 0;       // job-media-sheets-completed

    bool ended() const { return state >= CupsJobState::Cancelled; }
    // The message, else the reasons, else empty.
    QString why() const;
};

// A job on a print queue as the scheduler knows it: its queue, number and name.
struct CupsJobRef {
    QString queue;
    int id = 0;
    QString name; // job-name, as submitted

    bool operator==(const CupsJobRef &) const = default;
};

// The lower-case name of a job state as messages show it ("pending", "processing", ...).
QString jobStateName(CupsJobState state);

// One CUPS print queue, reached through libcups. Every call opens its own
// connection to the scheduler and is bounded by the server's time limit, so
// it can run on the event-loop thread. Errors are values whose message names
// the queue and says why, ready for a log line or a message box.
class CupsQueue {
public:
    explicit CupsQueue(QString name, CupsServer server = {});

    const QString &name() const { return m_name; }
    const CupsServer &server() const { return m_server; }

    // The queue's state; an error when it does not exist or the scheduler
    // cannot be asked.
    Result<CupsQueueState> state() const;
    // Succeeds when the queue exists, accepts jobs and is not stopped.
    // Otherwise the error says which of the three failed and the queue's own
    // reason (printer-state-message or printer-state-reasons).
    Status checkReady() const;

    // Submits a finished PDF file as one job: the given title and copies,
    // custom media of the page size (see CupsJobOptions), fit-to-page off.
    // The queue is checked first (checkReady()), so a refusing, stopped or
    // missing queue gets no job at all. On success the job id is returned
    // and the whole file is in the scheduler's hands; when sending fails
    // halfway, the half-made job is cancelled before the error is returned.
    Result<int> submitPdf(const QString &pdfFile, const CupsJobOptions &options) const;
    // Submits bytes that go to the printer unchanged (application/vnd.cups-raw),
    // with the same checks and guarantees as submitPdf().
    Result<int> submitRaw(const QByteArray &bytes, const QString &title) const;
    // Submits a finished CUPS raster file (application/vnd.cups-raster): its
    // pages carry their own size and resolution, so only title and copies
    // of `options` apply. Same checks and guarantees as submitPdf().
    Result<int> submitRaster(const QString &rasterFile, const CupsJobOptions &options) const;

    // The queue's default resolution in dots per inch (printer-resolution-default,
    // which the scheduler takes from the driver's PPD); an error when the
    // queue cannot be asked or names none.
    Result<int> resolution() const;
    // The queue's PPD copied into a new temporary file, whose name is returned
    // (the caller removes it); an error when the queue has none (a raw queue)
    // or the scheduler cannot be asked.
    Result<QString> fetchPpd() const;

    // A job's state; an error when the scheduler does not know the job.
    Result<CupsJobStatus> jobStatus(int jobId) const;
    // A job's state, or nothing when the scheduler answers that it does not
    // know the job; an error only when it cannot be asked.
    Result<std::optional<CupsJobStatus>> findJob(int jobId) const;
    // Cancels a job that has not ended; it will not print afterwards.
    Status cancelJob(int jobId) const;

private:
    Result<std::unique_ptr<CupsConnection>> connect() const;
    Result<CupsQueueState> stateOn(CupsConnection &connection) const;
    Status readyOn(CupsConnection &connection) const;
    Result<int> submit(QIODevice &document, const char *format, const CupsJobOptions &options) const;
    Result<int> submitFile(const QString &file, const char *format, const CupsJobOptions &options) const;
    Status sendDocument(CupsConnection &connection, int jobId, QIODevice &document, const char *format,
                        const QString &title) const;
    Error jobError(const CupsConnection &connection, const QString &what) const;

    QString m_name;
    CupsServer m_server;
};

} // namespace tavrin
