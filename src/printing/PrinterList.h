#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class SettingsStore;

// The built-in printer that writes each job as a PDF file into the program
// folder's Output folder, so that a machine without printers can still print.
// Labels stored before its list entries named a resolution keep this name;
// it lays pages out at the default PDF resolution.
inline const QString kBuiltinPdfPrinter = QStringLiteral("Tavrin PDF");

// The resolutions the printer list offers the built-in PDF printer at: a PDF
// whose barcodes are meant for a printer of that resolution.
inline constexpr int kPdfPrinterResolutions[] = {203, 300, 600};

// The built-in PDF printer's entry for a resolution: "Tavrin PDF (203 dpi)".
QString pdfPrinterEntry(int dpi);
// Whether a printer name is the built-in PDF printer: kBuiltinPdfPrinter or
// an entry naming a resolution.
bool isBuiltinPdfPrinter(const QString &name);
// The resolution an entry of the built-in PDF printer names; 0 for
// kBuiltinPdfPrinter and any other name (the default resolution).
int pdfPrinterResolution(const QString &name);
// The printer list's entry for a stored printer name: kBuiltinPdfPrinter is
// shown as the entry of the default resolution `defaultPdfResolution`.
QString printerListEntry(const QString &printer, int defaultPdfResolution);

// The system's print queues in the order Qt reports them, then the built-in
// PDF printer at each of kPdfPrinterResolutions.
QStringList FillPrinterList();

// The printer at a zero-based position of FillPrinterList(), as the setting
// "Printer" keeps it; an error when no printer has that position (a printer
// removed since).
Result<QString> printerAtPosition(const QStringList &printers, int position);
// The printer the setting "Printer" of the settings store names.
Result<QString> storedPrinter(const SettingsStore &settings);

} // namespace tavrin
