/*
 * Decides what became of an earlier job. It looks the job up with CupsQueue::findJob and treats a
 * missing job, or one whose name no longer matches, as not printed. Ended states map straight to
 * an outcome, and for a job still held by the scheduler the milestone chooses between printed and
 * waiting. When the scheduler cannot be asked, the error is returned as transient.
 */
#include "printing/JobFate.h"

namespace tavrin {

namespace {

QString stateText(const CupsJobStatus &status)
{
    const QString why = status.why();
    // Gives the bare state name when why() is empty, otherwise for example "held
    // (job-hold-until-specified)".
    return why.isEmpty() ? jobStateName(status.state) : QStringLiteral("%1 (%2)").arg(jobStateName(status.state), why);
}

} // namespace

Result<JobFate> jobFate(const CupsJobRef &job, JobMilestone milestone, const CupsServer &server)
{
    using Outcome = JobFate::Outcome;
    const CupsQueue queue(job.queue, server);
    const Result<std::optional<CupsJobStatus>> found = queue.findJob(job.id);
    if (!found)
        return transient(found.error());
    if (!found->has_value())
        return JobFate{Outcome::NotPrinted, QStringLiteral("unknown to the print server")};
    const CupsJobStatus &status = **found;
    // The name check catches a job number that now belongs to another job; the job being looked up
    // is then reported as not printed.
    if (status.name != job.name)
        return JobFate{Outcome::NotPrinted, QStringLiteral("unknown to the print server (its number now belongs to the job \"%1\")").arg(status.name)};
    switch (status.state) {
    case CupsJobState::Completed:
        return JobFate{Outcome::Printed, stateText(status)};
    case CupsJobState::Cancelled:
    case CupsJobState::Aborted:
        return JobFate{Outcome::NotPrinted, stateText(status)};
    case CupsJobState::Pending:
    case CupsJobState::Held:
    case CupsJobState::Processing:
    case CupsJobState::Stopped:
        break;
    }
    // A job still marked job-incoming is cancelled. If cancelling fails, a transient error is
    // returned so the check runs again later.
    if (status.reasons.contains(QLatin1String("job-incoming"))) {
        if (Status cancelled = queue.cancelJob(job.id); !cancelled)
            return transient(cancelled.error());
        return JobFate{Outcome::NotPrinted, QStringLiteral("its document never arrived whole; cancelled")};
    }
    return JobFate{milestone == JobMilestone::Accepted ? Outcome::Printed : Outcome::AtCups, stateText(status)};
}

} // namespace tavrin
