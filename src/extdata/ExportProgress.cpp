/*
 * Writes an export's progress to a stream. While rows are printed, one live line is overwritten in
 * place with a carriage return and redrawn no more often than the elapsed-time clock allows. When
 * the export ends, finished() or failed() first erases that line, then writes the summary.
 * m_lineShown records whether a live line needs erasing, and m_lastDrawn holds the clock time of
 * the last redraw.
 */
#include "extdata/ExportProgress.h"

#include "extdata/LabelExport.h"

#include <unistd.h>

namespace tavrin {

namespace {

// At most one redraw per 250 ms, which is four per second.
constexpr qint64 kRedrawMs = 250;

QString duration(double seconds)
{
    // Rounds to the nearest whole second: 59.5 s becomes 60 and shows "1:00", and 3725 s shows
    // "1:02:05".
    const qint64 s = qint64(seconds + 0.5);
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// With zero or negative elapsed time the rate is 0, not a division by zero.
double perSecond(int count, double seconds) { return seconds > 0 ? count / seconds : 0.0; }

// "1 label", "2 labels", "0 labels".
QString counted(int count, const QString &noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun).arg(count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ExportProgress::ExportProgress(FILE *stream, bool live) : m_stream(stream), m_live(live) { m_clock.start(); }

bool ExportProgress::isTerminal(FILE *stream) { return isatty(fileno(stream)) == 1; }

QString ExportProgress::liveText(int rows, double seconds, double share)
{
    QString text = QStringLiteral("%1, %2 labels/s").arg(counted(rows, QStringLiteral("row"))).arg(qRound(perSecond(rows, seconds)));
    // Time left is estimated only when the share is strictly between 0 and 1: after 10 s at a
    // share of 0.25, 10 × 0.75 / 0.25 = 30 s, shown as "0:30".
    if (share > 0 && share < 1)
        text += QStringLiteral(", %1 left").arg(duration(seconds * (1 - share) / share));
    return text;
}

void ExportProgress::rowDone(int rows, double share)
{
    if (!m_live)
        return;
    // The first line comes after a quarter of a second too, when the rate means something.
    const qint64 now = m_clock.elapsed();
    // m_lastDrawn starts at 0, so nothing is drawn before 250 ms have passed.
    if (now - m_lastDrawn < kRedrawMs)
        return;
    m_lastDrawn = now;
    // Back to the line's start, the text, then erase what an older, longer text left.
    write(QStringLiteral("\r") + liveText(rows, seconds(), share) + QStringLiteral("\x1b[K"));
    m_lineShown = true;
}

void ExportProgress::finished(const ExportReport &report, const QString &destination)
{
    clearLiveLine();
    const double s = seconds();
    QString text = QStringLiteral("%1 (%2) in %3 s, %4 labels/s")
                       .arg(counted(report.labels, QStringLiteral("label")), counted(report.rows, QStringLiteral("row")))
                       .arg(s, 0, 'f', 2)
                       .arg(qRound(perSecond(report.labels, s)));
    // The destination is named only when at least one label was produced.
    text += report.labels > 0 ? QStringLiteral(", %1").arg(destination) : QStringLiteral(", nothing to print");
    if (report.marked > 0)
        text += QStringLiteral(", %1 marked").arg(counted(report.marked, QStringLiteral("record")));
    write(text + QLatin1Char('\n'));
}

void ExportProgress::failed(const QString &error)
{
    clearLiveLine();
    write(error + QLatin1Char('\n'));
    write(QStringLiteral("0 labels in %1 s: nothing was printed or written\n").arg(seconds(), 0, 'f', 2));
}

void ExportProgress::clearLiveLine()
{
    // The erase sequence is written only if a live line was drawn, but the flag is reset in every
    // case.
    if (m_lineShown)
        write(QStringLiteral("\r\x1b[K"));
    m_lineShown = false;
}

void ExportProgress::write(const QString &text)
{
    // Text goes out in the local 8-bit encoding and is flushed at once, so a carriage-return
    // redraw shows immediately.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
}

} // namespace tavrin
