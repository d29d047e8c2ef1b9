// Following jobs on a scheduler of the test's own (a slow printer behind
// it): a long job is followed as long as it makes progress, also across a
// restart of the scheduler, and a job number that has come to name another
// job is not taken for ours.

#include "ExternalTools.h"
#include "PrivateCups.h"
#include "printing/CupsJobFollower.h"
#include "printing/CupsQueue.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

namespace {

// A PDF of label-sized pages, each with its own text.
bool writePdf(const QString &file, int pages)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QSizeF(60, 40), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(100, 300), QStringLiteral("page %1").arg(page + 1));
    }
    return painter.end();
}

} // namespace

class CupsFollowerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!m_cups.start() || !m_cups.addQueue(QStringLiteral("slow")))
            QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.error()));
    }

    // 12 pages at 0.3 s take 3.6 s, more than twice the stuck limit; every
    // page is progress, so the follower waits for the job to complete.
    void slowJobThatProgressesIsFollowedToTheEnd()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("twelve.pdf"));
        QVERIFY(writePdf(pdf, 12));
        const CupsQueue queue(QStringLiteral("slow"), m_cups.server());
        const Result<int> job = queue.submitPdf(pdf, {QStringLiteral("Twelve"), 1, QSizeF(60, 40), false});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        CupsJobFollower follower(queue, *job, JobMilestone::Completed);
        follower.setStuckLimit(1500);
        QSignalSpy failed(&follower, &CupsJobFollower::failed);
        QElapsedTimer clock;
        clock.start();
        follower.start();
        QVERIFY(QTest::qWaitFor([&] { return follower.isFinished(); }, 30000));
        QVERIFY2(follower.outcome().ok(), qPrintable(follower.outcome().errorMessage()));
        QVERIFY(clock.elapsed() > 3000);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(m_cups.printedFiles().size(), 1);
        QCOMPARE(test::pdfPageSizesMm(m_cups.printedFiles().constFirst()).size(), 12);
    }

    // A job that stops making progress (a backend that hangs on its first
    // page) is stuck: cancelled after the limit, and it never prints.
    void jobWithoutProgressIsCancelled()
    {
        QVERIFY(m_cups.setPageDelay(30));
        const QString pdf = m_dir.filePath(QStringLiteral("two.pdf"));
        QVERIFY(writePdf(pdf, 2));
        const CupsQueue queue(QStringLiteral("slow"), m_cups.server());
        const int before = int(m_cups.printedFiles().size());
        const Result<int> job = queue.submitPdf(pdf, {QStringLiteral("Stuck"), 1, QSizeF(60, 40), false});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        CupsJobFollower follower(queue, *job, JobMilestone::Completed);
        follower.setStuckLimit(1500);
        follower.start();
        QVERIFY(QTest::qWaitFor([&] { return follower.isFinished(); }, 30000));
        QVERIFY(m_cups.setPageDelay(0.3));
        QVERIFY(!follower.outcome().ok());
        QVERIFY2(follower.outcome().errorMessage().contains(QLatin1String("made no progress for 1.5 s")),
                 qPrintable(follower.outcome().errorMessage()));
        QVERIFY2(follower.outcome().errorMessage().contains(QLatin1String("the job was cancelled")),
                 qPrintable(follower.outcome().errorMessage()));
        const Result<CupsJobStatus> status = queue.jobStatus(*job);
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        QCOMPARE(jobStateName(status->state), QStringLiteral("cancelled"));
        QCOMPARE(int(m_cups.printedFiles().size()), before);
    }

    // The scheduler is stopped and started again in the middle of the job:
    // the follower waits it out and follows the same job (CUPS starts it
    // again from its beginning) until it completes; nothing is submitted
    // again, so the printer makes the document once more at most.
    void schedulerRestartMidJobIsWaitedOut()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("ten.pdf"));
        QVERIFY(writePdf(pdf, 10));
        const CupsQueue queue(QStringLiteral("slow"), m_cups.server());
        const int before = int(m_cups.printedFiles().size());
        const Result<int> job = queue.submitPdf(pdf, {QStringLiteral("Restarted"), 1, QSizeF(60, 40), false});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        CupsJobFollower follower(queue, *job, JobMilestone::Completed);
        follower.setJobName(QStringLiteral("Restarted"));
        follower.setStuckLimit(10000);
        follower.start();
        QTest::qWait(1000);
        QVERIFY(m_cups.stop());
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
        QVERIFY(QTest::qWaitFor([&] { return follower.isFinished(); }, 60000));
        QVERIFY2(follower.outcome().ok(), qPrintable(follower.outcome().errorMessage()));
        QCOMPARE(int(m_cups.printedFiles().size()), before + 1);
        QCOMPARE(test::pdfPageSizesMm(m_cups.printedFiles().constLast()).size(), 10);
    }

    // The number names a job of another title: ours is gone. It fails, and
    // the other job is left alone.
    void jobNumberOfAnotherJobIsNotFollowed()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("one.pdf"));
        QVERIFY(writePdf(pdf, 1));
        const CupsQueue queue(QStringLiteral("slow"), m_cups.server());
        const Result<int> job = queue.submitPdf(pdf, {QStringLiteral("Someone else's"), 1, QSizeF(60, 40), false});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        CupsJobFollower follower(queue, *job, JobMilestone::Completed);
        follower.setJobName(QStringLiteral("Box10"));
        follower.start();
        QVERIFY(QTest::qWaitFor([&] { return follower.isFinished(); }, 30000));
        QVERIFY(!follower.outcome().ok());
        QVERIFY2(follower.outcome().errorMessage().contains(QLatin1String("is no longer known to the print server")),
                 qPrintable(follower.outcome().errorMessage()));
        QTRY_COMPARE_WITH_TIMEOUT(jobStateName(queue.jobStatus(*job)->state), QStringLiteral("completed"), 20000);
    }

private:
    test::PrivateCups m_cups;
    QTemporaryDir m_dir;
};

QTEST_MAIN(CupsFollowerTest)
#include "tst_cupsfollower.moc"
