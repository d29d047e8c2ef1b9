/*
 * Builds and reads the printer list: the system queues, leaving out any name the built-in PDF
 * printer claims, followed by one built-in entry per offered resolution. Stored positions index
 * this list. The entry text written by pdfPrinterEntry is parsed back by pdfPrinterResolution, so
 * the two formats must stay in step.
 */
#include "printing/PrinterList.h"

#include "core/SettingsStore.h"

#include <QPrinterInfo>
#include <QRegularExpression>

namespace tavrin {

QString pdfPrinterEntry(int dpi) { return QStringLiteral("%1 (%2 dpi)").arg(kBuiltinPdfPrinter).arg(dpi); }

int pdfPrinterResolution(const QString &name)
{
    // Two to four digits only: "Tavrin PDF (300 dpi)" gives 300, while bare "Tavrin PDF" or
    // "Tavrin PDF (5 dpi)" gives 0.
    static const QRegularExpression entry(QStringLiteral("^%1 \\((\\d{2,4}) dpi\\)$").arg(QRegularExpression::escape(kBuiltinPdfPrinter)));
    const QRegularExpressionMatch m = entry.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isBuiltinPdfPrinter(const QString &name) { return name == kBuiltinPdfPrinter || pdfPrinterResolution(name) > 0; }

QString printerListEntry(const QString &printer, int defaultPdfResolution)
{
    return printer == kBuiltinPdfPrinter ? pdfPrinterEntry(defaultPdfResolution) : printer;
}

QStringList FillPrinterList()
{
    QStringList names;
    for (const QString &queue : QPrinterInfo::availablePrinterNames()) {
        if (!isBuiltinPdfPrinter(queue))
            names << queue;
    }
    for (const int dpi : kPdfPrinterResolutions)
        names << pdfPrinterEntry(dpi);
    return names;
}

Result<QString> printerAtPosition(const QStringList &printers, int position)
{
    if (position < 0 || position >= printers.size())
        return Error{QStringLiteral("Printer position %1 is out of range: %2 printers are installed.").arg(position).arg(printers.size())};
    return printers.at(position);
}

Result<QString> storedPrinter(const SettingsStore &settings)
{
    return printerAtPosition(FillPrinterList(), settings.readNumber(Setting::Printer));
}

} // namespace tavrin
