/*
 * Checks ExportProgress, which reports an export's progress on a C stream. Output goes to a
 * MemoryStream so that the tests can read back exactly what was written. On a terminal, rowDone
 * draws a live line that starts with a carriage return. finished erases that line and writes one
 * summary line. Elsewhere, only the summary line is written. liveText is also checked directly,
 * for its count, rate and time left.
 */
#include "extdata/ExportProgress.h"
#include "extdata/LabelExport.h"

#include <QTest>
#include <cstdio>

using namespace tavrin;

namespace {

// A stream that collects what is written to it.
class MemoryStream {
public:
    // m_buffer and m_size are declared before m_file, so their initializers have already run when
    // open_memstream is given their addresses.
    MemoryStream() : m_file(open_memstream(&m_buffer, &m_size)) {}
    ~MemoryStream()
    {
        // The stream is closed before the buffer is freed, because closing it writes its last
        // state into m_buffer.
        std::fclose(m_file);
        std::free(m_buffer);
    }
    FILE *file() const { return m_file; }
    QString text() const
    {
        // open_memstream updates m_buffer and m_size only on a flush or close, so without this the
        // text read back could lack the latest writes.
        std::fflush(m_file);
        return QString::fromLocal8Bit(m_buffer, qsizetype(m_size));
    }

private:
    char *m_buffer = nullptr;
    size_t m_size = 0;
    FILE *m_file;
};

} // namespace

class TestExportProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // On a terminal the line is drawn at most a few times a second (the first
    // time after a quarter of a second), and erased before the summary.
    void liveLineIsThrottledAndErased()
    {
        MemoryStream stream;
        ExportProgress progress(stream.file(), true);
        for (int row = 1; row <= 1000; ++row)
            progress.rowDone(row, row / 10000.0);
        // Within the first quarter of a second, not even 1000 rows draw the line.
        QCOMPARE(stream.text().count(QLatin1Char('\r')), 0);
        // Waiting 300 ms passes the first-draw delay, so row 1001 draws the line. The rest of this
        // burst must not draw it again.
        QTest::qWait(300);
        for (int row = 1001; row <= 2000; ++row)
            progress.rowDone(row, row / 10000.0);
        QCOMPARE(stream.text().count(QLatin1Char('\r')), 1);
        QVERIFY(stream.text().startsWith(QStringLiteral("\r1001 rows, ")));
        ExportReport report;
        report.rows = report.labels = 10000;
        progress.finished(report, QStringLiteral("written to out.pdf"));
        // The summary is the text after the last carriage return plus erase-to-end-of-line, which
        // clears the live line.
        const QString summary = stream.text().section(QStringLiteral("\r\x1b[K"), -1);
        QVERIFY2(summary.startsWith(QStringLiteral("10000 labels (10000 rows) in ")), qPrintable(summary));
        // With no records marked, the summary ends at the text given to finished.
        QVERIFY(summary.endsWith(QStringLiteral("labels/s, written to out.pdf\n")));
    }

    void elsewhereOnlyTheSummary()
    {
        MemoryStream stream;
        ExportProgress progress(stream.file(), false);
        for (int row = 1; row <= 10; ++row)
            progress.rowDone(row, row / 10.0);
        ExportReport report;
        report.rows = 5;
        report.labels = 10;
        report.marked = 5;
        progress.finished(report, QStringLiteral("sent to Q"));
        const QString text = stream.text();
        QVERIFY2(text.startsWith(QStringLiteral("10 labels (5 rows) in ")), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral(", sent to Q, 5 records marked\n")));
        // A single newline shows that rowDone wrote nothing here.
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
    }

    // Counts are spelled as English counts them: one label, two labels.
    void summaryCountsItsNouns_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("marked");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("one of each") << 1 << 1 << 1 << "1 label (1 row) in " << ", sent to Q, 1 record marked\n";
        QTest::newRow("copies of one row") << 2 << 1 << 0 << "2 labels (1 row) in " << "labels/s, sent to Q\n";
        // With no labels, "nothing to print" stands where the text given to finished ("sent to Q")
        // would be.
        QTest::newRow("none") << 0 << 0 << 0 << "0 labels (0 rows) in " << "labels/s, nothing to print\n";
    }
    void summaryCountsItsNouns()
    {
        QFETCH(int, labels);
        QFETCH(int, rows);
        QFETCH(int, marked);
        QFETCH(QString, start);
        QFETCH(QString, end);
        MemoryStream stream;
        ExportProgress progress(stream.file(), false);
        ExportReport report;
        report.labels = labels;
        report.rows = rows;
        report.marked = marked;
        progress.finished(report, QStringLiteral("sent to Q"));
        QVERIFY2(stream.text().startsWith(start) && stream.text().endsWith(end), qPrintable(stream.text()));
        // A share done of 0 gives no time left, and the unit stays "labels/s" even at a rate of 1.
        QCOMPARE(ExportProgress::liveText(1, 1.0, 0), QStringLiteral("1 row, 1 labels/s"));
    }

    void timeLeftFromTheShareDone()
    {
        // The rate is 100 / 10.0 = 10. The time left is 10 × (1 − 0.25) / 0.25 = 30 s, shown as
        // 0:30. In the next line, 100 / 3600 rounds to a rate of 0, and 3600 × 0.5 / 0.5 = 3600 s
        // gives 1:00:00. A share of 1.0 gives no time left.
        QCOMPARE(ExportProgress::liveText(100, 10.0, 0.25), QStringLiteral("100 rows, 10 labels/s, 0:30 left"));
        QCOMPARE(ExportProgress::liveText(100, 3600.0, 0.5), QStringLiteral("100 rows, 0 labels/s, 1:00:00 left"));
        QCOMPARE(ExportProgress::liveText(7, 1.0, 1.0), QStringLiteral("7 rows, 7 labels/s"));
    }
};

QTEST_GUILESS_MAIN(TestExportProgress)
#include "tst_exportprogress.moc"
