#include "printing/PrinterList.h"

#include <QPrinterInfo>

namespace tavrin {

QStringList FillPrinterList()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(kBuiltinPdfPrinter);
    names << kBuiltinPdfPrinter;
    return names;
}

} // namespace tavrin
