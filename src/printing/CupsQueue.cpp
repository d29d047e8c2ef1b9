/*
 * Talks to one CUPS queue through libcups. Each public call opens its own connection through
 * connect(), which first rejects a bad queue name, then sends one or more IPP requests and turns
 * any failure into an Error that names the queue. Submitting runs in this order: connect, then
 * readyOn (which reads the queue's state through stateOn), then cupsCreateJob with options
 * gathered in JobOptions, then the optional created callback, then sendDocument. If the callback
 * or sendDocument fails, the job is cancelled. The state, resolution and job queries each send one
 * attributes request and read the fields they need from the answer.
 */
#include "printing/CupsQueue.h"

#include "printing/CupsConnection.h"

#include <QBuffer>
#include <QFile>
#include <cmath>

namespace tavrin {

namespace {

// Documents are streamed to the scheduler 64 KiB at a time, so a large file is never read into
// memory whole.
constexpr qint64 kChunkSize = 64 * 1024;

// "Custom.60x30mm", the custom media name CUPS understands for PPD and IPP queues.
QByteArray customMediaName(QSizeF mm)
{
    // Rounds each side to two decimals, then prints it with up to eight significant digits and no
    // trailing zeros: 60.004 gives round(6000.4)/100 = 60, printed "60"; 62.345 prints as "62.35".
    auto number = [](qreal value) { return QByteArray::number(std::round(value * 100.0) / 100.0, 'g', 8); };
    return "Custom." + number(mm.width()) + 'x' + number(mm.height()) + "mm";
}

// libcups options for a job; freed with the object.
class JobOptions {
public:
    JobOptions() = default;
    // Copying is deleted so the option array has exactly one owner, and cupsFreeOptions runs once
    // for it.
    ~JobOptions() { cupsFreeOptions(m_count, m_options); }
    JobOptions(const JobOptions &) = delete;
    JobOptions &operator=(const JobOptions &) = delete;

    // cupsAddOption updates the array through the pointer and returns the new count, so the count
    // must be stored each time or later calls and the free would see a stale size.
    void add(const char *name, const QByteArray &value) { m_count = cupsAddOption(name, value.constData(), m_count, &m_options); }
    int count() const { return m_count; }
    cups_option_t *options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t *m_options = nullptr;
};

void addPageOptions(JobOptions &options, const CupsJobOptions &job)
{
    // For landscape the media is turned, so a 60x30 mm label goes out as Custom.30x60mm.
    // orientation-requested 4 is IPP landscape and 3 is portrait, and it tells CUPS to lay the
    // page a quarter turn round on that media.
    const QSizeF media = job.landscape ? job.pageSizeMm.transposed() : job.pageSizeMm;
    options.add("copies", QByteArray::number(job.copies));
    options.add("media", customMediaName(media));
    options.add("orientation-requested", job.landscape ? "4" : "3");
    // Keeps the scheduler from scaling the page, so the label prints at its own size on the custom
    // media.
    options.add("fit-to-page", "false");
}

} // namespace

QString CupsQueueState::why() const
{
    // With message "Out of paper" and reasons media-empty this gives "Out of paper (media-empty)".
    // With neither it gives a fixed phrase, so an error built from it never ends in an empty
    // reason.
    const QString codes = reasons.join(QStringLiteral(", "));
    if (message.isEmpty())
        return codes.isEmpty() ? QStringLiteral("no reason given") : codes;
    return codes.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, codes);
}

QString CupsJobStatus::why() const
{
    // Unlike the queue's why(), this can return an empty string; stateText in JobFate.cpp tests
    // for that.
    return message.isEmpty() ? reasons.join(QStringLiteral(", ")) : message;
}

QString jobStateName(CupsJobState state)
{
    switch (state) {
    case CupsJobState::Pending: return QStringLiteral("pending");
    case CupsJobState::Held: return QStringLiteral("held");
    case CupsJobState::Processing: return QStringLiteral("processing");
    case CupsJobState::Stopped: return QStringLiteral("stopped");
    case CupsJobState::Cancelled: return QStringLiteral("cancelled");
    case CupsJobState::Aborted: return QStringLiteral("aborted");
    case CupsJobState::Completed: return QStringLiteral("completed");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an unchecked
    // number.
    return QStringLiteral("unknown");
}

CupsQueue::CupsQueue(QString name, CupsServer server) : m_name(std::move(name)), m_server(std::move(server)) {}

Result<std::unique_ptr<CupsConnection>> CupsQueue::connect() const
{
    // Every public call goes through here, so a malformed queue name fails before any connection
    // is attempted.
    if (Status valid = checkQueueName(m_name); !valid)
        return valid.error();
    return CupsConnection::open(m_server);
}

Result<CupsQueueState> CupsQueue::state() const
{
    Result<std::unique_ptr<CupsConnection>> connection = connect();
    if (!connection)
        return connection.error();
    // The connection lives until this function returns; stateOn only borrows it.
    return stateOn(**connection);
}

Result<CupsQueueState> CupsQueue::stateOn(CupsConnection &connection) const
{
    IppMessage request = connection.newPrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, m_name);
    static const char *const wanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                         "printer-is-accepting-jobs"};
    // Asks for exactly the four attributes read below, which keeps the answer small.
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    Result<IppMessage> answer = connection.exchange(
        std::move(request), QStringLiteral("The print server could not tell the state of the printer \"%1\"").arg(m_name));
    if (!answer) {
        // The status libcups recorded for this exchange tells a missing queue apart from other
        // failures, so that case gets the plainer message that the queue does not exist.
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return Error{QStringLiteral("The printer \"%1\" does not exist.").arg(m_name)};
        return answer.error();
    }
    ipp_t *attributes = answer->get();
    CupsQueueState state;
    state.accepting = ippGetBoolean(ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0);
    // Only the stopped printer-state counts; idle and processing both count as running.
    state.stopped = ippGetInteger(ippFindAttribute(attributes, "printer-state", IPP_TAG_ENUM), 0) == IPP_PSTATE_STOPPED;
    state.message = ippText(attributes, "printer-state-message");
    state.reasons = ippKeywords(attributes, "printer-state-reasons");
    return state;
}

Status CupsQueue::checkReady() const
{
    Result<std::unique_ptr<CupsConnection>> connection = connect();
    if (!connection)
        return connection.error();
    return readyOn(**connection);
}

// Takes a connection so that submit can check readiness and create the job over the same one.
// Accepting is checked before stopped, so a queue that both refuses jobs and is stopped reports
// the refusal.
Status CupsQueue::readyOn(CupsConnection &connection) const
{
    const Result<CupsQueueState> state = stateOn(connection);
    if (!state)
        return state.error();
    if (!state->accepting)
        return Error{QStringLiteral("The printer \"%1\" does not accept jobs: %2").arg(m_name, state->why())};
    if (state->stopped)
        return Error{QStringLiteral("The printer \"%1\" is stopped: %2").arg(m_name, state->why())};
    return {};
}

Result<int> CupsQueue::submitPdf(const QString &pdfFile, const CupsJobOptions &options) const
{
    // Only PDF jobs need a page size, because submit adds the media and orientation options only
    // when pageSizeMm is set.
    if (options.pageSizeMm.isEmpty())
        return Error{QStringLiteral("The page size of the job for the printer \"%1\" is not set.").arg(m_name)};
    return submitFile(pdfFile, CUPS_FORMAT_PDF, options);
}

Result<int> CupsQueue::submitRaster(const QString &rasterFile, const CupsJobOptions &options) const
{
    // Copying only title, copies and created leaves pageSizeMm empty, so submit skips
    // addPageOptions and sends at most a copies option.
    CupsJobOptions rasterOptions;
    rasterOptions.title = options.title;
    rasterOptions.copies = options.copies;
    rasterOptions.created = options.created;
    return submitFile(rasterFile, "application/vnd.cups-raster", rasterOptions);
}

Result<int> CupsQueue::submitFile(const QString &fileName, const char *format, const CupsJobOptions &options) const
{
    // This check runs only for file jobs; submitRaw always uses the default of one copy.
    if (options.copies < 1)
        return Error{QStringLiteral("Cannot print %1 copies.").arg(options.copies)};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString())};
    // The QFile stays open until submit returns, by which time every chunk has been read and sent.
    return submit(file, format, options);
}

Result<int> CupsQueue::submitRaw(const QByteArray &bytes, const QString &title) const
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CupsJobOptions options;
    options.title = title;
    // An empty page size and one copy mean the raw job goes out with no options at all.
    return submit(buffer, CUPS_FORMAT_RAW, options);
}

// Readiness is checked before cupsCreateJob, so a refusing queue never gets a job. The created
// callback runs after the job number exists but before any bytes are sent, so a caller that cannot
// record the job can still cancel it before anything prints.
Result<int> CupsQueue::submit(QIODevice &document, const char *format, const CupsJobOptions &options) const
{
    Result<std::unique_ptr<CupsConnection>> connection = connect();
    if (!connection)
        return connection.error();
    if (Status ready = readyOn(**connection); !ready)
        return ready.error();
    JobOptions jobOptions;
    // With a page size, all page options go in, copies included. Without one, copies is added only
    // above 1, so a single-copy raw or raster job carries no options.
    if (!options.pageSizeMm.isEmpty())
        addPageOptions(jobOptions, options);
    else if (options.copies > 1)
        jobOptions.add("copies", QByteArray::number(options.copies));
    const int jobId = cupsCreateJob((*connection)->http(), m_name.toUtf8().constData(), options.title.toUtf8().constData(),
                                    jobOptions.count(), jobOptions.options());
    // A job number of 0 or less means the scheduler refused the job; jobError appends the
    // connection's last error.
    if (jobId <= 0)
        return jobError(**connection, QStringLiteral("did not take the job"));
    if (options.created) {
        if (Status told = options.created(jobId); !told) {
            // The result of cancelling is not checked, because the error returned is the
            // callback's own.
            cupsCancelJob2((*connection)->http(), m_name.toUtf8().constData(), jobId, 0);
            return told.error();
        }
    }
    if (Status sent = sendDocument(**connection, jobId, document, format, options.title); !sent) {
        cupsCancelJob2((*connection)->http(), m_name.toUtf8().constData(), jobId, 0);
        return sent.error();
    }
    return jobId;
}

// Announces the document as the job's last (the final 1 argument), streams it in chunks, then
// closes it. Any step the scheduler does not answer with continue, or with an OK status when
// closing, becomes an error that names the queue.
Status CupsQueue::sendDocument(CupsConnection &connection, int jobId, QIODevice &document, const char *format,
                               const QString &title) const
{
    const QByteArray queue = m_name.toUtf8();
    if (cupsStartDocument(connection.http(), queue.constData(), jobId, title.toUtf8().constData(), format, 1)
        != HTTP_STATUS_CONTINUE)
        return jobError(connection, QStringLiteral("did not take the job"));
    while (!document.atEnd()) {
        const QByteArray chunk = document.read(kChunkSize);
        // An empty read while data remains is a read error. An empty read exactly at the end is
        // just written as zero bytes.
        if (chunk.isEmpty() && !document.atEnd())
            return Error{QStringLiteral("Cannot read the job for the printer \"%1\": %2").arg(m_name, document.errorString())};
        if (cupsWriteRequestData(connection.http(), chunk.constData(), size_t(chunk.size())) != HTTP_STATUS_CONTINUE)
            return jobError(connection, QStringLiteral("did not take the whole job"));
    }
    // Statuses up to successful-ok-conflicting-attributes are IPP successes (ignored or
    // substituted options included), so only a status above that counts as a failure.
    if (cupsFinishDocument(connection.http(), queue.constData()) > IPP_STATUS_OK_CONFLICTING)
        return jobError(connection, QStringLiteral("did not take the whole job"));
    return {};
}

Error CupsQueue::jobError(const CupsConnection &connection, const QString &what) const
{
    // For queue "label" and what "did not take the job", this gives: The printer "label" did not
    // take the job: followed by the connection's last error.
    return Error{QStringLiteral("The printer \"%1\" %2: %3").arg(m_name, what, connection.lastError())};
}

Result<int> CupsQueue::resolution() const
{
    Result<std::unique_ptr<CupsConnection>> connection = connect();
    if (!connection)
        return connection.error();
    IppMessage request = (*connection)->newPrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, m_name);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-resolution-default");
    Result<IppMessage> answer = (*connection)->exchange(
        std::move(request), QStringLiteral("The print server could not tell the resolution of the printer \"%1\"").arg(m_name));
    if (!answer)
        return answer.error();
    ipp_attribute_t *attribute = ippFindAttribute(answer->get(), "printer-resolution-default", IPP_TAG_RESOLUTION);
    int across = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    // Without the attribute, across stays 0 and the dpi check below reports that no resolution is
    // named.
    if (attribute)
        across = ippGetResolution(attribute, 0, nullptr, &units);
    // Dots per centimetre are converted to dots per inch: 118 × 2.54 = 299.72, rounded to 300.
    const int dpi = units == IPP_RES_PER_CM ? int(std::lround(across * 2.54)) : across;
    if (dpi <= 0)
        return Error{QStringLiteral("The printer \"%1\" names no resolution.").arg(m_name)};
    return dpi;
}

Result<QString> CupsQueue::fetchPpd() const
{
    Result<std::unique_ptr<CupsConnection>> connection = connect();
    if (!connection)
        return connection.error();
    return (*connection)->fetchPpd(m_name);
}

Result<CupsJobStatus> CupsQueue::jobStatus(int jobId) const
{
    // Wraps findJob and turns its "no such job" answer into an error.
    Result<std::optional<CupsJobStatus>> found = findJob(jobId);
    if (!found)
        return found.error();
    if (!found->has_value())
        return Error{QStringLiteral("The print server does not know job %1 on \"%2\".").arg(jobId).arg(m_name)};
    return **found;
}

Result<std::optional<CupsJobStatus>> CupsQueue::findJob(int jobId) const
{
    Result<std::unique_ptr<CupsConnection>> connection = connect();
    if (!connection)
        return connection.error();
    IppMessage request = (*connection)->newPrinterRequest(IPP_OP_GET_JOB_ATTRIBUTES, m_name);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    static const char *const wanted[] = {"job-state", "job-state-reasons", "job-state-message", "job-printer-state-message",
                                         "job-impressions-completed", "job-media-sheets-completed", "job-name"};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 7, nullptr, wanted);
    Result<IppMessage> answer = (*connection)->exchange(
        std::move(request), QStringLiteral("The print server could not tell the state of job %1 on \"%2\"").arg(jobId).arg(m_name));
    if (!answer) {
        // Unlike stateOn, a not-found answer here is a result, not an error: the job is reported
        // as absent.
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return std::optional<CupsJobStatus>();
        return answer.error();
    }
    ipp_t *attributes = answer->get();
    const int state = ippGetInteger(ippFindAttribute(attributes, "job-state", IPP_TAG_ENUM), 0);
    // Values outside 3 to 9 are refused, so the cast below always yields one of the CupsJobState
    // enumerators.
    if (state < IPP_JSTATE_PENDING || state > IPP_JSTATE_COMPLETED)
        return Error{QStringLiteral("The print server gave no state for job %1 on \"%2\".").arg(jobId).arg(m_name)};
    CupsJobStatus status;
    status.state = CupsJobState(state);
    status.reasons = ippKeywords(attributes, "job-state-reasons");
    status.message = ippText(attributes, "job-state-message");
    if (status.message.isEmpty())
        status.message = ippText(attributes, "job-printer-state-message");
    status.name = ippText(attributes, "job-name");
    status.pagesDone = ippGetInteger(ippFindAttribute(attributes, "job-impressions-completed", IPP_TAG_INTEGER), 0);
    status.sheetsDone = ippGetInteger(ippFindAttribute(attributes, "job-media-sheets-completed", IPP_TAG_INTEGER), 0);
    return std::optional<CupsJobStatus>(status);
}

Status CupsQueue::cancelJob(int jobId) const
{
    Result<std::unique_ptr<CupsConnection>> connection = connect();
    if (!connection)
        return connection.error();
    // Uses the same success rule as cupsFinishDocument: any status up to
    // successful-ok-conflicting-attributes counts as cancelled.
    if (cupsCancelJob2((*connection)->http(), m_name.toUtf8().constData(), jobId, 0) > IPP_STATUS_OK_CONFLICTING)
        return Error{QStringLiteral("Job %1 on \"%2\" could not be cancelled: %3").arg(jobId).arg(m_name, (*connection)->lastError())};
    return {};
}

} // namespace tavrin
