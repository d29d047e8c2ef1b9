#pragma once

#include "core/Result.h"
#include "shell/PublishCommand.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tavrin {

class PrinterSetsDialog;
class LabelDatabase;
class SettingsStore;

// The main window's commands on whole label sets: "Publish", the tray menu's
// "Merge Label Database" and "Replace Label Database", and "Set Printers".
// Merging and replacing end with the published runtime settings applied and
// a restart asked for.
class PublishActions : public QObject {
    Q_OBJECT
public:
    PublishActions(SettingsStore &settings, LabelDatabase &database, QWidget *owner);

    PublishCommand::Outcome publish(const PublishRequest &request);
    void merge();
    void replace();
    // "Set Printers": the printer-assignment window, raised when it is open.
    void showPrinterSets();

Q_SIGNALS:
    // The published settings were applied: the program must end.
    void restartNeeded();

private:
    void finish(const Status &done);

    SettingsStore &m_settings;
    LabelDatabase &m_database;
    QWidget *m_owner;
    QPointer<PrinterSetsDialog> m_printerSets;
};

} // namespace tavrin
