// Jobs submitted to the real CUPS queues that scripts/test-services.sh sets
// up: a cups-pdf queue (CI_PRINTER, files in CI_PDF_OUT) and a raw socket
// queue (CI_RAW_PRINTER) sending to 127.0.0.1:CI_RAW_PORT. While nothing
// listens on that port a raw job stays in CUPS and never completes, which
// holds a job in place for the follower tests.

#include "ExternalTools.h"
#include "printing/CupsJobFollower.h"
#include "printing/CupsQueue.h"
#include "printing/PrinterCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

// Drives both kinds of CUPS test queue through CupsQueue, PrinterCommand and CupsJobFollower, then
// checks the outcome from outside with the CUPS command-line tools, the files cups-pdf writes and
// the bytes a local TCP listener receives. Each test submits a job, follows it to a milestone with
// the follow() helpers, and compares the outcome text and the number of reports against the
// queue's real state. The cleanup() slot runs after every test and puts both queues back to
// accepting, enabled and empty, so tests do not depend on each other's leftovers. JobMilestone is
// registered as a metatype here so that a data column can carry it.
Q_DECLARE_METATYPE(tavrin::JobMilestone)

namespace {

// Runs a CUPS administration command; the error text, or empty on success.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // Any tool gets 30 s. On a timeout the process is killed and then waited for again, so it is
    // reaped before the QProcess goes out of scope.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" did not finish");
    }
    // Only a normal exit with code 0 counts as success; a crash or a non-zero code returns the
    // tool's name with its trimmed stderr.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

// The jobs a queue still holds (`lpstat -o`), one line each.
QStringList waitingJobs(const QString &queue)
{
    QProcess process;
    process.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    // The result of the wait is ignored: if lpstat cannot start or runs too long, the output read
    // so far (possibly nothing) is split, and an empty list reads as "no jobs".
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A PDF whose pages have the given size, the left half of each page black.
QByteArray pdfWithPages(QSizeF sizeMm, int pages)
{
    QByteArray bytes;
    // The PDF is written into memory; the bytes are handed out as a whole and saved to a file only
    // when a test needs one.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(sizeMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    // At 300 dpi, width() and height() are in 300 dpi device pixels, so a 60 mm page is about 709
    // px wide and the black rectangle covers about its left 354 px.
    writer.setResolution(300);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, writer.width() / 2, writer.height()), Qt::black);
    }
    // end() finishes the PDF into the buffer; the bytes are incomplete before this call.
    painter.end();
    return bytes;
}

// Returns the share of pixels darker than mid-grey (value below 128) after a greyscale conversion.
// For the half-black pages from pdfWithPages it comes to about 0.5.
double darkShare(const QImage &page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            dark += line[x] < 128;
    }
    // The pixel count is taken in 64 bits, so even a large raster cannot overflow the product.
    return double(dark) / (qint64(grey.width()) * grey.height());
}

// Takes every connection on the raw queue's port and keeps what arrives.
class RawListener : public QObject {
public:
    bool listen(quint16 port)
    {
        // Every pending connection is counted, and the data from all sockets is appended to one
        // buffer in arrival order. The copies test depends on this to see three copies back to
        // back.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { m_received += socket->readAll(); });
            }
        });
        // The listener binds only to the loopback address. It fails when another process already
        // holds the port.
        return m_server.listen(QHostAddress::LocalHost, port);
    }
    const QByteArray &received() const { return m_received; }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    QByteArray m_received;
    int m_connections = 0;
};

// The outcome of one follow() call, together with how many reports the follower emitted.
struct Followed {
    Status outcome;
    int reports = 0;   // reached() and failed() together
};

// The time limit serves as the stuck limit, and the wait for isFinished() allows 20 s more than
// that. A follower that never finishes gives an error with zero reports.
Followed follow(CupsJobFollower &follower, int timeLimitMs)
{
    follower.setStuckLimit(timeLimitMs);
    QSignalSpy reached(&follower, &CupsJobFollower::reached);
    QSignalSpy failed(&follower, &CupsJobFollower::failed);
    follower.start();
    if (!QTest::qWaitFor([&] { return follower.isFinished(); }, timeLimitMs + 20000))
        return {Error{QStringLiteral("the follower never finished")}, 0};
    QTest::qWait(2 * CupsJobFollower::kDefaultPollMs); // a second report would show here
    // Tests expect exactly one report: reached() or failed(), never both and never twice.
    return {follower.outcome(), int(reached.size() + failed.size())};
}

Followed follow(const CupsQueue &queue, int jobId, JobMilestone milestone, int timeLimitMs)
{
    // The follower lives only for this call, so its signals cannot reach a later test.
    CupsJobFollower follower(queue, jobId, milestone);
    return follow(follower, timeLimitMs);
}

} // namespace

class CupsJobsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_pdfQueue = qEnvironmentVariable("CI_PRINTER");
        m_rawQueue = qEnvironmentVariable("CI_RAW_PRINTER");
        // An unset or non-numeric CI_RAW_PORT reads as 0 and skips the whole test case, just as a
        // missing queue name does.
        m_rawPort = quint16(qEnvironmentVariableIntValue("CI_RAW_PORT"));
        if (m_pdfQueue.isEmpty() || m_rawQueue.isEmpty() || m_rawPort == 0)
            QSKIP(qPrintable(QStringLiteral("no CUPS test queues: %1")
                                 .arg(qEnvironmentVariable("TAVRIN_SKIP_CUPS", QStringLiteral("source scripts/test-services.sh")))));
        QVERIFY(m_dir.isValid());
    }

    // Whatever a test did to the queues, the next one finds them accepting,
    // running and empty.
    void cleanup()
    {
        // The listener is dropped first, so a held raw job gets no receiver during cleanup. The
        // queues are then reopened, and every remaining job is cancelled.
        m_listener.reset();
        for (const QString &queue : {m_pdfQueue, m_rawQueue}) {
            runTool(QStringLiteral("cupsaccept"), {queue});
            runTool(QStringLiteral("cupsenable"), {queue});
            runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
        }
        // Cancelling takes effect asynchronously, so the queues are polled for up to 20 s until
        // both report no jobs.
        QVERIFY(QTest::qWaitFor([&] { return waitingJobs(m_rawQueue).isEmpty() && waitingJobs(m_pdfQueue).isEmpty(); }, 20000));
    }

    void pdfArrivesOnLabelSizedMedia_data()
    {
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("printedMm");
        QTest::newRow("portrait, two pages") << QSizeF(60, 30) << 2 << false << QSizeF(60, 30);
        QTest::newRow("fractional size") << QSizeF(101.6, 50.8) << 1 << false << QSizeF(101.6, 50.8);
        // A landscape label is expected on media with its sides swapped: 60 x 30 mm prints as 30 x
        // 60 mm.
        QTest::newRow("landscape turns onto turned media") << QSizeF(60, 30) << 1 << true << QSizeF(30, 60);
    }

    void pdfArrivesOnLabelSizedMedia()
    {
        QFETCH(QSizeF, pageMm);
        QFETCH(int, pages);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, printedMm);
        const CupsQueue queue(m_pdfQueue);
        const Result<int> job = queue.submitPdf(writePdf(pdfWithPages(pageMm, pages)), {QStringLiteral("Label"), 1, pageMm, landscape});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));

        const Followed followed = follow(queue, *job, JobMilestone::Completed, 60000);
        QVERIFY2(followed.outcome.ok(), qPrintable(followed.outcome.errorMessage()));
        QCOMPARE(followed.reports, 1);

        const QString file = printedFile(*job);
        QVERIFY2(!file.isEmpty(), "cups-pdf wrote no file for the job");
        const QList<QSizeF> sizes = test::pdfPageSizesMm(file);
        QCOMPARE(sizes.size(), pages);
        for (const QSizeF &size : sizes) {
            // Each printed page may be within 1 mm of the expected size in each direction.
            QVERIFY2(qAbs(size.width() - printedMm.width()) < 1.0 && qAbs(size.height() - printedMm.height()) < 1.0,
                     qPrintable(QStringLiteral("page of %1 x %2 mm").arg(size.width()).arg(size.height())));
        }
        // Half of the label is black: neither cut off nor scaled down to fit.
        const QList<QImage> images = test::rasterisePdf(file, 72);
        QVERIFY(!images.isEmpty());
        // The dark share must be 0.45 to 0.55: cropping or shrinking the page would move it away
        // from one half.
        QVERIFY2(qAbs(darkShare(images.first()) - 0.5) < 0.05, qPrintable(QString::number(darkShare(images.first()))));
    }

    // A raw queue hands the file to the printer once per copy.
    void copiesReachThePrinter()
    {
        const RawListener *listener = startListener();
        QVERIFY(listener);
        const QByteArray pdf = pdfWithPages(QSizeF(50, 25), 1);
        const CupsQueue queue(m_rawQueue);
        // Three copies are asked for, so the listener must receive the document bytes three times.
        const Result<int> job = queue.submitPdf(writePdf(pdf), {QStringLiteral("Copies"), 3, QSizeF(50, 25), false});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        const Followed followed = follow(queue, *job, JobMilestone::Completed, 30000);
        QVERIFY2(followed.outcome.ok(), qPrintable(followed.outcome.errorMessage()));
        // The test first waits until the byte count matches, then compares the content: three
        // identical copies, concatenated.
        QTRY_COMPARE_WITH_TIMEOUT(listener->received().size(), 3 * pdf.size(), 10000);
        QCOMPARE(listener->received(), pdf + pdf + pdf);
    }

    void unusableQueueGetsNoJob_data()
    {
        QTest::addColumn<QString>("queue");   // "pdf": the cups-pdf test queue
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("refusing") << "pdf" << QStringList{"cupsreject", "-r", "closed for lunch"}
                                  << QStringList{"does not accept jobs", "closed for lunch"};
        QTest::newRow("stopped") << "pdf" << QStringList{"cupsdisable", "-r", "out of labels"}
                                 << QStringList{"is stopped", "out of labels"};
        QTest::newRow("stopped, no reason given") << "pdf" << QStringList{"cupsdisable"} << QStringList{"is stopped", "paused"};
        QTest::newRow("missing") << "tavrin_no_such_queue" << QStringList() << QStringList{"does not exist"};
        QTest::newRow("not a queue name") << "lp/../x" << QStringList() << QStringList{"not a valid printer name"};
    }

    void unusableQueueGetsNoJob()
    {
        QFETCH(QString, queue);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, expected);
        // The placeholder "pdf" is replaced by the configured cups-pdf queue name.
        if (queue == QLatin1String("pdf"))
            queue = m_pdfQueue;
        if (!setup.isEmpty())
            QCOMPARE(runTool(setup.first(), setup.mid(1) << queue), QString());

        const Result<int> pdfJob = CupsQueue(queue).submitPdf(writePdf(pdfWithPages(QSizeF(40, 20), 1)),
                                                              {QStringLiteral("Refused"), 1, QSizeF(40, 20), false});
        // The PDF path and the raw command path must both refuse, each naming the queue in double
        // quotes along with every expected part of the message.
        const Result<int> command = PrinterCommand::submit(queue, QStringLiteral("~JA"));
        for (const Result<int> *result : {&pdfJob, &command}) {
            QVERIFY(!result->ok());
            QVERIFY2(result->errorMessage().contains(QLatin1Char('"') + queue + QLatin1Char('"')), qPrintable(result->errorMessage()));
            for (const QString &part : expected)
                QVERIFY2(result->errorMessage().contains(part), qPrintable(result->errorMessage()));
        }
        // Whatever the row, the cups-pdf queue must still hold no job afterwards.
        QCOMPARE(waitingJobs(m_pdfQueue), QStringList());
    }

    // The default milestone: a job CUPS holds counts at once, although it
    // cannot complete while nothing listens behind the raw queue.
    void acceptedJobCountsBeforeItCompletes()
    {
        const CupsQueue queue(m_rawQueue);
        const Result<int> job = queue.submitRaw("held in CUPS", QStringLiteral("Accepted"));
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        // No milestone is given here, so the follower uses its default, which the test checks
        // below is Accepted.
        CupsJobFollower follower(queue, *job);
        const Followed followed = follow(follower, 20000);
        QVERIFY2(followed.outcome.ok(), qPrintable(followed.outcome.errorMessage()));
        QCOMPARE(followed.reports, 1);
        QCOMPARE(follower.milestone(), JobMilestone::Accepted);
        const Result<CupsJobStatus> status = queue.jobStatus(*job);
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        // The job was accepted but has not ended, because nothing listens behind the raw queue.
        QVERIFY(!status->ended());
    }

    void jobNotCompletedInTimeIsCancelled()
    {
        const CupsQueue queue(m_rawQueue);
        const Result<int> job = queue.submitRaw("never completes", QStringLiteral("Late"));
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        // Nothing listens on the port, so the raw job never progresses; after a 1.5 s stuck limit
        // the follower gives up and cancels it.
        const Followed followed = follow(queue, *job, JobMilestone::Completed, 1500);
        QVERIFY(!followed.outcome.ok());
        QCOMPARE(followed.reports, 1);
        QVERIFY2(followed.outcome.errorMessage().contains(QStringLiteral("was not completed and made no progress for 1.5 s")),
                 qPrintable(followed.outcome.errorMessage()));
        QVERIFY2(followed.outcome.errorMessage().contains(QStringLiteral("the job was cancelled")),
                 qPrintable(followed.outcome.errorMessage()));
        expectCancelled(queue, *job);
    }

    void jobOnAQueueStoppedAfterSubmissionFails_data()
    {
        QTest::addColumn<JobMilestone>("milestone");
        QTest::newRow("accepted") << JobMilestone::Accepted;
        QTest::newRow("completed") << JobMilestone::Completed;
    }

    // The job waits in a stopped queue: it would print whenever someone
    // restarts the queue, so it does not count and is cancelled.
    void jobOnAQueueStoppedAfterSubmissionFails()
    {
        QFETCH(JobMilestone, milestone);
        const CupsQueue queue(m_rawQueue);
        const Result<int> job = queue.submitRaw("stopped", QStringLiteral("Stopped"));
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        // The queue is stopped only after the job was accepted, so the job itself is sitting in a
        // stopped queue.
        QCOMPARE(runTool(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("paper jam"), m_rawQueue}), QString());
        const Followed followed = follow(queue, *job, milestone, 20000);
        QVERIFY(!followed.outcome.ok());
        QCOMPARE(followed.reports, 1);
        // Stopping the queue under a running job replaces the reason given with "paused".
        for (const QString &part : {QStringLiteral("is stopped"), QStringLiteral("paused"), QStringLiteral("the job was cancelled")})
            QVERIFY2(followed.outcome.errorMessage().contains(part), qPrintable(followed.outcome.errorMessage()));
        expectCancelled(queue, *job);
    }

    void cancelledJobFails()
    {
        const CupsQueue queue(m_rawQueue);
        const Result<int> job = queue.submitRaw("cancelled", QStringLiteral("Cancelled"));
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        CupsJobFollower follower(queue, *job, JobMilestone::Completed);
        QSignalSpy failed(&follower, &CupsJobFollower::failed);
        // The stuck limit is long, so the reported failure has to come from the cancel below and
        // not from a timeout.
        follower.setStuckLimit(30000);
        follower.start();
        // The cancel command names the job in the form queue-id.
        QCOMPARE(runTool(QStringLiteral("cancel"), {QStringLiteral("%1-%2").arg(m_rawQueue).arg(*job)}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        // The failed() signal carries the job number first and the message second.
        QCOMPARE(failed.first().at(0).toInt(), *job);
        QVERIFY2(failed.first().at(1).toString().contains(QStringLiteral("was cancelled")), qPrintable(failed.first().at(1).toString()));
    }

    // A file the driver cannot read stops the job with the driver's reason.
    void unreadableDocumentFails()
    {
        const CupsQueue queue(m_pdfQueue);
        // Plain text is saved under a .pdf name. Submission still succeeds, and the driver's
        // rejection shows up only while the job is being followed.
        const QString file = writePdf("this is no PDF at all\n");
        const Result<int> job = queue.submitPdf(file, {QStringLiteral("Broken"), 1, QSizeF(40, 20), false});
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        const Followed followed = follow(queue, *job, JobMilestone::Completed, 30000);
        QVERIFY(!followed.outcome.ok());
        QVERIFY2(followed.outcome.errorMessage().contains(QStringLiteral("was stopped: ")),
                 qPrintable(followed.outcome.errorMessage()));
        expectCancelled(queue, *job);
    }

    void unreadablePdfFileGetsNoJob()
    {
        // A file that does not exist fails at submission and must create no job in the queue.
        const Result<int> job = CupsQueue(m_pdfQueue).submitPdf(m_dir.filePath(QStringLiteral("missing.pdf")),
                                                                {QStringLiteral("Missing"), 1, QSizeF(40, 20), false});
        QVERIFY(!job.ok());
        QVERIFY2(job.errorMessage().contains(QStringLiteral("missing.pdf")), qPrintable(job.errorMessage()));
        QCOMPARE(waitingJobs(m_pdfQueue), QStringList());
    }

    // A scheduler that takes the connection and never answers costs one time
    // limit, not a frozen program.
    void silentServerCostsOneTimeLimit()
    {
        QTcpServer silent;   // the kernel accepts connections; nobody answers them
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The server address points at the silent listener, so every request is accepted at the
        // socket level but never answered.
        const CupsQueue queue(m_pdfQueue, CupsServer{QStringLiteral("127.0.0.1"), silent.serverPort(), 1000});
        QElapsedTimer clock;
        clock.start();
        const Status ready = queue.checkReady();
        QVERIFY(!ready.ok());
        QVERIFY2(ready.errorMessage().contains(m_pdfQueue), qPrintable(ready.errorMessage()));
        // The check must give up within 10 s rather than block the test.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void commandBytesArriveOnce()
    {
        const RawListener *listener = startListener();
        QVERIFY(listener);
        const QString command = QStringLiteral("~JSN^XA^PH^XZ\n~JA");
        const Result<int> job = PrinterCommand::submit(m_rawQueue, command);
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        // A temporary CupsQueue is enough, because the follower exists only inside follow().
        const Followed followed = follow(CupsQueue(m_rawQueue), *job, JobMilestone::Completed, 30000);
        QVERIFY2(followed.outcome.ok(), qPrintable(followed.outcome.errorMessage()));
        QTRY_COMPARE_WITH_TIMEOUT(listener->received(), command.toUtf8(), 10000);
        // A single connection carrying exactly the command bytes shows the command was sent once.
        QCOMPARE(listener->connections(), 1);
    }

    void sentCommandReportsFromTheEventLoop()
    {
        const RawListener *listener = startListener();
        QVERIFY(listener);
        int reports = 0;
        Status outcome = Error{QStringLiteral("no report")};
        PrinterCommand::send(m_rawQueue, QStringLiteral("^XA^XZ"), [&](const Status &sent) {
            ++reports;
            outcome = sent;
        });
        // The callback must not run inside send(); it is invoked later from the event loop, which
        // the QTRY macro below spins.
        QCOMPARE(reports, 0);
        QTRY_COMPARE_WITH_TIMEOUT(reports, 1, 10000);
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorMessage()));
        QTRY_COMPARE_WITH_TIMEOUT(listener->received(), QByteArray("^XA^XZ"), 20000);
    }

private:
    QString writePdf(const QByteArray &bytes)
    {
        // Files are numbered job1.pdf, job2.pdf and so on inside the temporary directory. An empty
        // path means the file could not be opened or the write came up short.
        const QString path = m_dir.filePath(QStringLiteral("job%1.pdf").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // cups-pdf names its files <title>-job_<id>.pdf.
    QString printedFile(int jobId) const
    {
        const QDir out(qEnvironmentVariable("CI_PDF_OUT"));
        const QStringList found = out.entryList({QStringLiteral("*-job_%1.pdf").arg(jobId)}, QDir::Files);
        // An empty string is returned unless exactly one file matches the job number.
        return found.size() == 1 ? out.filePath(found.first()) : QString();
    }

    // The listener behind the raw queue, or null when the port is taken.
    RawListener *startListener()
    {
        // Any earlier listener is replaced. The listener stays owned by the test object until
        // cleanup() resets it.
        m_listener = std::make_unique<RawListener>();
        if (!m_listener->listen(m_rawPort))
            m_listener.reset();
        return m_listener.get();
    }

    // A failing QVERIFY or QCOMPARE here returns only from this helper; the calling test is still
    // marked failed, but its remaining lines continue to run.
    static void expectCancelled(const CupsQueue &queue, int jobId)
    {
        const Result<CupsJobStatus> status = queue.jobStatus(jobId);
        QVERIFY2(status.ok(), qPrintable(status.errorMessage()));
        QCOMPARE(jobStateName(status->state), QStringLiteral("cancelled"));
    }

    QString m_pdfQueue;
    QString m_rawQueue;
    quint16 m_rawPort = 0;
    QTemporaryDir m_dir;
    // Counter for writePdf's file names; it keeps growing across tests, so no file name is reused.
    int m_files = 0;
    // Holds the raw queue's listener for the current test; it is null when no listener is needed
    // or the port was taken.
    std::unique_ptr<RawListener> m_listener;
};

QTEST_MAIN(CupsJobsTest)
#include "tst_cupsjobs.moc"
