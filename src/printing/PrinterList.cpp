#include "printing/PrinterList.h"

#include "core/SettingsStore.h"

#include <QPrinterInfo>

namespace tavrin {

QStringList FillPrinterList()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(kBuiltinPdfPrinter);
    names << kBuiltinPdfPrinter;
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
