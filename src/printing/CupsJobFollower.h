#pragma once

#include "core/Result.h"
#include "printing/CupsQueue.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <tuple>

namespace tavrin {

// The point at which a CUPS job counts as printed.
//
// Accepted (the default): the scheduler holds the job on a queue that runs
// (pending or processing) or has completed it. From then on the label is in
// CUPS' care: it prints even if the program ends, and a queue stopped later
// keeps it until someone restarts the queue. This is reached within a poll or
// two, so a batch is not slowed by the printer's speed.
//
// Completed: the scheduler reports the job completed, i.e. the backend handed
// every byte to the printer (for cups-pdf: the PDF file is written). Slower,
// and it needs the queue to keep job history (CUPS does by default); use it
// where a job sitting in a queue must not count.
enum class JobMilestone { Accepted, Completed };

// Follows one submitted job until it reaches the chosen milestone, and says
// so once: reached(), or failed() with the reason. It looks at the job with a
// short IPP request every poll interval from a timer; each look is bounded
// by the server's time limit and nothing ever sleeps.
//
// Failures:
//  - the job was cancelled or aborted (by someone, or by a driver error);
//  - the job was stopped (processing-stopped), or held;
//  - the job waits while its queue is stopped (cupsdisable, or a printer
//    fault that stopped the queue);
//  - the job is stuck: it made no progress for the stuck limit. Progress is
//    a change of the job's state or of the pages or sheets the printer has
//    made, so a long job on a slow printer is followed as long as it goes
//    on; a scheduler that cannot be asked makes no progress.
// Whenever the job could still print later (stopped, held, waiting on a
// stopped queue, stuck), it is cancelled before failed() is emitted, so
// printing the same labels again cannot print them twice. The reason says
// whether the cancel succeeded.
//
// Deleting the follower before it finishes stops following; the job is left
// as it is.
class CupsJobFollower : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultPollMs = 250;
    static constexpr int kDefaultStuckLimitMs = 60000;

    CupsJobFollower(CupsQueue queue, int jobId, JobMilestone milestone = JobMilestone::Accepted,
                    QObject *parent = nullptr);

    void setPollInterval(int ms) { m_pollMs = ms; }
    // The title the job was submitted with. A job of that number with
    // another name is not this job (the scheduler lost it, e.g. in a crash,
    // and gave its number to another): the job failed, and the other one is
    // left alone.
    void setJobName(const QString &name) { m_jobName = name; }
    // How long the job may go without progress before it counts as stuck.
    void setStuckLimit(int ms) { m_stuckLimitMs = ms; }
    // Starts following. The first look happens from the event loop, so the
    // signals never come from inside start().
    void start();

    int jobId() const { return m_jobId; }
    JobMilestone milestone() const { return m_milestone; }
    bool isFinished() const { return m_finished; }
    // Success or the failure's reason; meaningful once isFinished().
    const Status &outcome() const { return m_outcome; }

Q_SIGNALS:
    void reached(int jobId);
    void failed(int jobId, const QString &reason);

private:
    void poll();
    void judge(const CupsJobStatus &status);
    void noteProgress(const CupsJobStatus &status);
    void judgeWaiting(const CupsJobStatus &status);
    void waitOrGiveUp(const QString &lastSeen);
    void succeed();
    void fail(const QString &reason);
    void cancelAndFail(const QString &reason);
    QString jobName() const;

    CupsQueue m_queue;
    int m_jobId;
    JobMilestone m_milestone;
    QString m_jobName;
    int m_pollMs = kDefaultPollMs;
    int m_stuckLimitMs = kDefaultStuckLimitMs;
    QTimer m_timer;
    QElapsedTimer m_sinceProgress;
    // What the last look saw: state, pages, sheets (state -1: nothing yet).
    std::tuple<int, int, int> m_lastSeen{-1, 0, 0};
    bool m_finished = false;
    Status m_outcome;
};

} // namespace tavrin
