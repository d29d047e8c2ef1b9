// Undo and redo of label edits on the element pools, without windows.

#include "designer/EditHistory.h"
#include "designer/ObjectEditing.h"
#include "designer/PanelLogic.h"
#include "label/ElementRotation.h"
#include "label/LabelSaving.h"

#include <QtTest>
#include <functional>
#include <map>

using namespace tavrin;

namespace {

// One scale for building the label and for every edit, so positions and sizes agree between them.
const PixelScale kScale{ScaleMode::Millimetres, 96.0};

// A label with a text (typed into) and a barcode.
struct Label {
    ElementPools pools;
    // These refs are placeholders that the constructor overwrites with whatever takeNewElement
    // hands out.
    ElementRef text{PoolKind::Text, 0};
    ElementRef barcode{PoolKind::BarCode, 0};

    Label()
    {
        NewObjectSettings settings;
        settings.barcodeText = QStringLiteral("ABC");
        settings.line = {QStringLiteral("DejaVu Sans"), 8, false, false, 0};
        // Each tool gets a new element that is then filled, and the result is written back through
        // the pointer to the matching member.
        for (const auto &[tool, ref] : {std::pair{ObjectTool::Text, &text}, std::pair{ObjectTool::Barcode, &barcode}}) {
            const Result<ElementRef> taken = takeNewElement(pools, tool, kScale.unit);
            // Without both objects no test here means anything, so a failure stops the run.
            if (!taken || !fillNewObject(pools, *taken, tool, settings, kScale))
                qFatal("the label could not be built");
            *ref = *taken;
        }
        // "Hello" is the starting text that the undo checks compare against.
        element(text).text = QStringLiteral("Hello");
    }
    LabelElement &element(ElementRef ref) { return pools.element(ref); }
    // The state is built from the live pools at the moment of the call, with a 100 by 50 label and
    // the text element as the last field.
    DesignState state() const { return {pools, QSizeF(100, 50), kScale.unit, text}; }
};

using Edit = std::function<void(Label &)>;

// Every kind of edit the designer makes, as the tools and the panel make it.
const std::map<QString, Edit> &edits()
{
    // Built once and shared by the data function and the test, so each row name is a key of this
    // map.
    static const std::map<QString, Edit> all{
        {QStringLiteral("place"),
         [](Label &l) {
             const Result<ElementRef> ref = takeNewElement(l.pools, ObjectTool::MultiLineText, kScale.unit);
             QVERIFY(ref.ok());
             // Empty settings are passed, so the new object takes whatever defaults fillNewObject
             // applies.
             QVERIFY(fillNewObject(l.pools, *ref, ObjectTool::MultiLineText, {}, kScale).ok());
         }},
        {QStringLiteral("move"),
         [](Label &l) {
             // The element follows the pointer to (30, 40) and is then dropped there, the same
             // sequence a drag produces.
             followPointer(l.element(l.text).record, QPointF(30, 40), kScale.unit);
             dropObject(l.element(l.text), true, kScale.unit);
         }},
        {QStringLiteral("resize"), [](Label &l) { setGeometry(l.element(l.text).record, Geometry::Width, 42.5); }},
        {QStringLiteral("font, colours and border"),
         [](Label &l) {
             PanelValues panel;
             panel.fontName = QStringLiteral("DejaVu Serif");
             panel.fontSizeText = QStringLiteral("14");
             panel.bold = true;
             panel.foreColour = 0x0000FF;
             panel.backColour = 0x00FF00;
             panel.border = true;
             // Every panel field set here goes through applyPanel in one call, so one recorded
             // step covers all of them.
             applyPanel(l.element(l.text), panel, kScale);
         }},
        {QStringLiteral("text"), [](Label &l) { l.element(l.text).text += QStringLiteral(", world"); }},
        {QStringLiteral("barcode value"),
         [](Label &l) {
             PanelValues panel;
             panel.fontName = QStringLiteral("DejaVu Sans");
             panel.fontSizeText = QStringLiteral("8");
             panel.barcodeText = QStringLiteral("XYZ-42");
             // The barcode value changes through a redraw, which also has to succeed for the edit
             // to count.
             QVERIFY(redrawBarcode(l.element(l.barcode), panel, kScale).ok());
         }},
        {QStringLiteral("binding"), [](Label &l) { l.element(l.barcode).record.oDataField = QStringLiteral("CUSTNO"); }},
        {QStringLiteral("delete"), [](Label &l) { deleteObject(l.element(l.text)); }},
        {QStringLiteral("turn"),
         [](Label &l) { QVERIFY(rotateSelectedObject(l.pools, l.barcode, Turn::Clockwise, kScale).ok()); }},
        {QStringLiteral("send to back"), [](Label &l) { l.pools.sendToBack(l.barcode); }},
    };
    return all;
}

// The steps back to the start of the history.
int stepsBack(EditHistory &history)
{
    // Undoes until undo returns null, which leaves the history at its oldest kept state; the count
    // is the number of steps there were.
    int steps = 0;
    while (history.undo())
        ++steps;
    return steps;
}

} // namespace

class EditHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachEditUndoesAndRedoes_data()
    {
        QTest::addColumn<QString>("edit");
        // One row per map entry, named by its key.
        for (const auto &[name, edit] : edits())
            QTest::newRow(qPrintable(name)) << name;
    }
    void eachEditUndoesAndRedoes()
    {
        QFETCH(QString, edit);
        Label label;
        const QList<LabelObjectRecord> before = objectRows(label.pools, ScaleMode::Millimetres);
        EditHistory history;
        history.start(label.state());
        QVERIFY(!history.canUndo());

        edits().at(edit)(label);
        const QList<LabelObjectRecord> after = objectRows(label.pools, ScaleMode::Millimetres);
        // An edit that leaves the saved rows equal could not show an undo, so the test refuses it.
        QVERIFY2(after != before, "the edit changed nothing that is saved");
        QVERIFY(history.record(label.state()));
        QVERIFY(history.hasChanges(label.state()));
        // Later writes into the live pools reach no recorded step.
        label.element(label.text).text = QStringLiteral("written later");
        label.element(label.text).visible = true;

        // The undone state must match the rows taken before the edit, even after the live pools
        // were written to.
        const DesignState *undone = history.undo();
        QVERIFY(undone);
        QCOMPARE(objectRows(undone->pools, ScaleMode::Millimetres), before);
        // The state reached by undo equals the one given to start, which counts as unchanged.
        QVERIFY(!history.hasChanges(*undone));
        QVERIFY(history.canRedo());
        const DesignState *redone = history.redo();
        QVERIFY(redone);
        QCOMPARE(objectRows(redone->pools, ScaleMode::Millimetres), after);
        QVERIFY(!history.canRedo());

        // A new edit after an undo drops what was undone.
        history.undo();
        // A fresh label that differs only in the barcode's left edge is a different state, so
        // recording it is a new step.
        Label other;
        other.element(other.barcode).record.oLeft = 77;
        QVERIFY(history.record(other.state()));
        QVERIFY(!history.canRedo());
        // After that step, undo goes back to the state before the first edit.
        QCOMPARE(objectRows(history.undo()->pools, ScaleMode::Millimetres), before);
    }

    void theEditedPoolsKeepTheirElements()
    {
        Label label;
        LabelElement &text = label.element(label.text);
        EditHistory history;
        history.start(label.state());
        // The write goes through the reference taken before start.
        text.text = QStringLiteral("one");
        history.record(label.state());
        // markSaved sits between the record and the later write, and later writes must still reach
        // the same element.
        history.markSaved(label.state());
        // Written through the pools after a record, read through the reference
        // taken before: the same element.
        label.element(label.text).text = QStringLiteral("two");
        QCOMPARE(text.text, QStringLiteral("two"));
        // Undo and redo give the recorded texts, not the "two" written afterwards.
        QCOMPARE(history.undo()->pools.element(label.text).text, QStringLiteral("Hello"));
        QCOMPARE(history.redo()->pools.element(label.text).text, QStringLiteral("one"));
    }

    void anUndoneDeleteBringsTheObjectBackWhole()
    {
        Label label;
        label.element(label.barcode).record.oDataField = QStringLiteral("CUSTNO");
        // A copy taken before the delete, to compare every part of the restored object.
        const LabelElement whole = label.element(label.barcode);
        EditHistory history;
        history.start(label.state());
        deleteObject(label.element(label.barcode));
        history.record(label.state());

        const LabelElement &back = history.undo()->pools.element(label.barcode);
        QVERIFY(back.visible);
        // The object comes back with its record, picture and barcode all intact.
        QCOMPARE(back.record, whole.record);
        QCOMPARE(back.picture, whole.picture);
        QVERIFY(back.barcode.has_value());
    }

    void gesturesMergeIntoOneStep_data()
    {
        // A gesture name is a key: consecutive records with the same non-empty name merge into one
        // step. A different name, an empty name or an endGesture call closes the run, so "x, x, |,
        // x" gives 2 steps and "x, y, x" gives 3.
        QTest::addColumn<QStringList>("gestures"); // "|" ends the gesture under way
        QTest::addColumn<int>("steps");
        QTest::newRow("a typed run") << QStringList{"type Text1(0)", "type Text1(0)", "type Text1(0)"} << 1;
        QTest::newRow("a scroll bar dragged") << QStringList{"scroll Top", "scroll Top", "scroll Top", "scroll Top"} << 1;
        QTest::newRow("typing, left, typed again") << QStringList{"type Text1(0)", "type Text1(0)", "|", "type Text1(0)"} << 2;
        QTest::newRow("two objects in turn") << QStringList{"type Text1(0)", "type Text1(1)", "type Text1(0)"} << 3;
        QTest::newRow("edits without a gesture") << QStringList{"", "", ""} << 3;
        QTest::newRow("a click between two runs") << QStringList{"scroll Top", "", "scroll Top"} << 3;
    }
    void gesturesMergeIntoOneStep()
    {
        QFETCH(QStringList, gestures);
        QFETCH(int, steps);
        Label label;
        const QList<LabelObjectRecord> before = objectRows(label.pools, ScaleMode::Millimetres);
        EditHistory history;
        history.start(label.state());
        for (const QString &gesture : gestures) {
            if (gesture == QLatin1String("|")) {
                history.endGesture();
                continue;
            }
            // Each pass appends a character, so every record differs from the one before and
            // returns true.
            label.element(label.text).text += QLatin1Char('x');
            QVERIFY(history.record(label.state(), gesture));
        }
        const DesignState *first = nullptr;
        int back = 0;
        // first ends on the oldest state; each row records at least once, so it is not null at the
        // compare.
        while (const DesignState *undone = history.undo()) {
            first = undone;
            ++back;
        }
        QCOMPARE(back, steps);
        QCOMPARE(objectRows(first->pools, ScaleMode::Millimetres), before);
        const DesignState *last = nullptr;
        while (const DesignState *redone = history.redo())
            last = redone;
        // Redoing everything must come back to the live label.
        QCOMPARE(objectRows(last->pools, ScaleMode::Millimetres), objectRows(label.pools, ScaleMode::Millimetres));
    }

    void aGestureThatUndoesItselfLeavesNoStep()
    {
        Label label;
        EditHistory history;
        history.start(label.state());
        label.element(label.text).text += QLatin1Char('x');
        history.record(label.state(), QStringLiteral("type Text1(0)"));
        label.element(label.text).text.chop(1);
        // The record still returns true, but the merged run now equals the starting state, so the
        // step is dropped instead of kept.
        QVERIFY(history.record(label.state(), QStringLiteral("type Text1(0)")));
        QVERIFY(!history.canUndo());
        QVERIFY(!history.hasChanges(label.state()));
        // The next character is a step of its own again.
        label.element(label.text).text += QLatin1Char('y');
        // The dropped step ended the run, so this character starts a new step rather than reviving
        // the old one.
        QVERIFY(history.record(label.state(), QStringLiteral("type Text1(0)")));
        QCOMPARE(stepsBack(history), 1);
    }

    void whatIsSavedAloneIsNoEdit()
    {
        Label label;
        EditHistory history;
        history.start(label.state());
        // Recording the state given to start changes nothing and returns false.
        QVERIFY(!history.record(label.state()));
        // A free element and the stacking counters are not saved.
        label.element({PoolKind::Text, 50}).text = QStringLiteral("hidden");
        // A write to element 50 of the text pool and a stacking change are not in the saved rows,
        // so neither makes a step.
        label.pools.bringToFront({PoolKind::Text, 50});
        QVERIFY(!history.record(label.state()));
        QVERIFY(!history.canUndo());
        QVERIFY(!history.hasChanges(label.state()));
        // The label's size and unit are.
        DesignState larger = label.state();
        larger.labelSize = QSizeF(100, 60);
        // labelSize and unit are part of the comparison, though they are not object rows.
        QVERIFY(history.hasChanges(larger));
        DesignState inches = label.state();
        inches.unit = ScaleMode::Inches;
        QVERIFY(history.hasChanges(inches));
    }

    void changesCountFromTheLastSave()
    {
        Label label;
        EditHistory history;
        history.start(label.state());
        label.element(label.text).text = QStringLiteral("first");
        history.record(label.state(), QStringLiteral("type Text1(0)"));
        QVERIFY(history.hasChanges(label.state()));
        // hasChanges compares with the last saved state, which is the started one until markSaved.
        QVERIFY(!history.hasChanges(*history.undo()));
        QVERIFY(history.hasChanges(*history.redo()));

        // The save also ends the typing run, so the next record with the same gesture becomes a
        // new step.
        history.markSaved(label.state());
        QVERIFY(!history.hasChanges(label.state()));
        // Typing on after the save is a new step, so undo returns to the saved text.
        label.element(label.text).text = QStringLiteral("first and more");
        history.record(label.state(), QStringLiteral("type Text1(0)"));
        const DesignState *saved = history.undo();
        QCOMPARE(saved->pools.element(label.text).text, QStringLiteral("first"));
        QVERIFY(!history.hasChanges(*saved));
        // One more undo reaches "Hello", which differs from the saved "first".
        QVERIFY(history.hasChanges(*history.undo()));
    }

    void theOldestStepsAreForgotten()
    {
        Label label;
        EditHistory history;
        history.start(label.state());
        // kMaxSteps plus 20 distinct records, each with oLeft 10 + i.
        for (int i = 0; i < EditHistory::kMaxSteps + 20; ++i) {
            label.element(label.text).record.oLeft = 10 + i;
            QVERIFY(history.record(label.state()));
        }
        // Only kMaxSteps states are kept, so there is one fewer undo than that. The oldest kept
        // state is the one recorded with i = 20.
        QCOMPARE(stepsBack(history), EditHistory::kMaxSteps - 1);
        // The oldest step kept still differs from the label as it was opened.
        label.element(label.text).record.oLeft = 10 + 20;
        QVERIFY(history.hasChanges(label.state()));
        QVERIFY(!history.record(label.state()));
    }
};

// Creates a full application object, unlike a core-only run.
QTEST_MAIN(EditHistoryTest)
#include "tst_edithistory.moc"
