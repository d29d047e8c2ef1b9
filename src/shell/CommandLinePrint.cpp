/*
 * Prints one stored label by name from the event loop and reports an exit status through
 * finished(). The StoredLabelPrinter reads the printer name through a lambda on m_printer, which
 * print() fills from the stored settings just before printing. A failure is shown by the Prompter
 * and ends the run at once, while a successful print waits out the single-shot closing delay
 * before finishing with ExitOk.
 */
#include "shell/CommandLinePrint.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/Prompter.h"
#include "extdata/StoredLabelPrinter.h"
#include "printing/PrinterList.h"
#include "shell/CommandLine.h"
#include "shell/WidgetNames.h"

#include <QTimer>

namespace tavrin {

// The StoredLabelPrinter is given m_database and m_settings, which are declared, and so
// constructed, before m_labelPrinter.
CommandLinePrint::CommandLinePrint(QString labelName, int pdfResolution, QObject *parent)
    : QObject(parent), m_labelName(std::move(labelName)), m_database(ProgramFolder::labelDatabase()),
      m_labelPrinter(new StoredLabelPrinter(m_database, m_settings, [this] { return m_printer; }, this)),
      m_closingDelay(new QTimer(this))
{
    m_labelPrinter->setPdfResolution(pdfResolution);
    m_closingDelay->setObjectName(WidgetName::closingDelay);
    m_closingDelay->setInterval(3000);
    m_closingDelay->setSingleShot(true);
    connect(m_closingDelay, &QTimer::timeout, this, [this] { Q_EMIT finished(ExitOk); });
    // Printer command failures are shown only as warnings and do not end the run.
    connect(m_labelPrinter, &StoredLabelPrinter::commandFailed, this,
            [](const QString &message) { Prompter::current().warning(message); });
}

CommandLinePrint::~CommandLinePrint() = default;

// A zero delay runs print() once the event loop turns, so a caller can connect finished() after
// start() and still receive it.
void CommandLinePrint::start() { QTimer::singleShot(0, this, &CommandLinePrint::print); }

void CommandLinePrint::print()
{
    // The label database; errors surface when the label is read.
    (void)m_database.open();
    // Without a printer name nothing is printed and the run ends with ExitError.
    const Result<QString> printer = storedPrinter(m_settings);
    if (!printer) {
        fail(printer.errorMessage());
        return;
    }
    m_printer = *printer;
    const Result<bool> printed = m_labelPrinter->print(m_labelName);
    if (!printed) {
        logLine(QStringLiteral("print failed: %1").arg(printed.errorMessage()));
        fail(printed.errorMessage());
    } else if (!*printed) {
        logLine(QStringLiteral("label not found: %1").arg(m_labelName));
        Q_EMIT finished(ExitLabelNotFound);
    } else {
        m_closingDelay->start();
    }
}

void CommandLinePrint::fail(const QString &message)
{
    Prompter::current().critical(message);
    Q_EMIT finished(ExitError);
}

} // namespace tavrin
