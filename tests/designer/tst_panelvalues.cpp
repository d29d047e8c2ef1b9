// The OBJECT panel shows the values of the object it names after every kind
// of change of the label, and a change of one box writes that one value.

#include "DesignerFixture.h"
#include "core/UnitText.h"
#include "designer/BarcodeObject.h"

#include <QAction>

using namespace tavrin;
using namespace tavrin::test;

namespace {

enum class Step { Undo, Redo, Open, AlignAfterMultiSelect, Turn, Place };

QComboBox *typeList(const Designer &d) { return d.find<QComboBox>(QStringLiteral("barcodeType")); }
QLineEdit *valueBox(const Designer &d) { return d.find<QLineEdit>(QStringLiteral("bcText")); }

// Picks the entry with this text and emits activated, as a user's pick does, since setCurrentIndex
// alone does not emit that signal; a missing text fails the test, and QVERIFY2 then returns from
// this helper only.
void choose(QComboBox *list, const QString &text)
{
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// Fires the action with this object name; the name must exist, because the result of find is used
// without a check.
void trigger(const Designer &d, const QString &entry) { d.find<QAction>(entry)->trigger(); }

// Two barcodes that differ in value, type and size, and a text with a font
// size of its own; nothing selected.
struct ThreeObjects {
    Designer d;
    ElementRef code39, qr, text;

    // Fails at once if the designer does not start or activate, and leaves every object unbuilt in
    // that case.
    bool build()
    {
        if (!d.start() || !d.activate())
            return false;
        Designer::type(valueBox(d), QStringLiteral("ONE"));
        code39 = d.placeAt(4, QPointF(20, 15));
        // The double click at Designer::kBareMm comes between the two barcodes, before the second
        // value and type are set.
        d.doubleClickSurface(Designer::kBareMm);
        Designer::type(valueBox(d), QStringLiteral("TWO"));
        choose(typeList(d), QStringLiteral("QR Code"));
        qr = d.placeAt(4, QPointF(20, 45));
        text = d.placeAt(0, QPointF(90, 15));
        d.clickObject(text);
        // Box 2 is the Size box, as disagreement reads it, so the text gets a font size of 14 of
        // its own.
        d.typeBox(2, QStringLiteral("14"));
        d.doubleClickSurface(Designer::kBareMm);
        // Succeeds only when no object is shown and each barcode still holds the value typed for
        // it.
        return !d.surface()->shownObject && d.element(code39).record.oValue == QLatin1String("ONE")
            && d.element(qr).record.oValue == QLatin1String("TWO");
    }
};

// What the panel shows next to what the object holds; empty when they agree.
QString disagreement(const Designer &d, ElementRef ref)
{
    // Each box's text is compared with the record's value, formatted by the panel's own text
    // functions in the current unit, so a rounding difference in the formatting does not count.
    const LabelObjectRecord &r = d.element(ref).record;
    const ScaleMode unit = d.unit();
    QStringList wrong;
    const auto expect = [&wrong](const char *what, const QString &shown, const QString &held) {
        if (shown != held)
            wrong << QStringLiteral("%1 shows \"%2\", the object holds \"%3\"").arg(QLatin1String(what), shown, held);
    };
    // Box numbers: 5 is Top, 6 Left, 3 Height, 4 Width and 2 Size.
    expect("Top", d.box(5)->text(), geometryText(r.oTop, unit));
    expect("Left", d.box(6)->text(), geometryText(r.oLeft, unit));
    expect("Height", d.box(3)->text(), geometryText(r.oHeight, unit));
    expect("Width", d.box(4)->text(), geometryText(r.oWidth, unit));
    // Size is checked only for texts and barcodes, and Value and Type only for barcodes.
    if (ref.kind == PoolKind::Text || ref.kind == PoolKind::BarCode)
        expect("Size", d.box(2)->text(), plainNumberText(r.oTextSize));
    if (ref.kind == PoolKind::BarCode) {
        expect("Value", valueBox(d)->text(), r.oValue);
        // When no symbol choice can be read from the record, the type list is expected to show an
        // empty text.
        const Result<SymbolChoice> choice = barcodeChoiceOf(r);
        expect("Type", typeList(d)->currentText(), choice ? symbologyName(choice->symbology) : QString());
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace

Q_DECLARE_METATYPE(Step)

class PanelValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelShowsTheNamedObject_data()
    {
        QTest::addColumn<Step>("step");
        QTest::newRow("undo of a typed value") << Step::Undo;
        QTest::newRow("redo of a typed value") << Step::Redo;
        QTest::newRow("opening the label") << Step::Open;
        QTest::newRow("multi-select and align") << Step::AlignAfterMultiSelect;
        QTest::newRow("turn") << Step::Turn;
        QTest::newRow("placing") << Step::Place;
    }
    void panelShowsTheNamedObject()
    {
        QFETCH(Step, step);
        ThreeObjects o;
        QVERIFY(o.build());
        Designer &d = o.d;
        switch (step) {
        // Typing THREE into the QR Code and undoing it must put TWO back in the value box, and a
        // redo must bring THREE back.
        case Step::Undo:
        case Step::Redo:
            d.clickObject(o.qr);
            Designer::type(valueBox(d), QStringLiteral("THREE"));
            QCOMPARE(d.element(o.qr).record.oValue, QStringLiteral("THREE"));
            d.shortcut(Qt::Key_Z);
            QCOMPARE(valueBox(d)->text(), QStringLiteral("TWO"));
            if (step == Step::Redo) {
                d.shortcut(Qt::Key_Z, Qt::ShiftModifier);
                QCOMPARE(valueBox(d)->text(), QStringLiteral("THREE"));
            }
            break;
        case Step::Open:
            // The label is saved with the text selected.
            d.clickObject(o.text);
            d.save(QStringLiteral("Panel"));
            // The panel shows a barcode of another type before the label is opened again.
            d.clickObject(o.qr);
            QVERIFY(d.open(QStringLiteral("Panel")));
            break;
        case Step::AlignAfterMultiSelect:
            // Control-clicks add the other two objects, so all three are selected before they are
            // aligned.
            d.clickObject(o.code39);
            d.clickObject(o.qr, Qt::ControlModifier);
            d.clickObject(o.text, Qt::ControlModifier);
            QCOMPARE(d.surface()->selection().size(), 3);
            trigger(d, QStringLiteral("alignRightEntry"));
            break;
        case Step::Turn:
            // Picture1(5) turns the selected barcode, whose rotation then reads 1.
            d.clickObject(o.code39);
            QTest::mouseClick(d.find<QToolButton>(QStringLiteral("Picture1(5)")), Qt::LeftButton);
            QCOMPARE(d.element(*d.surface()->shownObject).record.oRotation, 1);
            break;
        case Step::Place:
            // Placing a new object starts while the QR Code is selected.
            d.clickObject(o.qr);
            d.tool(1); // a multi-line text, larger than the QR Code
            break;
        }
        // After every step some object must be shown, and every box must agree with that object.
        QVERIFY(d.surface()->shownObject);
        QVERIFY2(disagreement(d, *d.surface()->shownObject).isEmpty(), qPrintable(disagreement(d, *d.surface()->shownObject)));
    }

    // Enter in one box writes that box's value: the barcode keeps its own
    // value and type, whatever another object left in the panel.
    void enterWritesOnlyThatBox_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Height") << 3 << "12";
        QTest::newRow("Top") << 5 << "30";
        QTest::newRow("Size") << 2 << "10";
    }
    void enterWritesOnlyThatBox()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        ThreeObjects o;
        QVERIFY(o.build());
        Designer &d = o.d;
        // Clicking the Code 39 first leaves its values in the panel before the QR Code is named.
        d.clickObject(o.code39);
        d.clickObject(o.qr);
        const LabelObjectRecord before = d.element(o.qr).record;
        const LabelObjectRecord other = d.element(o.code39).record;
        d.typeBox(box, typed);
        const LabelObjectRecord &after = d.element(o.qr).record;
        QCOMPARE(after.oValue, before.oValue);
        // Value, reserved and human-readable fields must not take the Code 39's values, yet the
        // record must change and the Code 39 must stay untouched.
        QCOMPARE(after.oReserved, before.oReserved);
        QCOMPARE(after.oHumanRead, before.oHumanRead);
        QVERIFY(after != before); // the typed value was written
        QCOMPARE(d.element(o.code39).record, other);
        QVERIFY2(disagreement(d, o.qr).isEmpty(), qPrintable(disagreement(d, o.qr)));
    }
};

QTEST_MAIN(PanelValuesTest)
#include "tst_panelvalues.moc"
