/*
 * Follows one job by polling from a single-shot timer: each poll asks the queue for the job's
 * status, notes any progress and then judges the status. Only waitOrGiveUp rearms the timer, so
 * polling stops once succeed() or fail() records the outcome and emits its signal. m_sinceProgress
 * is restarted whenever the state, pages or sheets change, and it measures how much longer the job
 * may be waited on.
 */
#include "printing/CupsJobFollower.h"

namespace tavrin {

CupsJobFollower::CupsJobFollower(CupsQueue queue, int jobId, JobMilestone milestone, QObject *parent)
    : QObject(parent), m_queue(std::move(queue)), m_jobId(jobId), m_milestone(milestone)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CupsJobFollower::poll);
}

void CupsJobFollower::start()
{
    m_finished = false;
    m_outcome = {};
    // No real state is -1, so the first successful look always counts as progress.
    m_lastSeen = {-1, 0, 0};
    m_sinceProgress.start();
    m_timer.start(0);
}

QString CupsJobFollower::jobName() const
{
    return QStringLiteral("Job %1 on \"%2\"").arg(m_jobId).arg(m_queue.name());
}

void CupsJobFollower::poll()
{
    const Result<CupsJobStatus> status = m_queue.jobStatus(m_jobId);
    // A failed look is not progress, so a scheduler that cannot be asked fails the job after the
    // stuck limit.
    if (!status) {
        waitOrGiveUp(status.errorMessage());
        return;
    }
    // Checked only when a job name was set; in that case a reused job number fails the job.
    if (!m_jobName.isEmpty() && status->name != m_jobName) {
        fail(QStringLiteral("%1 is no longer known to the print server: that number now belongs to the job \"%2\"")
                 .arg(jobName(), status->name));
        return;
    }
    noteProgress(*status);
    judge(*status);
}

void CupsJobFollower::noteProgress(const CupsJobStatus &status)
{
    const std::tuple<int, int, int> seen{int(status.state), status.pagesDone, status.sheetsDone};
    if (seen == m_lastSeen)
        return;
    m_lastSeen = seen;
    m_sinceProgress.restart();
}

void CupsJobFollower::judge(const CupsJobStatus &status)
{
    const QString why = status.why().isEmpty() ? QString() : QStringLiteral(": ") + status.why();
    switch (status.state) {
    case CupsJobState::Completed:
        succeed();
        return;
    case CupsJobState::Cancelled:
        fail(QStringLiteral("%1 was cancelled%2").arg(jobName(), why));
        return;
    case CupsJobState::Aborted:
        fail(QStringLiteral("%1 was aborted%2").arg(jobName(), why));
        return;
    // Stopped and held jobs could still print later, so they are cancelled before failing.
    case CupsJobState::Stopped:
        cancelAndFail(QStringLiteral("%1 was stopped%2").arg(jobName(), why));
        return;
    case CupsJobState::Held:
        cancelAndFail(QStringLiteral("%1 was held%2").arg(jobName(), why));
        return;
    case CupsJobState::Processing:
    case CupsJobState::Pending:
        judgeWaiting(status);
        return;
    }
}

// A pending job on a stopped queue goes nowhere until someone restarts the
// queue; a processing job, or a pending one on a running queue, is on its way.
void CupsJobFollower::judgeWaiting(const CupsJobStatus &status)
{
    // Only a pending job needs the queue's state; a processing job is already under way.
    if (status.state == CupsJobState::Pending) {
        const Result<CupsQueueState> queue = m_queue.state();
        if (!queue) {
            waitOrGiveUp(queue.errorMessage());
            return;
        }
        if (queue->stopped) {
            cancelAndFail(QStringLiteral("The printer \"%1\" is stopped: %2").arg(m_queue.name(), queue->why()));
            return;
        }
    }
    // Accepted is reached here: the job is processing, or pending on a running queue.
    if (m_milestone == JobMilestone::Accepted) {
        succeed();
        return;
    }
    waitOrGiveUp(QStringLiteral("the job is %1").arg(jobStateName(status.state)));
}

void CupsJobFollower::waitOrGiveUp(const QString &lastSeen)
{
    // With the default limits, 30 s without progress rearms the poll for 250 ms later, while 60 s
    // or more gives up.
    if (m_sinceProgress.elapsed() < m_stuckLimitMs) {
        m_timer.start(m_pollMs);
        return;
    }
    const QString point = m_milestone == JobMilestone::Accepted ? QStringLiteral("accepted") : QStringLiteral("completed");
    cancelAndFail(QStringLiteral("%1 was not %2 and made no progress for %3 s (%4)")
                      .arg(jobName(), point, QString::number(m_stuckLimitMs / 1000.0), lastSeen));
}

void CupsJobFollower::cancelAndFail(const QString &reason)
{
    const Status cancelled = m_queue.cancelJob(m_jobId);
    // The result of the cancel decides whether the reason says the job may still print.
    fail(cancelled ? reason + QStringLiteral("; the job was cancelled.")
                   : reason + QStringLiteral("; it may still print: ") + cancelled.errorMessage());
}

void CupsJobFollower::succeed()
{
    m_finished = true;
    m_outcome = {};
    Q_EMIT reached(m_jobId);
}

void CupsJobFollower::fail(const QString &reason)
{
    m_finished = true;
    m_outcome = Error{reason};
    Q_EMIT failed(m_jobId, reason);
}

} // namespace tavrin
