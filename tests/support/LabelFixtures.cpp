#include "LabelFixtures.h"

#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "core/ProgramFolder.h"

namespace tavrin::test {

LabelRecord labelRecord(const QString &name, ScaleMode unit, double width, double height)
{
    LabelRecord r;
    r.lName = name;
    r.frmScaleMode = scaleModeCode(unit);
    r.lWidth = width;
    r.lHeight = height;
    r.lPrinter = kBuiltinPdfPrinter;
    r.printerCopies = 1;
    return r;
}

LabelObjectRecord objectRow(const QString &kind, int index, double zOrder, const QString &value, double left, double top,
                            double width, double height)
{
    LabelObjectRecord o;
    o.oName = kind;
    o.oIndex = index;
    o.zOrder = zOrder;
    o.oValue = value;
    o.oLeft = left;
    o.oTop = top;
    o.oWidth = width;
    o.oHeight = height;
    o.oTextFont = QStringLiteral("DejaVu Sans");
    o.oTextSize = 10;
    o.oBackC = kColourWhite;
    o.oForeC = 0;
    return o;
}

int storeLabel(const LabelRecord &label, const QList<LabelObjectRecord> &objects)
{
    LabelDatabase db(ProgramFolder::labelDatabase());
    const Result<int> lid = db.saveLabel(label, objects);
    return lid.ok() ? *lid : -1;
}

} // namespace tavrin::test
