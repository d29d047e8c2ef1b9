#pragma once

#include "core/Result.h"
#include "printing/CupsJobFollower.h"
#include "printing/CupsQueue.h"

namespace tavrin {

// What became of a job a station made in an earlier run, or before the
// scheduler restarted, as far as it decides whether its labels printed.
struct JobFate {
    enum class Outcome {
        Printed,    // it counts as printed under the confirmation mode: its records are marked
        NotPrinted, // it will never print (cancelled, aborted, unknown to the scheduler): its records print again
        AtCups,     // the scheduler still holds it and it has not yet counted as printed: wait for it
    };
    Outcome outcome = Outcome::AtCups;
    QString what; // the job's state as a log line shows it, e.g. "held (job-hold-until-specified)"
};

// Asks the scheduler about the job, by its number, and checks that the job
// of that number still has the job's name (a scheduler that lost the job may
// have given its number to another). A job the scheduler holds counts as
// printed when `milestone` is Accepted, and once it has completed when it is
// Completed; whatever holds it (a held job, a stopped queue) it is never
// cancelled here, since it may still print. The one exception is a job whose
// document never arrived whole (its sender died while sending): it cannot
// print, so it is cancelled. An error only when the scheduler cannot be
// asked (transient: ask again later).
Result<JobFate> jobFate(const CupsJobRef &job, JobMilestone milestone, const CupsServer &server = {});

} // namespace tavrin
