#pragma once

#include "core/Result.h"
#include "printing/PrintJob.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace tavrin {

// The capture print: one print document of one or more labels, a page each.
// For every page the label is built on the design surface, then Timer1 takes
// a snapshot of what the surface shows and, one tick later, Timer2 paints that
// snapshot on the printer page (a new page after the first). The timers are
// the main window's; this class only connects to them. A capture that does
// not complete within captureTimeout() fails instead of waiting for ever.
class CapturePrint : public QObject {
    Q_OBJECT
public:
    // Builds page i (0-based) on the surface; an error skips that page.
    using PageBuilder = std::function<Status(int page)>;
    // Snapshot of the surface as it is now.
    using SnapshotSource = std::function<LabelSnapshot()>;

    CapturePrint(QTimer *timer1, QTimer *timer2, QObject *parent = nullptr);
    ~CapturePrint() override;

    bool captureDone = false;
    bool pagePrinted = false;

    bool isRunning() const { return m_running; }
    // Starts a document of `pages` labels. finished() follows, always.
    Status start(const PrintSettings &settings, int pages, PageBuilder build, SnapshotSource snapshot);

    QString outputFile() const { return m_outputFile; }

    static int captureTimeout() { return 10000; }
    // Makes the limit shorter (tests).
    void setCaptureTimeout(int ms) { m_watchdog.setInterval(ms); }

Q_SIGNALS:
    // The document is complete and handed to the printer (error empty), or it
    // failed and nothing was printed (error set).
    void finished(const QString &error);

private:
    void PreparePrintForm();
    void onTimer1();
    void onTimer2();
    void nextPage();
    void end(const QString &error);

    QTimer *m_timer1;
    QTimer *m_timer2;
    QTimer m_watchdog;
    std::unique_ptr<PrintJob> m_job;
    PageBuilder m_build;
    SnapshotSource m_snapshot;
    LabelSnapshot m_captured;
    int m_pages = 0;
    int m_page = -1;
    bool m_running = false;
    QString m_outputFile;
};

} // namespace tavrin
