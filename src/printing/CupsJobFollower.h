#pragma once

#include "core/Result.h"
#include "printing/CupsQueue.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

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
//  - the milestone was not reached within the time limit (the scheduler
//    unreachable all along counts as not reached).
// Whenever the job could still print later (stopped, held, waiting on a
// stopped queue, time limit), it is cancelled before failed() is emitted, so
// printing the same labels again cannot print them twice. The reason says
// whether the cancel succeeded.
//
// Deleting the follower before it finishes stops following; the job is left
// as it is.
class CupsJobFollower : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultPollMs = 250;
    static constexpr int kDefaultTimeLimitMs = 60000;

    CupsJobFollower(CupsQueue queue, int jobId, JobMilestone milestone = JobMilestone::Accepted,
                    QObject *parent = nullptr);

    void setPollInterval(int ms) { m_pollMs = ms; }
    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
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
    void judgeWaiting(const CupsJobStatus &status);
    void waitOrGiveUp(const QString &lastSeen);
    void succeed();
    void fail(const QString &reason);
    void cancelAndFail(const QString &reason);
    QString jobName() const;

    CupsQueue m_queue;
    int m_jobId;
    JobMilestone m_milestone;
    int m_pollMs = kDefaultPollMs;
    int m_timeLimitMs = kDefaultTimeLimitMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_finished = false;
    Status m_outcome;
};

} // namespace tavrin
