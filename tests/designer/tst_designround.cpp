// A label designed through the windows, saved, reset and opened again: every
// stored column and the object's widget come back as they were.

#include "DesignerFixture.h"
#include "designer/PanelLogic.h"
#include "designer/ObjectEditing.h"
#include "core/UnitText.h"
#include "label/LabelSaving.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace tavrin;
using namespace tavrin::test;

// Registering these enums lets QTest::addColumn and QFETCH carry them in the data rows; without it
// the data-driven test does not compile.
Q_DECLARE_METATYPE(tavrin::ObjectTool)
Q_DECLARE_METATYPE(tavrin::ScaleMode)

namespace {

// Every column of an object row but the label identifier.
void compareColumns(const LabelObjectRecord &actual, const LabelObjectRecord &expected)
{
// Each SAME is one QCOMPARE. A failed compare returns from this helper, so later columns go
// unchecked, and the calling test keeps running after the failure is recorded.
#define SAME(field) QCOMPARE(actual.field, expected.field)
    SAME(zOrder);
    SAME(oName);
    SAME(oIndex);
    SAME(oTop);
    SAME(oLeft);
    SAME(oValue);
    SAME(oBackC);
    SAME(oForeC);
    SAME(oBorder);
    SAME(oTextFont);
    SAME(oTextBold);
    SAME(oTextItalic);
    SAME(oTextSize);
    SAME(oTextAlign);
    SAME(oStretch);
    SAME(oAutoSize);
    SAME(oWidth);
    SAME(oHeight);
    SAME(oHumanRead);
    SAME(oRotation);
    // oReserved is not among these columns; the barcode row checks it on its own further down.
    SAME(oDataField);
#undef SAME
}

// The panel sets these as fore and back colour. The checks below read them back in reversed byte
// order: blue (0,0,255) is stored as 0xFF0000 and yellow (255,255,0) as 0x00FFFF.
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

} // namespace

// Each row places one kind of object in one unit, styles and binds it through the panel, and saves
// it. It then empties the surface with NEW, reopens the label and compares the rows, the widget
// and the panel with what was there before the save.
class DesignRoundTripTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every row. The C locale keeps a dot as the decimal separator, so typed texts
    // such as "12.5" and the panel's shown numbers do not depend on the machine's locale.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Five tools times two units give ten rows, named like "image, inches".
    void designSaveReopen_data()
    {
        QTest::addColumn<ObjectTool>("tool");
        QTest::addColumn<ScaleMode>("unit");
        const std::pair<const char *, ObjectTool> tools[] = {{"text", ObjectTool::Text},
                                                             {"multi-line text", ObjectTool::MultiLineText},
                                                             {"image", ObjectTool::Image},
                                                             {"picture box", ObjectTool::PictureBox},
                                                             {"barcode", ObjectTool::Barcode}};
        for (const auto &[name, tool] : tools) {
            QTest::addRow("%s, mm", name) << tool << ScaleMode::Millimetres;
            QTest::addRow("%s, inches", name) << tool << ScaleMode::Inches;
        }
    }
    void designSaveReopen()
    {
        QFETCH(ObjectTool, tool);
        QFETCH(ScaleMode, unit);
        const bool inches = unit == ScaleMode::Inches;
        const PoolKind kind = poolOf(tool);
        const bool text = kind == PoolKind::Text;
        Designer d(unit);
        QVERIFY(d.start());
        // The picture is chosen from outside the program folder, so the test can check that it is
        // copied into picturesDir under its plain file name.
        QTemporaryDir outside;
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        // The fixture hands this path to the next file dialog; only the image and picture box
        // double-click further down ask for one.
        d.nextPicture = QDir(outside.path()).filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(d.nextPicture));

        // The panel before placing: the barcode value and the drop correction.
        if (tool == ObjectTool::Barcode)
            Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("TAV-42"));
        // "Correct position after drop" is set before placing. The drop therefore moves the object
        // from its follow offset back to the pointer.
        d.toggle(5);

        // Place, follow the pointer, drop.
        d.tool(int(tool));
        QVERIFY(d.surface()->shownObject.has_value());
        const ElementRef ref = *d.surface()->shownObject;
        QCOMPARE(ref.kind, kind);
        QCOMPARE(ref.index, rangeOf(tool).first);
        QVERIFY(d.surface()->following);
        QCOMPARE(d.surface()->cursor().shape(), Qt::CrossCursor);
        // One scroll step is the tolerance, because positions snap to it. scTop then reads top /
        // step: 12.5 / 0.1 = 125 in mm, 0.6 / 0.01 = 60 in inches.
        const double step = inches ? 0.01 : 0.1;
        const QPointF pointer = inches ? QPointF(4.0, 2.8) : QPointF(100, 70); // beside the new object
        d.moveTo(pointer);
        // The pointer's pixel is converted back to label units, so pixel rounding is included.
        // While following, the object sits followDistance right of and below that point.
        const QPointF at = d.surface()->surfaceGeometry().toLabel(QPointF(d.pixel(pointer)));
        LabelElement &e = d.element(ref);
        QVERIFY2(qAbs(e.record.oLeft - (at.x() + followDistance(unit))) <= step, qPrintable(QString::number(e.record.oLeft)));
        QVERIFY(qAbs(e.record.oTop - (at.y() + followDistance(unit))) <= step);
        d.clickSurface(pointer);
        QVERIFY(!d.surface()->following);
        QCOMPARE(d.surface()->cursor().shape(), Qt::ArrowCursor);
        // Only the left edge is checked after the drop.
        QVERIFY(qAbs(e.record.oLeft - at.x()) <= step); // corrected to the pointer
        if (text)
            QCOMPARE(e.text, QString()); // "Type your ..." cleared by the drop

        // Select it, fill it, set the panel.
        d.clickObject(ref);
        // The caption is the pool's name, a dot and the element index, e.g. "Text1.0".
        QCOMPARE(d.caption("Label5"), QStringLiteral("%1.%2").arg(Pools::name(kind)).arg(ref.index));
        if (text) {
            QTest::keyClicks(d.surface(), QStringLiteral("Hello"));
            if (tool == ObjectTool::MultiLineText) {
                QTest::keyClick(d.surface(), Qt::Key_Return);
                QTest::keyClicks(d.surface(), QStringLiteral("World"));
            }
        }
        // Only images and picture boxes open the picture dialog, which takes nextPicture.
        if (kind == PoolKind::Image || kind == PoolKind::Picture)
            d.doubleClickObject(ref);
        d.typeFontName(QStringLiteral("DejaVu Serif"));
        d.typeBox(2, QStringLiteral("12"));
        d.toggle(3);
        d.toggle(4);
        d.find<QComboBox>(QStringLiteral("ComboBox3"))->setCurrentIndex(2);
        d.nextColour = kBlue;
        d.press(QStringLiteral("ColorPick(2)"));
        d.nextColour = kYellow;
        d.press(QStringLiteral("ColorPick(0)"));
        // Toggling flips the box. Placing left it unchecked, so this turns the border on; a
        // barcode is still expected to keep 0.
        d.toggle(2); // Border on: placing gave the panel's "no border"
        if (kind == PoolKind::Picture)
            d.toggle(0); // Autosize off, so the typed size stays
        const QString top = inches ? QStringLiteral("0.6") : QStringLiteral("12.5");
        const QString left = inches ? QStringLiteral("0.9") : QStringLiteral("20");
        const QString height = inches ? QStringLiteral("0.35") : QStringLiteral("9");
        d.typeBox(5, top);
        d.typeBox(6, left);
        d.typeBox(3, height);
        d.typeBox(4, inches ? QStringLiteral("1.75") : QStringLiteral("40"));
        // Binds the field directly, without going through the browsers.
        d.main->databasePanel().setField(QStringLiteral("CUSTOMER"));
        QCOMPARE(d.caption("Label3"), QStringLiteral("CUSTOMER"));
        const QPointF bare = inches ? QPointF(5.5, 3.8) : QPointF(140, 95);
        // The record is read only after the selection is cleared.
        d.doubleClickSurface(bare); // clears the selection
        QVERIFY(!d.surface()->shownObject);
        QVERIFY(d.prompter.messages().isEmpty());

        // What the panel did, per kind.
        const LabelObjectRecord r = e.record;
        QCOMPARE(r.oTop, *readNumber(top));
        QCOMPARE(r.oLeft, *readNumber(left));
        QCOMPARE(r.oHeight, *readNumber(height));
        QCOMPARE(r.oDataField, QStringLiteral("CUSTOMER"));
        const bool font = kind != PoolKind::Image;
        // Every kind but Image takes font name, size, bold and italic together; for an Image the
        // four must not all hold.
        QCOMPARE(r.oTextFont == QLatin1String("DejaVu Serif") && r.oTextSize == 12 && r.oTextBold && r.oTextItalic, font);
        QCOMPARE(r.oForeC == 0xFF0000u, font);
        QCOMPARE(r.oBackC == 0x00FFFFu, text || kind == PoolKind::Picture);
        QCOMPARE(r.oBorder, kind == PoolKind::BarCode ? 0 : 1);
        if (text) {
            QCOMPARE(r.oTextAlign, 2);
            // The multi-line text joins its lines with CR LF.
            QCOMPARE(d.element(ref).text, tool == ObjectTool::Text ? QStringLiteral("Hello") : QStringLiteral("Hello\r\nWorld"));
        }
        if (kind == PoolKind::Image || kind == PoolKind::Picture) {
            QCOMPARE(r.oValue, QStringLiteral("logo.png"));
            QVERIFY(QFile::exists(QDir(ProgramFolder::picturesDir()).filePath(QStringLiteral("logo.png"))));
        }
        QCOMPARE(r.oStretch, kind == PoolKind::Image);
        if (kind == PoolKind::BarCode) {
            QCOMPARE(r.oValue, QStringLiteral("TAV-42"));
            QCOMPARE(r.oHumanRead, 1);
            QVERIFY(e.symbol);
            QCOMPARE(e.symbol->humanReadable, QStringLiteral("TAV-42"));
            QCOMPARE(r.oReserved, QStringLiteral("code39"));
        }

        // The rows a save would write, in the designer's unit. Only one object exists, so there is
        // exactly one row.
        const QList<LabelObjectRecord> before = objectRows(d.pools(), d.unit());
        QCOMPARE(before.size(), 1);
        // Position, size and pixels are kept before saving, so the reopened widget can be compared
        // exactly.
        const QRect geometry = d.view(ref).geometry();
        const QImage look = d.view(ref).grab().toImage();

        d.save(QStringLiteral("Design"));
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Succesffuly saved.")});
        const StoredLabel stored = storedLabel(QStringLiteral("Design"));
        QVERIFY(stored.label);
        // The stored scale-mode code lets the reopen use the same unit.
        QCOMPARE(stored.label->frmScaleMode, scaleModeCode(unit));
        QCOMPARE(stored.objects.size(), 1);
        compareColumns(stored.objects.first(), before.first());

        // NEW empties the surface; opening brings the object back.
        d.link(QStringLiteral("btnAction(2)"));
        QVERIFY(d.shown().isEmpty());
        QVERIFY(d.open(QStringLiteral("Design")));
        QCOMPARE(d.shown().size(), 1);
        const ElementRef back = d.shown().first();
        // The reopened row must equal the row built before saving, so loading undoes whatever
        // conversion saving applied.
        compareColumns(objectRows(d.pools(), d.unit()).first(), before.first());
        QCOMPARE(d.view(back).geometry(), geometry);
        QVERIFY(d.view(back).grab().toImage() == look);

        // Selecting it shows its values in the panel.
        d.clickObject(back);
        // Positions are shown through geometryText, so the expected text is that formatting, not
        // the typed string.
        QCOMPARE(d.box(5)->text(), geometryText(*readNumber(top), unit));
        QCOMPARE(d.box(6)->text(), geometryText(*readNumber(left), unit));
        QCOMPARE(d.check(2)->isChecked(), r.oBorder == 1);
        if (text) {
            QCOMPARE(d.find<QComboBox>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(d.box(2)->text(), QStringLiteral("12"));
            QCOMPARE(d.box(3)->text(), height);
            QCOMPARE(d.find<QComboBox>(QStringLiteral("ComboBox3"))->currentIndex(), 2);
            QCOMPARE(d.find<ColourSwatch>(QStringLiteral("ColorPick(2)"))->colour(), kBlue);
            QCOMPARE(d.find<ColourSwatch>(QStringLiteral("ColorPick(0)"))->colour(), kYellow);
        }
        // A barcode's height box shows the formatted number, while a text's box shows the typed
        // one above.
        if (kind == PoolKind::BarCode)
            QCOMPARE(d.box(3)->text(), geometryText(*readNumber(height), unit));
        QCOMPARE(d.scroll("scTop")->value(), qRound(*readNumber(top) / step));
        QCOMPARE(d.caption("Label3"), QStringLiteral("CUSTOMER"));
    }
};

// The moc include supplies the meta-object for the Q_OBJECT class defined in this source file.
QTEST_MAIN(DesignRoundTripTest)
#include "tst_designround.moc"
