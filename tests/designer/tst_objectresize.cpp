// Resizing an object with the eight handles of its selection frame: each
// handle moves its sides, Shift keeps the proportions, a barcode's width
// follows its modules, and each resize is one undo step.

#include "DesignerFixture.h"
#include "designer/ObjectResize.h"

using namespace tavrin;
using namespace tavrin::test;

Q_DECLARE_METATYPE(tavrin::Handle)

namespace {

// A movement with the left button held and the given keys, as a drag sends it.
void dragMove(QWidget *widget, QPoint pixel, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pixel), QPointF(widget->mapToGlobal(pixel)), Qt::NoButton, Qt::LeftButton,
                     modifiers);
    QApplication::sendEvent(widget, &move);
}

// Drags a handle of the selected object by `delta` pixels in a few steps.
void dragHandle(const Designer &d, Handle handle, QPoint delta, Qt::KeyboardModifiers modifiers = {})
{
    const QPoint grip = DesignSurface::handleOn(d.surface()->selectionFrame(), handle);
    QTest::mousePress(d.surface(), Qt::LeftButton, modifiers, grip);
    for (int i = 1; i <= 4; ++i)
        dragMove(d.surface(), grip + delta * i / 4, modifiers);
    QTest::mouseRelease(d.surface(), Qt::LeftButton, modifiers, grip + delta);
}

QRectF boxOf(const LabelObjectRecord &r) { return {r.oLeft, r.oTop, r.oWidth, r.oHeight}; }

bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return qAbs(a.left() - b.left()) < tolerance && qAbs(a.top() - b.top()) < tolerance
        && qAbs(a.width() - b.width()) < tolerance && qAbs(a.height() - b.height()) < tolerance;
}

QString text(const QRectF &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()); }

} // namespace

class ObjectResizeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A 40 x 20 box at (10, 10), each handle dragged by (+4, +6).
    void eachHandleMovesItsSides_data()
    {
        QTest::addColumn<Handle>("handle");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("top left") << Handle::TopLeft << false << QRectF(14, 16, 36, 14);
        QTest::newRow("top") << Handle::Top << false << QRectF(10, 16, 40, 14);
        QTest::newRow("top right") << Handle::TopRight << false << QRectF(10, 16, 44, 14);
        QTest::newRow("left") << Handle::Left << false << QRectF(14, 10, 36, 20);
        QTest::newRow("right") << Handle::Right << false << QRectF(10, 10, 44, 20);
        QTest::newRow("bottom left") << Handle::BottomLeft << false << QRectF(14, 10, 36, 26);
        QTest::newRow("bottom") << Handle::Bottom << false << QRectF(10, 10, 40, 26);
        QTest::newRow("bottom right") << Handle::BottomRight << false << QRectF(10, 10, 44, 26);
        // Shift: the larger stretch wins, the opposite corner stays.
        QTest::newRow("bottom right, Shift") << Handle::BottomRight << true << QRectF(10, 10, 52, 26);
        QTest::newRow("top left, Shift") << Handle::TopLeft << true << QRectF(14, 12, 36, 18);
        QTest::newRow("right, Shift") << Handle::Right << true << QRectF(10, 10, 44, 22);
        QTest::newRow("bottom, Shift") << Handle::Bottom << true << QRectF(10, 10, 52, 26);
    }
    void eachHandleMovesItsSides()
    {
        QFETCH(Handle, handle);
        QFETCH(bool, keep);
        QFETCH(QRectF, expected);
        const QRectF box = resizedBox(QRectF(10, 10, 40, 20), handle, QPointF(4, 6), keep, QSizeF(0.1, 0.1));
        QVERIFY2(near(box, expected, 1e-9), qPrintable(text(box)));
    }

    // Dragged past the opposite side, a box stops at the smallest size.
    void noSideCrossesTheOther_data()
    {
        QTest::addColumn<Handle>("handle");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("left") << Handle::Left << false << QRectF(49, 10, 1, 20);
        QTest::newRow("bottom right") << Handle::BottomRight << false << QRectF(10, 10, 1, 1);
        QTest::newRow("top left, Shift") << Handle::TopLeft << true << QRectF(48, 29, 2, 1);
    }
    void noSideCrossesTheOther()
    {
        QFETCH(Handle, handle);
        QFETCH(bool, keep);
        QFETCH(QRectF, expected);
        const QPointF far(handle == Handle::BottomRight ? -100 : 100, handle == Handle::BottomRight ? -100 : 100);
        const QRectF box = resizedBox(QRectF(10, 10, 40, 20), handle, far, keep, QSizeF(1, 1));
        QVERIFY2(near(box, expected, 1e-9), qPrintable(text(box)));
    }

    // On the surface: each handle of a box shape, with the pointer; undo
    // takes the whole resize back in one step.
    void handlesResizeOnTheSurface_data()
    {
        QTest::addColumn<Handle>("handle");
        for (const Handle h : kHandles)
            QTest::newRow(qPrintable(QString::number(int(h)))) << h;
    }
    void handlesResizeOnTheSurface()
    {
        QFETCH(Handle, handle);
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        QTest::mouseClick(d.find<QToolButton>(QStringLiteral("boxTool")), Qt::LeftButton);
        const ElementRef ref = *d.surface()->shownObject;
        d.clickSurface(QPointF(30, 30));
        d.clickObject(ref);
        const QRectF before = boxOf(d.element(ref).record);
        const QPoint delta(19, 38); // 5 and 10 mm at 96 dpi
        dragHandle(d, handle, delta);
        const QRectF expected = resizedBox(before, handle, d.surface()->surfaceGeometry().toUnits(QPointF(delta)), false, {});
        QVERIFY2(near(boxOf(d.element(ref).record), expected, 0.01), qPrintable(text(boxOf(d.element(ref).record))));
        QVERIFY(boxOf(d.element(ref).record) != before);
        // The panel shows the new size.
        QCOMPARE(d.box(4)->text(), geometryText(expected.width(), d.unit()));
        d.shortcut(Qt::Key_Z);
        QCOMPARE(boxOf(d.element(ref).record), before);
    }

    void shiftKeepsTheProportionsOnTheSurface()
    {
        Designer d;
        QVERIFY(d.start());
        QTest::mouseClick(d.find<QToolButton>(QStringLiteral("boxTool")), Qt::LeftButton);
        const ElementRef ref = *d.surface()->shownObject;
        d.clickSurface(QPointF(30, 30));
        d.clickObject(ref);
        const QRectF before = boxOf(d.element(ref).record);
        dragHandle(d, Handle::BottomRight, QPoint(60, 5), Qt::ShiftModifier);
        const QRectF after = boxOf(d.element(ref).record);
        QVERIFY(after.width() > before.width() + 10);
        QCOMPARE(after.topLeft(), before.topLeft());
        QVERIFY(qAbs(after.width() / after.height() - before.width() / before.height()) < 1e-6);
    }

    // A barcode grows in height as dragged; its width stays that of its
    // modules, whichever handle is dragged sideways.
    void aBarcodesWidthFollowsItsModules()
    {
        Designer d;
        QVERIFY(d.start());
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("ABC"));
        const ElementRef ref = d.placeAt(4, QPointF(30, 30));
        d.clickObject(ref);
        const QRectF before = boxOf(d.element(ref).record);
        // A few pixels: the automatic module width, which follows the height,
        // stays the same.
        dragHandle(d, Handle::Bottom, QPoint(0, 6));
        const QRectF taller = boxOf(d.element(ref).record);
        QVERIFY2(qAbs(taller.height() - before.height() - 6 * 25.4 / 96) < 0.01, qPrintable(text(taller)));
        QCOMPARE(taller.width(), before.width());
        QCOMPARE(taller.topLeft(), before.topLeft());
        dragHandle(d, Handle::Right, QPoint(60, 0));
        QCOMPARE(boxOf(d.element(ref).record), taller);
        QCOMPARE(d.find<QLineEdit>(QStringLiteral("bcText"))->text(), QStringLiteral("ABC"));
    }
};

QTEST_MAIN(ObjectResizeTest)
#include "tst_objectresize.moc"
