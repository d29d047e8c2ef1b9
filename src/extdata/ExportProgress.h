#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace tavrin {

struct ExportReport;

// What an export tells while it runs and when it ends. While rows are
// printed and the stream is a terminal, one line shows the rows done, the
// rate and the time left, redrawn at most four times a second; at the end
// one summary line is written in every case. The clock starts when the
// object is made.
class ExportProgress {
public:
    ExportProgress(FILE *stream, bool live);
    // Whether the stream is a terminal (then progress is shown live).
    static bool isTerminal(FILE *stream);

    // Another row is done; `share` of all rows has been read.
    void rowDone(int rows, double share);
    // The summary: labels, seconds, labels per second, where they went.
    void finished(const ExportReport &report, const QString &destination);
    // The error and a summary saying nothing was handed over.
    void failed(const QString &error);

    double seconds() const { return double(m_clock.nsecsElapsed()) / 1e9; }
    // The live line for these figures: "1234 rows, 1050 labels/s, 0:42 left".
    static QString liveText(int rows, double seconds, double share);

private:
    void write(const QString &text);
    void clearLiveLine();

    FILE *m_stream;
    bool m_live;
    bool m_lineShown = false;
    QElapsedTimer m_clock;
    qint64 m_lastDrawn = 0;
};

} // namespace tavrin
