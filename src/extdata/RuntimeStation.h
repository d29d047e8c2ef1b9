#pragma once

#include "core/Result.h"
#include "core/SettingsStore.h"
#include "extdata/RuntimeSettings.h"
#include "label/LabelDatabase.h"

#include <QObject>

class QTimer;

namespace tavrin {

class RuntimeCycle;
class StoredLabelPrinter;

// An unattended print station, without any window: it reads the runtime
// settings, the station settings and the printer from the settings store,
// and polls the external table of the runtime settings for the runtime
// label, printing each batch of due records from the label database
// (RuntimeCycle, StoredLabelPrinter). The runtime label's own stored binding
// takes precedence over the runtime settings' part by part. The runtime
// edition runs one on its own; the designer in runtime mode owns one and
// only shows what it does.
class RuntimeStation : public QObject {
    Q_OBJECT
public:
    explicit RuntimeStation(QObject *parent = nullptr);
    ~RuntimeStation() override;

    // Opens the label database, takes the printer the setting "Printer"
    // names, and starts polling with the runtime settings (polling stops
    // by itself, logged, when they name no binding). An error when there is
    // no printer at the stored position: the station cannot print then.
    Status start();
    // Prints one stored label at once (a label named on the command line);
    // polling goes on. False when no label has that name.
    Result<bool> printLabel(const QString &labelName);
    // Stops polling: nothing is started after the work in hand.
    void stop();

    const RuntimeSettings &runtimeSettings() const { return m_runtimeSettings; }
    // The printer a label prints on when its own is not installed.
    const QString &printer() const { return m_printer; }
    SettingsStore &settings() { return m_settings; }
    LabelDatabase &labelDatabase() { return m_database; }
    RuntimeCycle &cycle() const { return *m_cycle; }

Q_SIGNALS:
    // Polling ended on an error that cannot go away by itself.
    void ended(const QString &message);
    // The after-job command could not be sent to the printer.
    void commandFailed(const QString &message);
    // A job of `pages` pages has been handed over; outputFile is the PDF
    // written, if any.
    void printed(const QString &printer, const QString &outputFile, int pages);

private:
    SettingsStore m_settings;
    LabelDatabase m_database;
    RuntimeSettings m_runtimeSettings;
    QString m_printer;
    QTimer *m_cycleTimer;
    RuntimeCycle *m_cycle;
    StoredLabelPrinter *m_labelPrinter;
};

} // namespace tavrin
