// Several objects selected at once: Ctrl+click, Ctrl+A and the rubber band;
// moving, nudging and deleting them together, the "Arrange" commands, and
// undo of each as one step.

#include "DesignerFixture.h"
#include "designer/ObjectAlignment.h"

#include <QAction>

using namespace tavrin;
using namespace tavrin::test;

// Registers Alignment with the meta-type system so that arrangeCommands_data can declare it as a
// data column and arrangeCommands can read it back with QFETCH.
Q_DECLARE_METATYPE(tavrin::Alignment)

namespace {

// Holds Ctrl during the click, so the object is added to the selection or taken out of it instead
// of replacing it.
void ctrlClick(Designer &d, ElementRef ref)
{
    d.clickObject(ref, Qt::ControlModifier);
}

// Reads the object's stored left and top rather than its widget geometry, so positions are
// compared in label units as they would be saved, not in screen pixels.
QPointF cornerOf(const Designer &d, ElementRef ref)
{
    const LabelObjectRecord &r = d.element(ref).record;
    return {r.oLeft, r.oTop};
}

// The position boxes show two decimals, and the object they show takes
// what they show.
bool near(QPointF a, QPointF b) { return qAbs(a.x() - b.x()) < 0.006 && qAbs(a.y() - b.y()) < 0.006; }

// Keeps the order of refs, so with all() index 0 is the top text, 1 the barcode and 2 the text
// below; the tests index before[] on that order.
QList<QPointF> cornersOf(const Designer &d, const QList<ElementRef> &refs)
{
    QList<QPointF> corners;
    for (const ElementRef &ref : refs)
        corners << cornerOf(d, ref);
    return corners;
}

// A label with a text at the top left, a barcode to the right and a text
// below the first one; nothing selected.
struct ThreeObjects {
    // Each test builds its own fixture, so no selection, undo step or placement carries over
    // between tests.
    Designer d;
    ElementRef top, barcode, below;

    // Fails early if the designer cannot start or activate. The double-click on bare surface
    // clears the selection left by the last placement. The last check makes sure the top text lies
    // wholly left of the barcode, which the rubber band and drag tests rely on.
    bool build()
    {
        if (!d.start() || !d.activate())
            return false;
        top = d.placeAt(0, QPointF(20, 10));
        barcode = d.placeAt(4, QPointF(70, 25));
        below = d.placeAt(0, QPointF(30, 45));
        d.doubleClickSurface(Designer::kBareMm);
        return !d.surface()->shownObject && d.view(top).geometry().right() < d.view(barcode).geometry().left();
    }
    QList<ElementRef> all() const { return {top, barcode, below}; }
    // The surface's selection order is not assumed. Sorting by position in all() lets the result
    // be compared with literal lists such as {top, barcode}, whatever order the objects were
    // selected in.
    QList<ElementRef> selected() const
    {
        QList<ElementRef> refs = d.surface()->selection();
        std::sort(refs.begin(), refs.end(), [this](ElementRef a, ElementRef b) {
            return all().indexOf(a) < all().indexOf(b);
        });
        return refs;
    }
};

} // namespace

class MultiSelectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    void ctrlClickAddsAndTakesOut()
    {
        ThreeObjects l;
        QVERIFY(l.build());
        DesignSurface *s = l.d.surface();
        l.d.clickObject(l.top);
        ctrlClick(l.d, l.barcode);
        QCOMPARE(l.selected(), (QList<ElementRef>{l.top, l.barcode}));
        QCOMPARE(s->shownObject, std::optional<ElementRef>(l.top)); // the panel still shows the first

        // Every selected object shows the frame, painted on the surface.
        const QImage shot = s->grab().toImage();
        for (const ElementRef &ref : {l.top, l.barcode}) {
            const QRect frame = s->selectionFrameOf(ref);
            QVERIFY(!frame.isNull());
            // A frame counts as painted when more than a third of its top edge has the frame
            // colour. Counting pixels lets other objects' frames cross the edge without failing
            // the check.
            int onEdge = 0;
            for (int x = frame.left(); x <= frame.right(); ++x)
                onEdge += shot.pixelColor(x, frame.top()) == DesignSurface::selectionFrameColour() ? 1 : 0;
            QVERIFY2(onEdge > frame.width() / 3, qPrintable(QString::number(onEdge)));
        }
        QVERIFY(!s->isSelected(l.below));
        const QRect around = s->selectionFrameOf(l.below);
        // The unselected object must stay below that same third, so a crossing frame cannot make
        // it look selected.
        int offEdge = 0; // where another object's frame crosses it at most
        for (int x = around.left(); x <= around.right(); ++x)
            offEdge += shot.pixelColor(x, around.top()) == DesignSurface::selectionFrameColour() ? 1 : 0;
        QVERIFY2(offEdge < around.width() / 3, qPrintable(QString::number(offEdge)));

        // Taking the shown object out shows the other one.
        ctrlClick(l.d, l.top);
        QCOMPARE(l.selected(), QList<ElementRef>{l.barcode});
        QCOMPARE(s->shownObject, std::optional<ElementRef>(l.barcode));
        ctrlClick(l.d, l.barcode);
        QVERIFY(l.selected().isEmpty());
        QVERIFY(!s->shownObject);

        // Ctrl on an empty selection starts one; a plain click selects alone.
        ctrlClick(l.d, l.below);
        ctrlClick(l.d, l.top);
        QCOMPARE(l.selected(), (QList<ElementRef>{l.top, l.below}));
        l.d.clickObject(l.barcode);
        QCOMPARE(l.selected(), QList<ElementRef>{l.barcode});
    }

    void selectAllAndRubberBand()
    {
        ThreeObjects l;
        QVERIFY(l.build());
        DesignSurface *s = l.d.surface();
        // Ctrl+A goes to the surface widget, so it is the surface that selects all three objects.
        QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(l.selected(), l.all());
        l.d.doubleClickSurface(Designer::kBareMm);
        QVERIFY(l.selected().isEmpty());

        // A band from the bare surface over both texts, short of the barcode.
        const QRect top = l.d.view(l.top).geometry();
        const QRect below = l.d.view(l.below).geometry();
        // Starting 8 pixels up and left of the top text puts the press on bare surface, which
        // starts a band instead of a drag of the text.
        const QPoint from = top.topLeft() - QPoint(8, 8);
        // The band ends at least at the top text's right edge and 2 pixels into the lower text, so
        // both texts are touched. The next check makes sure it stays short of the barcode.
        const QPoint to(std::max(top.right(), below.left() + 2), below.top() + 2);
        QVERIFY(to.x() < l.d.view(l.barcode).geometry().left());
        drag(s, from, to - from);
        QCOMPARE(l.selected(), (QList<ElementRef>{l.top, l.below}));
        // Once the mouse is released, the band must no longer be drawn.
        QVERIFY(s->rubberBand().isNull());

        // With Ctrl a band adds to the selection.
        const QRect bar = l.d.view(l.barcode).geometry();
        // The press lands beyond the barcode's bottom-right corner, on bare surface, and the band
        // ends at the barcode's centre, so only the barcode is added.
        const QPoint start = bar.bottomRight() + QPoint(10, 10);
        QTest::mousePress(s, Qt::LeftButton, Qt::ControlModifier, start);
        QTest::mouseMove(s, bar.center());
        QTest::mouseRelease(s, Qt::LeftButton, Qt::ControlModifier, bar.center());
        QCOMPARE(l.selected(), l.all());
    }

    void dragMovesTheSelectionTogetherAsOneStep()
    {
        ThreeObjects l;
        QVERIFY(l.build());
        l.d.clickObject(l.barcode);
        ctrlClick(l.d, l.below);
        const QList<QPointF> before = cornersOf(l.d, l.all());

        // The drag starts inside the barcode's widget. The barcode is only one of the two selected
        // objects, so the text below has to follow through the selection and not through the
        // widget.
        drag(l.d.view(l.barcode), QPoint(6, 4), QPoint(40, 20));
        // The movement is measured in label units from the barcode's own stored corner; its
        // pixel-to-unit scale is never assumed.
        const QPointF moved = cornerOf(l.d, l.barcode) - before[1];
        QVERIFY(moved.x() > 5 && moved.y() > 2);
        QVERIFY2(near(cornerOf(l.d, l.below), before[2] + moved),
                 qPrintable(QStringLiteral("%1,%2 moved %3,%4").arg(cornerOf(l.d, l.below).x()).arg(cornerOf(l.d, l.below).y()).arg(moved.x()).arg(moved.y())));
        QCOMPARE(cornerOf(l.d, l.top), before[0]);

        // One undo brings all three corners back, so moving the whole selection was recorded as
        // one step.
        l.d.shortcut(Qt::Key_Z);
        QCOMPARE(cornersOf(l.d, l.all()), before);
    }

    void nudgeAndDeleteActOnAllSelected()
    {
        ThreeObjects l;
        QVERIFY(l.build());
        l.d.clickObject(l.top);
        ctrlClick(l.d, l.barcode);
        const QList<QPointF> before = cornersOf(l.d, l.all());
        // Shift+Right followed by plain Down: the shift taken from the top text is then expected
        // on the barcode too, whatever size each key's step has.
        QTest::keyClick(l.d.surface(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(l.d.surface(), Qt::Key_Down);
        const QPointF shift = cornerOf(l.d, l.top) - before[0];
        QVERIFY(shift.x() > 0 && shift.y() > 0);
        QVERIFY(near(cornerOf(l.d, l.barcode), before[1] + shift));
        QCOMPARE(cornerOf(l.d, l.below), before[2]);
        l.d.shortcut(Qt::Key_Z); // held arrows are one step
        QCOMPARE(cornersOf(l.d, l.all()), before);

        // A nudge after the selection grew is a step of its own.
        l.d.clickObject(l.top);
        l.d.clickSurface(Designer::kBareMm); // the surface takes the keys from the text
        QTest::keyClick(l.d.surface(), Qt::Key_Right);
        const QList<QPointF> nudgedAlone = cornersOf(l.d, l.all());
        // Nudging one object has to change something, or the two undos below could not tell the
        // steps apart.
        QVERIFY(nudgedAlone != before);
        ctrlClick(l.d, l.barcode);
        QTest::keyClick(l.d.surface(), Qt::Key_Right);
        l.d.shortcut(Qt::Key_Z);
        QCOMPARE(cornersOf(l.d, l.all()), nudgedAlone);
        l.d.shortcut(Qt::Key_Z);
        QCOMPARE(cornersOf(l.d, l.all()), before);

        // An object at the edge stops the others with it: the set keeps its shape.
        l.d.clickObject(l.top);
        ctrlClick(l.d, l.barcode);
        QTest::keyClick(l.d.surface(), Qt::Key_Left, Qt::ShiftModifier);
        // Thirty-one large left nudges in all push the top text against the label's left edge. The
        // barcode must keep its original distance from the top text rather than keep moving alone.
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(l.d.surface(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(cornerOf(l.d, l.top).x(), 0.0);
        QVERIFY(qAbs(cornerOf(l.d, l.barcode).x() - cornerOf(l.d, l.top).x() - (before[1].x() - before[0].x())) < 0.006);
        l.d.shortcut(Qt::Key_Z);
        QCOMPARE(cornersOf(l.d, l.all()), before);

        l.d.clickObject(l.top);
        ctrlClick(l.d, l.barcode);
        // Delete removes both selected objects. Undo must bring back all three, in their old
        // places.
        QTest::keyClick(l.d.surface(), Qt::Key_Delete);
        QCOMPARE(l.d.shown(), QList<ElementRef>{l.below});
        l.d.shortcut(Qt::Key_Z);
        QCOMPARE(l.d.shown().size(), 3);
        QCOMPARE(cornersOf(l.d, l.all()), before);
    }

    void arrangeCommands_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Alignment>("alignment");
        QTest::newRow("left") << QStringLiteral("alignLeftEntry") << Alignment::Left;
        QTest::newRow("centre") << QStringLiteral("alignCentreEntry") << Alignment::Centre;
        QTest::newRow("right") << QStringLiteral("alignRightEntry") << Alignment::Right;
        QTest::newRow("top") << QStringLiteral("alignTopEntry") << Alignment::Top;
        QTest::newRow("middle") << QStringLiteral("alignMiddleEntry") << Alignment::Middle;
        QTest::newRow("bottom") << QStringLiteral("alignBottomEntry") << Alignment::Bottom;
        QTest::newRow("centre on label") << QStringLiteral("centreOnLabelEntry") << Alignment::LabelCentre;
    }
    void arrangeCommands()
    {
        QFETCH(QString, entry);
        QFETCH(Alignment, alignment);
        ThreeObjects l;
        QVERIFY(l.build());
        l.d.clickObject(l.barcode);
        ctrlClick(l.d, l.below);
        const QList<QPointF> before = cornersOf(l.d, l.all());
        QList<QRectF> boxes;
        for (const ElementRef &ref : {l.barcode, l.below}) {
            const LabelObjectRecord &r = l.d.element(ref).record;
            boxes << QRectF(r.oLeft, r.oTop, r.oWidth, r.oHeight);
        }
        // The expected corners come from alignedCorners over the barcode's and lower text's stored
        // boxes and the label size, so the menu command is checked against that function's result.
        const QList<QPointF> expected =
            alignedCorners(boxes, alignment, QSizeF(l.d.surface()->labelWidth(), l.d.surface()->labelHeight()));
        // If the objects already sat where the command puts them, the test would pass without the
        // command doing anything.
        QVERIFY(expected != QList<QPointF>({before[1], before[2]})); // the command has something to do

        l.d.find<QAction>(entry)->trigger();
        // Index 0 is the barcode and 1 the text below, matching the order in which boxes were
        // filled.
        for (int i = 0; i < 2; ++i) {
            const QPointF at = cornerOf(l.d, i == 0 ? l.barcode : l.below);
            QVERIFY2(near(at, expected[i]), qPrintable(QStringLiteral("%1,%2 for %3,%4").arg(at.x()).arg(at.y()).arg(expected[i].x()).arg(expected[i].y())));
        }
        QCOMPARE(cornerOf(l.d, l.top), before[0]); // not selected
        l.d.shortcut(Qt::Key_Z);
        QCOMPARE(cornersOf(l.d, l.all()), before);
    }
};

// QTEST_MAIN supplies the application object and the main function that runs each slot. The tests
// need widgets, so a GUI-less main would not do.
QTEST_MAIN(MultiSelectionTest)
#include "tst_multiselection.moc"
