// Cut, copy and paste of objects: the clipboard's data, a round trip on one
// label, a paste into another label, and a text being typed into that keeps
// Ctrl+C for its letters.

#include "DesignerFixture.h"
#include "label/StoredPosition.h"
#include "designer/ObjectClipboard.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A row with every column set to something other than its default.
LabelObjectRecord fullRow()
{
    // Each column gets a value unlike a new row's, so a field that the JSON round trip loses or
    // mangles makes the comparison of rows fail.
    LabelObjectRecord r;
    r.zOrder = 3;
    // The row is a barcode, so comparable keeps its oValue; a copy of this row becomes the text
    // row in the JSON test.
    r.oName = Pools::BarCodeName;
    r.oIndex = 4;
    r.oTop = 12.5;
    r.oLeft = 25.4;
    r.oValue = QStringLiteral("ABC-123");
    r.oBackC = 0x00123456u;
    r.oForeC = kColourWindowBackground;
    r.oBorder = 1;
    r.oTextFont = QStringLiteral("DejaVu Serif");
    r.oTextBold = true;
    r.oTextItalic = true;
    r.oTextSize = 11.5;
    r.oTextAlign = 2;
    r.oStretch = true;
    r.oAutoSize = true;
    r.oWidth = 50.8;
    r.oHeight = 7.25;
    r.oHumanRead = 1;
    r.oRotation = 3;
    r.oDataField = QStringLiteral("lot");
    r.oReserved = QStringLiteral("type=qr");
    r.oDropEmptyLines = true;
    r.oShape = QStringLiteral("box");
    return r;
}

// The object's row without what a paste gives anew: its element and key.
LabelObjectRecord comparable(LabelObjectRecord r, const QString &text)
{
    // A paste takes a free element, so the element number, index and painting key of a copy differ
    // from the original's; clearing them on both sides leaves only the columns that a paste
    // carries over.
    r.LID = 0;
    r.oIndex = 0;
    r.zOrder = 0;
    r.nullFields.clear();
    // For a text, the compared value is the element's shown text and not the record's oValue, so
    // the comparison follows what was typed.
    if (r.oName == Pools::TextName)
        r.oValue = text;
    return r;
}

} // namespace

// Each slot starts from an empty clipboard and the C locale, so no test reads what an earlier one
// copied or formatted.
class ObjectClipboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Numbers are then written and read with a point as decimal separator, whatever the
        // machine's locale.
        QLocale::setDefault(QLocale::c());
        QGuiApplication::clipboard()->clear();
    }

    // ---------------------------------------------------------------- data

    void jsonKeepsEveryColumnAndTheUnit()
    {
        LabelObjectRecord text = fullRow();
        text.oName = Pools::TextName;
        // A newline, quotes and a non-ASCII letter test how the JSON escapes a text's value.
        text.oValue = QStringLiteral("line one\nline \"two\" é");
        // Inches and not the default unit, so that a unit the reader quietly defaults would not
        // pass.
        const CopiedObjects copied{{fullRow(), text}, ScaleMode::Inches};
        // The rows go through the JSON both ways; the data must come back with no error, the same
        // unit and equal rows.
        const Result<CopiedObjects> back = objectsFromJson(objectsToJson(copied));
        QVERIFY(back.ok());
        QCOMPARE(back->unit, ScaleMode::Inches);
        QCOMPARE(back->rows, copied.rows);

        std::unique_ptr<QMimeData> data(mimeDataFor(copied));
        // The barcode's value ABC-123 is not in the plain text, so the text equals the single text
        // row's value.
        QCOMPARE(data->text(), text.oValue); // only the texts go as plain text
        QVERIFY(objectsIn(data.get()).ok());
    }

    void foreignDataIsNoObjects()
    {
        QMimeData plain;
        // JSON that lies only in the plain-text format is not read as objects, and neither is a
        // null pointer.
        plain.setText(QStringLiteral("{\"objects\":[]}"));
        QVERIFY(!objectsIn(&plain).ok());
        QVERIFY(!objectsIn(nullptr).ok());
        // Input that is not JSON, a top-level array, and an object without rows are all refused.
        for (const QByteArray &json : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"unit\":6}")})
            QVERIFY2(!objectsFromJson(json).ok(), json.constData());
    }

    // Copied in millimetres and pasted where the label counts in inches, each length is divided by
    // 25.4: 25.4 and 50.8 mm give a corner at 1 and 2 inches, and 12.7 and 5.08 mm give a 0.5 by
    // 0.2 inch box.
    void pasteIntoAnotherUnitKeepsTheRealSize()
    {
        ElementPools pools;
        LabelObjectRecord row;
        row.oName = Pools::TextName;
        row.oValue = QStringLiteral("x");
        row.oLeft = 25.4;
        row.oTop = 50.8;
        row.oWidth = 12.7;
        row.oHeight = 5.08;
        const QList<ElementRef> pasted =
            pasteObjects(pools, {{row}, ScaleMode::Millimetres}, {ScaleMode::Inches, 96.0}, QString());
        QCOMPARE(pasted.size(), 1);
        const LabelObjectRecord &r = pools.element(pasted.first()).record;
        QVERIFY(qAbs(r.oLeft - 1.0) < 1e-9 && qAbs(r.oTop - 2.0) < 1e-9);
        QVERIFY(qAbs(r.oWidth - 0.5) < 1e-9 && qAbs(r.oHeight - 0.2) < 1e-9);
    }

    void aFullPoolTakesNoMoreOfItsKind()
    {
        ElementPools pools;
        // Every shape element is made visible, so the shape pool has no free element left.
        for (int i = Pools::Shapes.first; i <= Pools::Shapes.last; ++i)
            pools.element({PoolKind::Shape, i}).visible = true;
        LabelObjectRecord shape;
        shape.oName = Pools::ShapeName;
        shape.oWidth = shape.oHeight = 5;
        LabelObjectRecord text;
        text.oName = Pools::TextName;
        // Index 100 puts the text in the multi-line range; its copy must take a multi-line element
        // too.
        text.oIndex = 100; // a multi-line text stays one
        text.oValue = QStringLiteral("a\nb");
        const QList<ElementRef> pasted =
            pasteObjects(pools, {{shape, text}, ScaleMode::Millimetres}, {ScaleMode::Millimetres, 96.0}, QString());
        // The shape finds no place and is skipped, while the text is still pasted: a paste goes on
        // past a kind with no room.
        QCOMPARE(pasted.size(), 1);
        QCOMPARE(pasted.first().kind, PoolKind::Text);
        QVERIFY(pasted.first().index >= Pools::MultiLineText.first);
    }

    // ---------------------------------------------------------------- window

    void copyAndPasteOnTheSameLabel()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef text = d.placeAt(0, QPointF(20, 10));
        const ElementRef barcode = d.placeAt(4, QPointF(60, 30));
        d.clickObject(barcode);
        // Ctrl with the click adds the text to the selection, so both objects are copied.
        d.clickObject(text, Qt::ControlModifier);
        d.shortcut(Qt::Key_C);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // The clipboard carries the objects' own format next to the text, and its plain text is
        // just the text object's letters.
        QVERIFY(data->hasFormat(kObjectsMimeType));
        QCOMPARE(data->text(), d.element(text).text);

        d.shortcut(Qt::Key_V);
        // Two originals and two copies.
        QCOMPARE(d.shown().size(), 4);
        QList<ElementRef> pasted = d.surface()->selection();
        QCOMPARE(pasted.size(), 2);
        // A paste onto the same label moves each copy 2 mm right and down from its original.
        const double offset = 2.0; // millimetres
        for (const ElementRef &original : {text, barcode}) {
            // Copies are matched to originals by kind, because there is one object of each kind
            // and the order of the selection is not relied on.
            const auto copy = std::find_if(pasted.begin(), pasted.end(), [&](ElementRef p) { return p.kind == original.kind; });
            QVERIFY(copy != pasted.end());
            QVERIFY(*copy != original);
            LabelObjectRecord moved = d.element(*copy).record;
            QCOMPARE(moved.oLeft, d.element(original).record.oLeft + offset);
            QCOMPARE(moved.oTop, d.element(original).record.oTop + offset);
            // With the offset taken back, every other column of the copy must equal the
            // original's.
            moved.oLeft -= offset;
            moved.oTop -= offset;
            QCOMPARE(comparable(moved, d.element(*copy).text), comparable(d.element(original).record, d.element(original).text));
            QCOMPARE(d.element(*copy).text, d.element(original).text);
        }
        // Pasting again does not cover the first copies either.
        d.shortcut(Qt::Key_V);
        // The second paste adds two more objects, and none of the newly selected ones is one of
        // the first copies.
        QCOMPARE(d.shown().size(), 6);
        for (const ElementRef &ref : d.surface()->selection())
            QVERIFY(!pasted.contains(ref));

        // Each paste is one step.
        d.shortcut(Qt::Key_Z);
        // One undo removes the whole second paste and the next one the first, leaving the two
        // originals.
        QCOMPARE(d.shown().size(), 4);
        d.shortcut(Qt::Key_Z);
        QCOMPARE(d.shown().size(), 2);
    }

    void cutAndPasteBack()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef barcode = d.placeAt(4, QPointF(60, 30));
        d.clickObject(barcode);
        const LabelObjectRecord before = d.element(barcode).record;
        // The cut runs through the menu action, not the shortcut, and leaves neither objects nor a
        // selection.
        d.find<QAction>(QStringLiteral("cutEntry"))->trigger();
        QVERIFY(d.shown().isEmpty());
        QVERIFY(d.surface()->selection().isEmpty());
        // Nothing lies there any more: the paste takes the place it had.
        d.find<QAction>(QStringLiteral("pasteEntry"))->trigger();
        QCOMPARE(d.shown().size(), 1);
        const LabelObjectRecord &r = d.element(d.shown().first()).record;
        // No offset is added here, because nothing lies on the spot the cut object held.
        QCOMPARE(QPointF(r.oLeft, r.oTop), QPointF(before.oLeft, before.oTop));
        QCOMPARE(r.oValue, before.oValue);
        // The pasted object becomes the one the surface shows as current.
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(d.shown().first()));
        // The first undo takes the paste away and the second brings the cut object back.
        d.shortcut(Qt::Key_Z);
        QVERIFY(d.shown().isEmpty());
        d.shortcut(Qt::Key_Z);
        QCOMPARE(d.shown().size(), 1);
    }

    void pasteIntoAnotherLabel()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef barcode = d.placeAt(4, QPointF(60, 30));
        // The target label holds one barcode; the barcode is then deleted so that the source label
        // holds only the typed text.
        d.save(QStringLiteral("Target"));
        d.clickObject(barcode);
        QTest::keyClick(d.surface(), Qt::Key_Delete);
        const ElementRef text = d.placeAt(0, QPointF(15, 40));
        QTest::keyClicks(d.surface(), QStringLiteral("Lot 42"));
        d.save(QStringLiteral("Source"));
        d.clickObject(text);
        d.clickFrame(text);
        d.shortcut(Qt::Key_C);
        const LabelObjectRecord copied = d.element(text).record;
        const QString copiedText = d.element(text).text;
        QCOMPARE(copiedText, QStringLiteral("Lot 42"));

        QVERIFY(d.open(QStringLiteral("Target")));
        // QTRY_COMPARE keeps checking while it processes events, up to its timeout, until the
        // opened label shows its one object.
        QTRY_COMPARE(d.shown().size(), 1);
        QVERIFY(d.activate());
        d.shortcut(Qt::Key_V);
        QCOMPARE(d.shown().size(), 2);
        // Saving under an existing name asks first; the prompter answers yes to the next question.
        d.prompter.answerNext(true); // replace the stored label
        d.save(QStringLiteral("Target"));
        const StoredLabel stored = storedLabel(QStringLiteral("Target"));
        QCOMPARE(stored.objects.size(), 2);
        const auto row = std::find_if(stored.objects.begin(), stored.objects.end(),
                                      [](const LabelObjectRecord &r) { return r.oName == Pools::TextName; });
        QVERIFY(row != stored.objects.end());
        // Stored, the position counts from the surface's corner again.
        LabelObjectRecord expected = copied;
        expected.oLeft = storedPosition(copied.oLeft, d.unit());
        expected.oTop = storedPosition(copied.oTop, d.unit());
        // Apart from the position, which storedPosition turns back into the stored form, the
        // stored row must hold the copied columns.
        QCOMPARE(comparable(*row, copiedText), comparable(expected, copiedText));
        QCOMPARE(row->oValue, copiedText);
    }

    void ctrlCInATextBeingTypedIntoCopiesLetters()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef text = d.placeAt(0, QPointF(20, 10));
        const ShownObject v = d.view(text);
        // The letters are typed into the text itself, then Home and four Shift+Right select its
        // first four letters.
        QTest::keyClicks(v.surface, QStringLiteral("alpha beta"));
        QTest::keyClick(v.surface, Qt::Key_Home);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(v.surface, Qt::Key_Right, Qt::ShiftModifier);
        // While a text is being typed into, Ctrl+C copies the selected letters and puts no objects
        // on the clipboard.
        QTest::keyClick(v.surface, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        const QString letters = data->text();
        QCOMPARE(letters, d.element(text).text.left(4));
        QVERIFY(!data->hasFormat(kObjectsMimeType));
        // Ctrl+V puts the letters into the text; no object is pasted.
        QTest::keyClick(v.surface, Qt::Key_End);
        QTest::keyClick(v.surface, Qt::Key_V, Qt::ControlModifier);
        // Ctrl+V adds the letters at the text's end and creates no object, so the label still
        // shows one.
        QCOMPARE(d.shown().size(), 1);
        QVERIFY(d.element(text).text.endsWith(letters));
    }
};

// QTEST_MAIN gives the test its own main function, with a GUI application as the clipboard needs.
QTEST_MAIN(ObjectClipboardTest)
#include "tst_objectclipboard.moc"
