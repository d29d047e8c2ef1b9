#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class SettingsStore;

// The built-in printer that writes each job as a PDF file into the program
// folder's Output folder, so that a machine without printers can still print.
inline const QString kBuiltinPdfPrinter = QStringLiteral("Tavrin PDF");

// The system's print queues in the order Qt reports them, then the built-in PDF printer.
QStringList FillPrinterList();

// The printer at a zero-based position of FillPrinterList(), as the setting
// "Printer" keeps it; an error when no printer has that position (a printer
// removed since).
Result<QString> printerAtPosition(const QStringList &printers, int position);
// The printer the setting "Printer" of the settings store names.
Result<QString> storedPrinter(const SettingsStore &settings);

} // namespace tavrin
