/*
 * Wires up a station without a window. The constructor builds the cycle timer, a RuntimeCycle fed
 * by the runtime settings and the label database, the journal file in the system folder and the
 * StoredLabelPrinter that does the printing, and forwards their signals. start then loads the
 * printer and the settings and starts polling; until it runs, the binding source gives the default
 * settings' binding and the cycle has no label.
 */
#include "extdata/RuntimeStation.h"

#include "core/ProgramFolder.h"
#include "extdata/RuntimeCycle.h"
#include "extdata/StoredLabelPrinter.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"

#include <QDir>
#include <QTimer>

namespace tavrin {

RuntimeStation::RuntimeStation(QObject *parent)
    : QObject(parent), m_database(ProgramFolder::labelDatabase()), m_cycleTimer(new QTimer(this))
{
    // A station marks a record only once CUPS has printed its job, unless
    // the setting PrintConfirmation says "accepted".
    PrintJob::setDefaultConfirmation(JobMilestone::Completed);
    m_cycleTimer->setObjectName(QStringLiteral("cycleTimer"));
    m_cycleTimer->setInterval(1000);
    // The binding source reads m_runtimeSettings at each check, so it sees what start loaded.
    m_cycle = new RuntimeCycle(m_cycleTimer, [this] { return m_runtimeSettings.binding(); }, this);
    m_cycle->useStoredBindingsOf(&m_database);
    m_cycle->setJournalFile(QDir(ProgramFolder::systemDir()).filePath(QStringLiteral("printed-journal.json")));
    // The printer is passed as a function, so the label printer reads m_printer when it prints,
    // after start has set it.
    m_labelPrinter = new StoredLabelPrinter(m_database, m_settings, [this] { return m_printer; }, this);
    m_labelPrinter->setTablesOnly(true);
    m_cycle->setBatchPrinter(&m_labelPrinter->batchPrinter());
    connect(m_cycle, &RuntimeCycle::ended, this, &RuntimeStation::ended);
    connect(m_labelPrinter, &StoredLabelPrinter::commandFailed, this, &RuntimeStation::commandFailed);
    connect(m_labelPrinter, &StoredLabelPrinter::printed, this, &RuntimeStation::printed);
}

RuntimeStation::~RuntimeStation() = default;

Status RuntimeStation::start()
{
    // The label database; errors surface in the checks that use it.
    (void)m_database.open();
    const Result<QString> printer = storedPrinter(m_settings);
    // Without a stored printer, start returns before the settings are loaded and the cycle is
    // never started.
    if (!printer)
        return printer.error();
    m_printer = *printer;
    m_runtimeSettings = RuntimeSettings::load(m_settings);
    m_cycle->useStationSettings(StationSettings::load(m_settings));
    m_cycle->start(m_runtimeSettings.labelName, RuntimeCycle::periodFromText(m_runtimeSettings.cycleOrDefault()));
    return {};
}

Result<bool> RuntimeStation::printLabel(const QString &labelName) { return m_labelPrinter->print(labelName); }

void RuntimeStation::stop() { m_cycleTimer->stop(); }

} // namespace tavrin
