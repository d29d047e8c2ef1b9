/*
 * Prints a document one label per page, stepping through the pages on the event loop. nextPage
 * builds a page, PreparePrintForm arms the watchdog and Timer1, onTimer1 takes the snapshot and
 * starts Timer2, and onTimer2 adds the snapshot to the job and moves on. Every path, whether
 * success, failure or timeout, ends in end(), and m_running makes it run only once per start.
 */
#include "printing/CapturePrint.h"

#include "core/Log.h"

namespace tavrin {

CapturePrint::CapturePrint(QTimer *timer1, QTimer *timer2, QObject *parent)
    : QObject(parent), m_timer1(timer1), m_timer2(timer2)
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(captureTimeout());
    connect(m_timer1, &QTimer::timeout, this, &CapturePrint::onTimer1);
    connect(m_timer2, &QTimer::timeout, this, &CapturePrint::onTimer2);
    // Stops both timers so that no further tick works on the page that timed out.
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        m_timer1->stop();
        m_timer2->stop();
        end(QStringLiteral("The label capture did not complete within %1 seconds.").arg(m_watchdog.interval() / 1000.0));
    });
}

CapturePrint::~CapturePrint() = default;

Status CapturePrint::start(const PrintSettings &settings, int pages, PageBuilder build, SnapshotSource snapshot)
{
    // Only one document runs at a time, and the running one is left untouched.
    if (m_running)
        return Error{QStringLiteral("A label is being printed; try again when it is done.")};
    Result<std::unique_ptr<PrintJob>> job = PrintJob::begin(settings);
    if (!job.ok())
        return job.error();
    m_job = std::move(*job);
    m_build = std::move(build);
    m_snapshot = std::move(snapshot);
    m_pages = pages;
    m_page = -1;
    m_outputFile.clear();
    m_running = true;
    captureDone = false;
    pagePrinted = false;
    // Start from the event loop so that the caller sees finished() only after start() returned.
    QTimer::singleShot(0, this, &CapturePrint::nextPage);
    return {};
}

void CapturePrint::nextPage()
{
    captureDone = false; // the waiting side takes the finished capture
    // A page that fails to build is logged and skipped; the job is still finished even if every
    // page was skipped.
    while (++m_page < m_pages) {
        const Status built = m_build(m_page);
        if (built.ok()) {
            PreparePrintForm();
            return;
        }
        logLine(QStringLiteral("label %1 of %2 skipped: %3").arg(m_page + 1).arg(m_pages).arg(built.errorMessage()));
    }
    // The document is complete.
    pagePrinted = false;
    const Status finished = m_job->finish();
    // Read before end() releases the job.
    m_outputFile = m_job->outputFile();
    end(finished.ok() ? QString() : finished.errorMessage());
}

void CapturePrint::PreparePrintForm()
{
    m_watchdog.start();
    m_timer1->start();
}

void CapturePrint::onTimer1()
{
    m_timer1->stop();
    // Ticks that arrive after end() are ignored.
    if (!m_running)
        return;
    m_captured = m_snapshot();
    m_timer2->start();
}

void CapturePrint::onTimer2()
{
    m_timer2->stop();
    if (!m_running)
        return;
    const Status painted = m_job->addPage(m_captured);
    if (!painted.ok()) {
        end(painted.errorMessage());
        return;
    }
    m_watchdog.stop();
    pagePrinted = true;
    captureDone = true;
    nextPage();
}

void CapturePrint::end(const QString &error)
{
    if (!m_running)
        return;
    m_running = false;
    m_watchdog.stop();
    // Only a failed document is aborted; a finished one is just released.
    if (!error.isEmpty())
        m_job->abort();
    m_job.reset();
    pagePrinted = false;
    Q_EMIT finished(error);
}

} // namespace tavrin
