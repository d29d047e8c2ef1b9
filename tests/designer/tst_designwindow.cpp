// Placing, selecting, moving and stacking objects, and the property panel,
// through the main window and the design surface.

#include "DesignerFixture.h"
#include "designer/PanelLogic.h"
#include "label/StoredPosition.h"
#include "designer/ObjectEditing.h"
#include "core/Numbers.h"
#include "core/UnitText.h"
#include "label/ElementPainter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tavrin;
using namespace tavrin::test;

Q_DECLARE_METATYPE(tavrin::ScaleMode)

namespace {

double key(Designer &d, ElementRef ref) { return d.element(ref).record.zOrder; }

} // namespace

class DesignWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    void textToolFollowAndDrop_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QPointF>("pointer");
        // On an empty label the first free place is the label's corner.
        QTest::newRow("mm") << ScaleMode::Millimetres << 0.0 << 1.0 << QPointF(60.3, 40.7);
        QTest::newRow("inches") << ScaleMode::Inches << 0.0 << 0.1 << QPointF(2.41, 1.73);
    }
    void textToolFollowAndDrop()
    {
        QFETCH(ScaleMode, unit);
        QFETCH(double, corner);
        QFETCH(double, distance);
        QFETCH(QPointF, pointer);
        Designer d(unit);
        QVERIFY(d.start());
        const double step = 1 / scrollStep(unit);
        d.tool(0);
        const ElementRef text{PoolKind::Text, 0};
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(text));
        LabelElement &e = d.element(text);
        QCOMPARE(e.text, QStringLiteral("Type your text here"));
        QCOMPARE(e.record.oLeft, corner);
        QCOMPARE(e.record.oTop, corner);
        QVERIFY(d.view(text).isVisible());
        // The placed object is the selected one.
        QCOMPARE(d.caption("Label5"), QStringLiteral("Text1.0"));

        d.moveTo(pointer);
        const QPointF at = d.surface()->surfaceGeometry().toLabel(QPointF(d.pixel(pointer)));
        // The object follows d right of and below the pointer, which the boxes show.
        QVERIFY(qAbs(e.record.oLeft - (at.x() + distance)) <= step);
        QVERIFY(qAbs(e.record.oTop - (at.y() + distance)) <= step);
        QCOMPARE(d.box(6)->text(), geometryText(e.record.oLeft, unit));
        QCOMPARE(d.box(5)->text(), geometryText(e.record.oTop, unit));
        const QPointF shownAt = d.surface()->surfaceGeometry().toLabel(QPointF(d.view(text).pos()));
        QVERIFY(qAbs(shownAt.x() - e.record.oLeft) < d.surface()->surfaceGeometry().toUnits(1));

        d.toggle(5); // "Correct position after drop"
        d.clickSurface(pointer);
        QVERIFY(!d.surface()->following);
        QVERIFY(qAbs(e.record.oLeft - at.x()) <= step);
        QVERIFY(qAbs(e.record.oTop - at.y()) <= step);
        QCOMPARE(e.text, QString());
        QVERIFY(d.view(text).hasFocus());

        // A further click on the bare surface drops nothing.
        const double left = e.record.oLeft;
        d.clickSurface(pointer);
        QCOMPARE(e.record.oLeft, left);
        // "Drag Object" follows again, also after the pointer came back.
        d.link(QStringLiteral("btnAction(0)"));
        QVERIFY(d.surface()->following);
        QCOMPARE(d.surface()->cursor().shape(), Qt::CrossCursor);
        const double top = e.record.oTop;
        d.moveTo(pointer + QPointF(0, distance * 10)); // below the object: over the bare surface
        QVERIFY(e.record.oTop > top + distance * 5);
    }

    void typingAndLeavingAText()
    {
        Designer d;
        QVERIFY(d.start());
        d.surface()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.surface()));
        const ElementRef text = d.placeAndDrop(0);
        QTest::keyClicks(d.surface(), QStringLiteral("Abc"));
        QTest::keyClick(d.surface(), Qt::Key_Backspace);
        QCOMPARE(d.element(text).text, QStringLiteral("Ab"));
        QTest::keyClick(d.surface(), Qt::Key_Return); // one line only
        QCOMPARE(d.element(text).text, QStringLiteral("Ab"));
        QTest::keyClick(d.surface(), Qt::Key_Backspace);
        QTest::keyClick(d.surface(), Qt::Key_Backspace);
        // Esc clears the selection; the emptied text shows the placeholder.
        d.clickObject(text);
        QVERIFY(d.view(text).hasFocus());
        QTest::keyClick(d.surface(), Qt::Key_Escape);
        QVERIFY(!d.surface()->shownObject);
        QCOMPARE(d.element(text).text, kTextPlaceholder);
        // A later drop does not clear a placeholder in capitals.
        d.clickObject(text);
        d.link(QStringLiteral("btnAction(0)"));
        d.clickSurface(Designer::kBareMm);
        QCOMPARE(d.element(text).text, kTextPlaceholder);
    }

    void selectingFillsThePanelAndClearingEmptiesIt()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0);
        const ElementRef image = d.placeAndDrop(2, {140, 60});
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("FIRST"));
        const ElementRef barcode = d.placeAndDrop(4, {140, 30});
        d.clickObject(image); // leaving the Value box with the barcode selected would redraw it
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("TYPED LATER"));
        QWidget *zero = d.surface()->zeroPoint();
        d.element(text).record.oDataField = QStringLiteral("NAME");
        d.element(text).record.oHeight = 7.25;

        d.clickObject(text);
        QCOMPARE(zero->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(d.caption("Label5"), QStringLiteral("Text1.0"));
        QCOMPARE(d.caption("Label3"), QStringLiteral("NAME"));
        QCOMPARE(d.box(3)->text(), QStringLiteral("7.25"));
        QCOMPARE(d.scroll("scH")->value(), 72); // 72.5 rounds to the even 72
        QVERIFY(!d.main->objectPanel().isFilling());

        // An image shows its own size.
        d.clickObject(image);
        QCOMPARE(d.caption("Label5"), QStringLiteral("Image1.0"));
        QCOMPARE(d.caption("Label3"), QString());
        QCOMPARE(d.box(3)->text(), geometryText(d.element(image).record.oHeight, d.unit()));
        QCOMPARE(d.scroll("scH")->value(), *scrollValue(d.element(image).record.oHeight, d.unit()));
        QCOMPARE(d.box(5)->text(), geometryText(d.element(image).record.oTop, d.unit()));

        // A barcode leaves the Value box as it was, and shows its size as 0.00.
        d.clickObject(barcode);
        QCOMPARE(d.find<QLineEdit>(QStringLiteral("bcText"))->text(), QStringLiteral("FIRST"));
        QCOMPARE(d.element(barcode).record.oValue, QStringLiteral("FIRST"));
        QCOMPARE(d.box(3)->text(), geometryText(d.element(barcode).record.oHeight, d.unit()));

        // Esc in a text: no selection, green corner with the focus, blank captions, white BackColor.
        d.nextColour = QColor(Qt::red);
        d.clickObject(text);
        d.press(QStringLiteral("ColorPick(0)"));
        QTest::keyClick(d.surface(), Qt::Key_Escape);
        QVERIFY(!d.surface()->shownObject);
        QCOMPARE(zero->palette().color(QPalette::Window), QColor(0, 255, 0));
        QCOMPARE(d.surface()->focusWidget(), zero);
        QCOMPARE(d.caption("Label5"), QString());
        QCOMPARE(d.caption("Label3"), QString());
        QCOMPARE(d.find<ColourSwatch>(QStringLiteral("ColorPick(0)"))->colour(), QColor(Qt::white));
        QCOMPARE(d.element(text).record.oBackC, 0x0000FFu); // the red it was given stays

        // A double-click on the bare surface clears the selection too.
        d.clickObject(image);
        d.doubleClickSurface(Designer::kBareMm);
        QVERIFY(!d.surface()->shownObject);
        QCOMPARE(d.caption("Label5"), QString());
    }

    void scrollBarsNudgeTheSelectedObject_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::newRow("mm") << ScaleMode::Millimetres;
        QTest::newRow("inches") << ScaleMode::Inches;
    }
    void scrollBarsNudgeTheSelectedObject()
    {
        QFETCH(ScaleMode, unit);
        Designer d(unit);
        QVERIFY(d.start());
        const double step = 1 / scrollStep(unit);
        const ElementRef text = d.placeAndDrop(0, unit == ScaleMode::Inches ? QPointF(5, 3.5) : Designer::kBareMm);
        d.clickObject(text);
        LabelObjectRecord &r = d.element(text).record;
        const double left = r.oLeft;
        const double height = r.oHeight;

        QScrollBar *scLeft = d.scroll("scLeft");
        scLeft->setFocus();
        QTest::keyClick(scLeft, Qt::Key_Right);
        QTest::keyClick(scLeft, Qt::Key_Right);
        QCOMPARE(r.oLeft, (qRound(left / step) + 2) * step);
        QCOMPARE(d.box(6)->text(), geometryText(r.oLeft, unit));
        QTest::keyClick(scLeft, Qt::Key_Left);
        QCOMPARE(r.oLeft, (qRound(left / step) + 1) * step);
        QTest::keyClick(d.scroll("scH"), Qt::Key_Right);
        QCOMPARE(r.oHeight, (roundHalfEven(height / step) + 1) * step);
        // A click beside the thumb moves by one step too.
        const int topSteps = d.scroll("scTop")->value();
        QTest::mouseClick(d.scroll("scTop"), Qt::LeftButton, {}, QPoint(d.scroll("scTop")->width() - 20, 4));
        QCOMPARE(d.scroll("scTop")->value(), topSteps + 1);
        QCOMPARE(r.oTop, (topSteps + 1) * step);
        // The widget follows.
        QCOMPARE(d.view(text).pos(),
                 ElementPainter::deviceRect(r, unit, d.surface()->surfaceGeometry().dpi(), d.surface()->surfaceGeometry().labelCornerPixels())
                     .toAlignedRect()
                     .topLeft());
    }

    void stackingKeys()
    {
        Designer d;
        QVERIFY(d.start());
        // Three objects placed one after another: keys 0, 1, 2. The image,
        // placed after the text it overlaps, still lies under it.
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        d.tool(2);
        d.clickSurface({100, 80});
        const ElementRef image{PoolKind::Image, 0};
        const ElementRef barcode = d.placeAndDrop(4, {100, 80});
        QCOMPARE(key(d, text), 0.0);
        QCOMPARE(key(d, image), 1.0);
        QCOMPARE(key(d, barcode), 2.0);
        QCOMPARE(d.widgetStack(), (QStringList{"Image1(0)", "Text1(0)", "BarCode(0)"}));

        // "SendToBack" on three objects in turn: -1, -2, -3; the last sent lies lowest.
        for (ElementRef ref : {barcode, text, image}) {
            d.clickObject(ref);
            d.link(QStringLiteral("Label2(1)"));
        }
        QCOMPARE(key(d, barcode), -1.0);
        QCOMPARE(key(d, text), -2.0);
        QCOMPARE(key(d, image), -3.0);
        QCOMPARE(d.widgetStack(), (QStringList{"Image1(0)", "Text1(0)", "BarCode(0)"}));
        // "BringToFront" takes the next front key.
        d.clickObject(text);
        d.link(QStringLiteral("Label2(0)"));
        QCOMPARE(key(d, text), 3.0);
        QCOMPARE(d.widgetStack(), (QStringList{"Image1(0)", "BarCode(0)", "Text1(0)"}));

        d.save(QStringLiteral("Stack"));
        QList<double> stored;
        for (const LabelObjectRecord &o : storedLabel(QStringLiteral("Stack")).objects)
            stored << o.zOrder;
        QCOMPARE(stored, (QList<double>{-3, -1, 3})); // in stacking order
        QVERIFY(d.open(QStringLiteral("Stack")));
        QCOMPARE(d.widgetStack(), (QStringList{"Image1(0)", "BarCode(0)", "Text1(0)"}));
        QCOMPARE(key(d, image), 0.0);
        QCOMPARE(key(d, barcode), 1.0);
        QCOMPARE(key(d, text), 2.0);
    }

    void storedKeysAreOnlyCompared()
    {
        Designer d;
        QVERIFY(d.start());
        LabelRecord label;
        label.lName = QStringLiteral("Keys");
        label.lWidth = 100;
        label.lHeight = 50;
        QList<LabelObjectRecord> rows;
        for (const auto &[index, z] : {std::pair{0, 5.0}, std::pair{1, -1.0}, std::pair{2, 2.0}}) {
            LabelObjectRecord o;
            o.oName = QStringLiteral("Text1");
            o.oIndex = index;
            o.zOrder = z;
            o.oValue = QString::number(z);
            o.oWidth = 20;
            o.oHeight = 5;
            rows << o;
        }
        LabelDatabase db(ProgramFolder::labelDatabase());
        QVERIFY(db.saveLabel(label, rows).ok());
        QVERIFY(d.open(QStringLiteral("Keys")));
        QMap<QString, double> keys;
        for (ElementRef ref : d.shown())
            keys[d.element(ref).text] = key(d, ref);
        QCOMPARE(keys.value(QStringLiteral("5")), 2.0);
        QCOMPARE(keys.value(QStringLiteral("-1")), 0.0);
        QCOMPARE(keys.value(QStringLiteral("2")), 1.0);
    }

    void rotatingMovesTheObjectToAnotherElement()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        const ElementRef barcode = d.placeAndDrop(4);
        d.clickObject(text);
        d.tool(5); // "Rotate CW" with a text: nothing
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(text));
        QCOMPARE(d.shown().size(), 2);

        d.clickObject(barcode);
        d.toggle(2); // Border checked: the turn clears it first
        d.tool(5);
        const ElementRef turned{PoolKind::BarCode, 1};
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(turned));
        QVERIFY(!d.element(barcode).visible);
        QCOMPARE(d.element(turned).record.oRotation, 1);
        QCOMPARE(key(d, turned), 2.0);
        QVERIFY(!d.check(2)->isChecked());
        QVERIFY(d.prompter.messages().isEmpty());
    }

    void panelChangesPerKind()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        const ElementRef image = d.placeAndDrop(2, {140, 60});
        const ElementRef picture = d.placeAndDrop(3, {140, 40});
        const ElementRef barcode = d.placeAndDrop(4, {140, 20});

        // A text takes a font size at once.
        d.clickObject(text);
        d.typeBox(2, QStringLiteral("15"));
        QCOMPARE(d.element(text).record.oTextSize, 15.0);

        // An image: font and alignment change nothing; Border writes the border
        // only, whatever "Picture stretch" shows.
        d.clickObject(image);
        d.toggle(6); // Picture stretch off
        QVERIFY(!d.element(image).record.oStretch);
        d.toggle(6); // and on again
        d.typeFontName(QStringLiteral("DejaVu Serif"));
        QCOMPARE(d.element(image).record.oTextFont, QString());
        d.check(6)->blockSignals(true);
        d.check(6)->setChecked(false);
        d.check(6)->blockSignals(false);
        d.toggle(2);
        QCOMPARE(d.element(image).record.oBorder, 1);
        QVERIFY(d.element(image).record.oStretch);

        // A barcode: size and colours wait for the next redraw ...
        d.clickObject(barcode);
        d.tool(5); // turned once
        const ElementRef turned = *d.surface()->shownObject;
        const QImage drawn = d.element(turned).picture;
        d.typeBox(2, QStringLiteral("20"));
        d.nextColour = QColor(Qt::red);
        d.press(QStringLiteral("ColorPick(2)"));
        QVERIFY(d.element(turned).picture == drawn);
        QCOMPARE(d.element(turned).record.oRotation, 1);
        // ... which bold, or leaving the Value box, or "Correct position after drop" starts.
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("REDRAWN"));
        QCOMPARE(d.element(turned).record.oValue, QStringLiteral("REDRAWN"));
        QCOMPARE(d.element(turned).record.oRotation, 1); // it stays turned
        QCOMPARE(d.element(turned).record.oTextSize, 20.0);
        QCOMPARE(d.element(turned).record.oForeC, 0x0000FFu);
        // Turned, the symbol runs down the box: a shorter value, a lower box.
        const double height = d.element(turned).record.oHeight;
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("R"));
        d.toggle(5);
        QCOMPARE(d.element(turned).record.oValue, QStringLiteral("R"));
        QVERIFY(d.element(turned).record.oHeight < height);
        // A typed length along the symbol is fitted to the symbol again.
        d.typeBox(3, QStringLiteral("90"));
        QVERIFY(d.element(turned).record.oHeight < 90);

        // "Clear Container": only a picture box loses its picture.
        d.clickObject(picture);
        d.link(QStringLiteral("Label2(3)"));
        QVERIFY(d.element(picture).picture.isNull());
        QCOMPARE(d.element(picture).record.oValue, QStringLiteral("Nothing"));
        d.clickObject(image);
        d.link(QStringLiteral("Label2(3)"));
        QVERIFY(!d.element(image).picture.isNull());

        // A cancelled colour dialog leaves the swatch as it was.
        const QColor shown = d.find<ColourSwatch>(QStringLiteral("ColorPick(2)"))->colour();
        d.nextColour.reset();
        d.press(QStringLiteral("ColorPick(2)"));
        QCOMPARE(d.find<ColourSwatch>(QStringLiteral("ColorPick(2)"))->colour(), shown);
    }

    void badInputKeepsTheOldValue_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("top: letters") << 5 << "abc";
        QTest::newRow("top: negative") << 5 << "-5";
        QTest::newRow("left: huge") << 6 << "99999";
        QTest::newRow("left: wrong separator") << 6 << "12,5";
        QTest::newRow("height: zero") << 3 << "0";
        QTest::newRow("width: 1e308") << 4 << "1e308";
        QTest::newRow("font size: zero") << 2 << "0";
        QTest::newRow("font size: huge") << 2 << "5000";
        QTest::newRow("font size: letters") << 2 << "big";
    }
    void badInputKeepsTheOldValue()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        const auto value = [box](const LabelObjectRecord &r) {
            switch (box) {
            case 2: return r.oTextSize;
            case 3: return r.oHeight;
            case 4: return r.oWidth;
            case 5: return r.oTop;
            default: return r.oLeft;
            }
        };
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        d.clickObject(text);
        const double before = value(d.element(text).record);
        const QString shown = d.box(box)->text();
        d.typeBox(box, typed);
        // Leaving the box gives the old text back, and the object its old value.
        QCOMPARE(d.box(box)->text(), shown);
        QCOMPARE(value(d.element(text).record), before);
        d.save(QStringLiteral("Sane"));
        const QList<LabelObjectRecord> rows = storedLabel(QStringLiteral("Sane")).objects;
        QCOMPARE(rows.size(), 1);
        // A stored position counts from the surface's corner.
        QCOMPARE(value(rows.first()), box >= 5 ? storedPosition(before, d.unit()) : before);
    }

    void aTypedNumberActsWhenTheBoxIsLeft()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        d.clickObject(text);
        QLineEdit *top = d.box(5);
        top->selectAll();
        const double placed = d.element(text).record.oTop;
        QTest::keyClicks(top, QStringLiteral("33"));
        QCOMPARE(d.element(text).record.oTop, placed); // not at 3, then 33, while typing
        QTest::keyClick(top, Qt::Key_Return);
        QCOMPARE(d.element(text).record.oTop, 33.0);
        // A value the program writes acts at once.
        d.scroll("scTop")->setValue(123);
        QCOMPARE(top->text(), QStringLiteral("12.3"));
        QCOMPARE(d.element(text).record.oTop, 12.3);
    }

    void numbersInTheUsersLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        d.clickObject(text);
        d.typeBox(5, QStringLiteral("12,5"));
        QCOMPARE(d.element(text).record.oTop, 12.5);
        d.clickObject(text);
        QCOMPARE(d.box(5)->text(), QStringLiteral("12,5"));
        d.typeBox(6, QStringLiteral("7.5")); // a C-locale number is read too
        QCOMPARE(d.element(text).record.oLeft, 7.5);
    }

    void copiesBoxKeepsAWholeNumber()
    {
        Designer d;
        QVERIFY(d.start());
        QLineEdit *copies = d.find<QLineEdit>(QStringLiteral("kopije"));
        Designer::type(copies, QStringLiteral("3"));
        for (const char *bad : {"0", "x", "2.5", "100000", "-1"}) {
            Designer::type(copies, QLatin1String(bad));
            QCOMPARE(copies->text(), QStringLiteral("3"));
        }
        // Saved while a bad value is still being typed: the bad value never
        // reaches the label database. Either the save refuses it, or the box
        // was left first and holds the last good number again.
        d.find<QLineEdit>(QStringLiteral("TextBox2"))->setText(QStringLiteral("Copies"));
        copies->setFocus();
        copies->setText(QStringLiteral("abc"));
        d.tool(9);
        const auto stored = storedLabel(QStringLiteral("Copies")).label;
        if (stored) {
            QCOMPARE(stored->printerCopies, 3);
            QCOMPARE(copies->text(), QStringLiteral("3"));
        } else {
            QVERIFY(d.prompter.contains(QStringLiteral("Copies \"abc\" is not a whole number from 1 to 9999.")));
        }
    }

    void fontNameThatIsNotInstalledFallsBackVisibly()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        d.clickObject(text);
        d.typeFontName(QStringLiteral("No Such Font 123"));
        const QString fallback = QGuiApplication::font().family();
        QCOMPARE(d.find<QComboBox>(QStringLiteral("ComboBox1"))->currentText(), fallback);
        QCOMPARE(d.element(text).record.oTextFont, fallback);
        // A name in other letter case is the installed family.
        d.typeFontName(QStringLiteral("dejavu serif"));
        QCOMPARE(d.element(text).record.oTextFont, QStringLiteral("DejaVu Serif"));
    }

    void fullPoolRefusesTheNewObject()
    {
        Designer d;
        QVERIFY(d.start());
        for (int i = 0; i < 50; ++i)
            d.placeAndDrop(3);
        const ElementRef first{PoolKind::Picture, 0};
        d.main->objectPanel().select(first); // covered by the 49 placed after it
        const LabelObjectRecord before = d.element(first).record;
        d.tool(3);
        QCOMPARE(d.prompter.texts(),
                 QStringList{QStringLiteral("No more picture boxes can be placed: all 50 are in use. Delete one before placing another.")});
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(first));
        QVERIFY(!d.surface()->following);
        QCOMPARE(d.element(first).record.oLeft, before.oLeft);
        QCOMPARE(d.shown().size(), 50);
        // Deleting one frees its element for the next.
        d.tool(8);
        d.tool(3);
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(first));
        QCOMPARE(d.prompter.messages().size(), 1);
    }

    void deleteObjectHidesItAndKeepsTheSelection()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef text = d.placeAndDrop(0, {100, 80});
        d.clickObject(text);
        d.main->databasePanel().setField(QStringLiteral("NAME"));
        d.tool(8);
        QVERIFY(!d.element(text).visible);
        QVERIFY(!d.view(text).isVisible());
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(text));
        QCOMPARE(d.caption("Label5"), QStringLiteral("Text1.0"));
        d.tool(0);
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(text));
        QCOMPARE(d.element(text).record.oDataField, QStringLiteral("NAME"));
        QCOMPARE(d.element(text).text, QStringLiteral("Type your text here"));
    }

    void choosingPictures()
    {
        Designer d;
        QVERIFY(d.start());
        const ElementRef image = d.placeAndDrop(2);
        QTemporaryDir outside;
        // A name that is no plain file name is refused and changes nothing.
        d.nextPicture = QDir(outside.path()).filePath(QStringLiteral("..\\evil.png"));
        QFile evil(d.nextPicture);
        QVERIFY(evil.open(QIODevice::WriteOnly));
        evil.write("x");
        evil.close();
        d.doubleClickObject(image);
        QCOMPARE(d.prompter.messages().size(), 1);
        QCOMPARE(d.element(image).record.oValue, kDefaultPictureName);
        // A file that is no picture is copied and named; the old picture stays.
        d.nextPicture = QDir(outside.path()).filePath(QStringLiteral("notes.png"));
        QFile notes(d.nextPicture);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();
        const QImage old = d.element(image).picture;
        d.doubleClickObject(image);
        QCOMPARE(d.element(image).record.oValue, QStringLiteral("notes.png"));
        QVERIFY(d.element(image).picture == old);
        QVERIFY(QFile::exists(QDir(ProgramFolder::picturesDir()).filePath(QStringLiteral("notes.png"))));
        // Cancelling changes nothing; texts ignore double-clicks.
        d.nextPicture.clear();
        d.doubleClickObject(image);
        QCOMPARE(d.element(image).record.oValue, QStringLiteral("notes.png"));
    }

    void missingDefaultPictureIsReported()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(QFile::remove(ProgramFolder::defaultPicture()));
        d.tool(3);
        QCOMPARE(d.prompter.messages().size(), 1);
        QVERIFY(d.prompter.texts().first().startsWith(QStringLiteral("File not found: ")));
        QVERIFY(d.element({PoolKind::Picture, 0}).visible);
        QVERIFY(d.surface()->following);
        QCOMPARE(d.surface()->pools().frontOrder(), 0.0);
    }
};

QTEST_MAIN(DesignWindowTest)
#include "tst_designwindow.moc"
