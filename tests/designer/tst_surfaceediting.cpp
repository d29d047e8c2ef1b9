// Editing directly on the design surface: typing into a text object as into a
// text box, moving objects with the mouse and the arrow keys, the Delete key,
// the selection frame, and a turned barcode that keeps its turn and size.

#include "DesignerFixture.h"
#include "core/UnitText.h"
#include "designer/ObjectEditing.h"
#include "designer/PanelLogic.h"
#include "label/ElementPainter.h"
#include "label/LabelRenderer.h"
#include "label/TextBoxLayout.h"

#include <QClipboard>
#include <QPainter>

using namespace tavrin;
using namespace tavrin::test;

Q_DECLARE_METATYPE(tavrin::ScaleMode)

namespace {

QWidget *focused() { return QApplication::focusWidget(); }

double step(ScaleMode unit) { return 1 / scrollStep(unit); }

// How many pixels of the grabbed surface along a row (or column) between two
// points have the selection frame's colour.
int framePixels(const QImage &shot, QPoint from, QPoint to)
{
    int found = 0;
    const QPoint direction = from.y() == to.y() ? QPoint(1, 0) : QPoint(0, 1);
    for (QPoint p = from; p != to + direction; p += direction)
        found += shot.pixelColor(p) == DesignSurface::selectionFrameColour() ? 1 : 0;
    return found;
}

} // namespace

class SurfaceEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        QGuiApplication::clipboard()->clear();
    }

    // ---------------------------------------------------------------- text

    void typingAtTheCaret()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef text = d.placeAt(0, Designer::kBareMm); // the drop empties "Type your text here"
        const ShownObject v = d.view(text);
        QVERIFY(v.hasFocus());
        QSignalSpy edits(d.surface(), &DesignSurface::textChangeRequested);
        QTest::keyClicks(v.surface, QStringLiteral("Hello World"));
        QCOMPARE(d.element(text).text, QStringLiteral("Hello World"));
        QCOMPARE(edits.size(), 11); // every change passes the panel
        QCOMPARE(edits.last().at(1).toString(), QStringLiteral("Hello World"));

        QTest::keyClick(v.surface, Qt::Key_Home);
        QTest::keyClicks(v.surface, QStringLiteral(">"));
        QTest::keyClick(v.surface, Qt::Key_End);
        QTest::keyClicks(v.surface, QStringLiteral("<"));
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(v.surface, Qt::Key_Left);
        QTest::keyClicks(v.surface, QStringLiteral("big "));
        QCOMPARE(d.element(text).text, QStringLiteral(">Hello big World<"));
        QTest::keyClick(v.surface, Qt::Key_Backspace); // the space before the caret
        QTest::keyClick(v.surface, Qt::Key_Delete);    // the W after it
        QCOMPARE(d.element(text).text, QStringLiteral(">Hello bigorld<"));
        QCOMPARE(v.caret(), 10);

        // A click between two letters puts the caret there.
        const double dpi = d.surface()->surfaceGeometry().dpi();
        const TextBoxLayout layout(d.element(text), ElementPainter::deviceRect(d.element(text).record, d.unit(), dpi,
                                                                        d.surface()->surfaceGeometry().labelCornerPixels() - QPointF(v.pos())),
                                   v.surface, dpi);
        QTest::mouseClick(v.surface, Qt::LeftButton, {}, v.pos() + layout.caretRect(3).center().toPoint());
        QCOMPARE(v.caret(), 3);
        QTest::keyClicks(v.surface, QStringLiteral("_"));
        QCOMPARE(d.element(text).text, QStringLiteral(">He_llo bigorld<"));
    }

    void selectingCuttingAndPasting()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef text = d.placeAt(0, Designer::kBareMm);
        const ShownObject v = d.view(text);
        QTest::keyClicks(v.surface, QStringLiteral("alpha beta"));
        QTest::keyClick(v.surface, Qt::Key_Home);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(v.surface, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(v.surface, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
        QCOMPARE(d.element(text).text, QStringLiteral(" beta"));
        QTest::keyClick(v.surface, Qt::Key_End);
        QTest::keyClick(v.surface, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(v.surface, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.element(text).text, QStringLiteral(" betaalphaalpha"));

        // Shift+Home selects back to the start; typing replaces the selection.
        QTest::keyClick(v.surface, Qt::Key_Left);
        QTest::keyClick(v.surface, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(v.surface, QStringLiteral("x"));
        QCOMPARE(d.element(text).text, QStringLiteral("xa"));

        // A drag inside a text being typed into selects letters, and moves nothing.
        const double left = d.element(text).record.oLeft;
        QTest::keyClicks(v.surface, QStringLiteral("yz"));
        drag(v, QPoint(1, v.height() / 2), QPoint(v.width() - 3, 0));
        QCOMPARE(d.element(text).record.oLeft, left);
        QCOMPARE(v.anchor(), 0);
        QCOMPARE(v.caret(), 4);
        QTest::keyClick(v.surface, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xyza"));
        // Ctrl+A and Delete empty it; leaving it shows the placeholder, as before.
        QTest::keyClick(v.surface, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(v.surface, Qt::Key_Delete);
        QCOMPARE(d.element(text).text, QString());
        QTest::keyClick(v.surface, Qt::Key_Escape);
        QVERIFY(!d.surface()->shownObject);
        QCOMPARE(d.element(text).text, kTextPlaceholder);
    }

    // Only the one text shown in the panel is typed into: every way of
    // choosing something else leaves it, and later keys change nothing of it.
    void choosingAnythingElseLeavesTheText_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("a new object placed") << "place";
        QTest::newRow("another object clicked") << "click";
        QTest::newRow("another object added with Ctrl") << "ctrl-click";
        QTest::newRow("the bare surface clicked") << "bare";
        QTest::newRow("its frame clicked") << "frame";
    }
    void choosingAnythingElseLeavesTheText()
    {
        QFETCH(QString, gesture);
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef box = d.placeAt(3, QPointF(100, 60)); // a picture box
        const ElementRef text = d.placeAt(0, QPointF(20, 10));
        QTest::keyClicks(d.surface(), QStringLiteral("Lot 42"));
        QVERIFY(d.view(text).hasFocus());
        if (gesture == QLatin1String("place"))
            d.tool(4);
        else if (gesture == QLatin1String("click"))
            d.clickObject(box);
        else if (gesture == QLatin1String("ctrl-click"))
            d.clickObject(box, Qt::ControlModifier);
        else if (gesture == QLatin1String("bare"))
            d.clickSurface(Designer::kBareMm);
        else
            d.clickFrame(text);
        QVERIFY(!d.view(text).hasFocus());
        QTest::keyClicks(d.surface(), QStringLiteral("zz"));
        QCOMPARE(d.element(text).text, QStringLiteral("Lot 42"));
    }

    // The surface paints the label with the printer's own routine: without
    // selection, the label's area on the surface is, pixel for pixel, the
    // label as the renderer paints it at the screen's resolution. (Barcodes
    // are left out: their modules are whole dots of the printer, which the
    // surface shows and a page at the screen's resolution would round again.)
    // Objects are painted, not child widgets.
    void theSurfaceShowsWhatPrints()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        QTest::mouseClick(d.find<QToolButton>(QStringLiteral("boxTool")), Qt::LeftButton);
        d.moveTo(QPointF(60, 40));
        d.clickSurface(QPointF(60, 40));
        const ElementRef text = d.placeAt(1, QPointF(10, 8));
        QTest::keyClicks(d.surface(), QStringLiteral("Two"));
        QTest::keyClick(d.surface(), Qt::Key_Return);
        QTest::keyClicks(d.surface(), QStringLiteral("lines"));
        d.placeAt(0, QPointF(20, 50));
        QTest::keyClick(d.surface(), Qt::Key_Escape);
        d.clickSurface(Designer::kBareMm);
        QVERIFY(!d.surface()->shownObject);
        QCOMPARE(d.surface()->findChildren<QWidget *>(), QList<QWidget *>{d.surface()->zeroPoint()});

        const Result<LabelDocument> document = d.main->document();
        QVERIFY(document.ok());
        QCOMPARE(document->objects.size(), 3);
        const SurfaceGeometry &g = d.surface()->surfaceGeometry();
        const QRect label = g.labelBoxToPixels(QRectF(0, 0, g.labelWidth(), g.labelHeight())).toAlignedRect();
        QImage printed(label.size(), QImage::Format_ARGB32_Premultiplied);
        printed.fill(Qt::white);
        {
            QPainter p(&printed);
            // The label's corner may lie between two pixels of the surface.
            p.translate(g.labelCornerPixels() - QPointF(label.topLeft()));
            const LabelRenderer renderer(*document, ProgramFolder::path());
            QVERIFY(renderer.paint(p, g.dpi(), LabelRenderer::Values::Stored, nullptr, false).ok());
        }
        const QImage shown = d.surface()->grab(label).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The edge lines run along the label's last pixels; inside them both agree.
        const QRect inside = QRect(QPoint(), label.size()).adjusted(2, 2, -2, -2);
        QCOMPARE(shown.copy(inside), printed.copy(inside));
        QVERIFY(d.element(text).visible);
    }

    void enterInSingleAndMultiLineTexts_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("typed");
        QTest::newRow("single-line") << 0 << "ab";
        QTest::newRow("multi-line") << 1 << "a\r\nb";
    }
    void enterInSingleAndMultiLineTexts()
    {
        QFETCH(int, tool);
        QFETCH(QString, typed);
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef text = d.placeAt(tool, {60, 40});
        const ShownObject v = d.view(text);
        QTest::keyClicks(v.surface, QStringLiteral("a"));
        QTest::keyClick(v.surface, Qt::Key_Return);
        QTest::keyClicks(v.surface, QStringLiteral("b"));
        QCOMPARE(d.element(text).text, typed);
        if (tool == 0)
            return;
        // Up goes to the line above, Down back below.
        QTest::keyClick(v.surface, Qt::Key_Up);
        QVERIFY(v.caret() <= 1);
        QTest::keyClick(v.surface, Qt::Key_Down);
        QVERIFY(v.caret() >= 3);
        QTest::keyClick(v.surface, Qt::Key_Home);
        QCOMPARE(v.caret(), 3);
    }

    // ---------------------------------------------------------------- moving

    void dragMovesByTheDraggedDistance_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("byFrame");
        QTest::addColumn<QPoint>("delta");
        QTest::newRow("image, mm") << ScaleMode::Millimetres << 2 << false << QPoint(40, 23);
        QTest::newRow("barcode, inches") << ScaleMode::Inches << 4 << false << QPoint(96, 48);
        QTest::newRow("text, mm, leftwards") << ScaleMode::Millimetres << 0 << false << QPoint(-60, -17);
        QTest::newRow("text typed into, by its frame") << ScaleMode::Millimetres << 0 << true << QPoint(30, 30);
    }
    void dragMovesByTheDraggedDistance()
    {
        QFETCH(ScaleMode, unit);
        QFETCH(int, tool);
        QFETCH(bool, byFrame);
        QFETCH(QPoint, delta);
        Designer d(unit);
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const bool inches = unit == ScaleMode::Inches;
        const ElementRef ref = d.placeAt(tool, inches ? QPointF(2.5, 1.5) : QPointF(60, 40));
        const QPointF bare = inches ? QPointF(5, 3.5) : Designer::kBareMm;
        const ShownObject v = d.view(ref);
        if (byFrame)
            d.clickObject(ref); // typed into: a drag inside would select letters
        else
            d.clickSurface(bare); // the surface takes the focus from a text
        const LabelObjectRecord &r = d.element(ref).record;
        const QPointF corner(r.oLeft, r.oTop);
        const QPoint shown = v.pos();
        QSignalSpy finished(d.surface(), &DesignSurface::moveFinished);

        if (byFrame)
            drag(d.surface(), QPoint(v.x() - 4, v.y() + 2), delta); // on the frame, beside its handles
        else
            drag(v, QPoint(6, 4), delta);

        const QPointF moved = d.surface()->surfaceGeometry().toUnits(QPointF(delta));
        QVERIFY2(qAbs(r.oLeft - corner.x() - moved.x()) <= step(unit) + 1e-9, qPrintable(QString::number(r.oLeft)));
        QVERIFY2(qAbs(r.oTop - corner.y() - moved.y()) <= step(unit) + 1e-9, qPrintable(QString::number(r.oTop)));
        QCOMPARE(d.box(6)->text(), geometryText(r.oLeft, unit));
        QCOMPARE(d.box(5)->text(), geometryText(r.oTop, unit));
        QVERIFY((v.pos() - shown - delta).manhattanLength() <= 2);
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(ref));
        QCOMPARE(finished.size(), 1);

        // A click without a movement moves nothing.
        const QPointF after(r.oLeft, r.oTop);
        QTest::mouseClick(v.surface, Qt::LeftButton, {}, v.pos() + QPoint(6, 4));
        QCOMPARE(QPointF(r.oLeft, r.oTop), after);
        QCOMPARE(finished.size(), 1);
    }

    void aFastPointerOntoAFollowingObjectKeepsItFollowing()
    {
        Designer d;
        QVERIFY(d.start());
        d.tool(0);
        const ElementRef text{PoolKind::Text, 0};
        d.moveTo({50, 40});
        // The pointer lands on the object, which lies 1 mm right of and below it.
        const ShownObject v = d.view(text);
        const QPoint onObject(20, 5);
        const QPointF pointer = d.surface()->surfaceGeometry().toLabel(QPointF(v.pos() + onObject));
        QTest::mouseMove(v.surface, v.pos() + onObject);
        const LabelObjectRecord &r = d.element(text).record;
        QVERIFY2(qAbs(r.oLeft - (pointer.x() + followDistance(ScaleMode::Millimetres))) <= 0.1 + 1e-9,
                 qPrintable(QString::number(r.oLeft)));
        QVERIFY(qAbs(r.oTop - (pointer.y() + followDistance(ScaleMode::Millimetres))) <= 0.1 + 1e-9);
        QVERIFY(d.surface()->following);
    }

    void arrowsNudgeTheSelectedObject_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPoint>("steps");
        QTest::newRow("right, mm") << ScaleMode::Millimetres << int(Qt::Key_Right) << false << QPoint(1, 0);
        QTest::newRow("shift+down, mm") << ScaleMode::Millimetres << int(Qt::Key_Down) << true << QPoint(0, 10);
        QTest::newRow("left, inches") << ScaleMode::Inches << int(Qt::Key_Left) << false << QPoint(-1, 0);
        QTest::newRow("shift+up, inches") << ScaleMode::Inches << int(Qt::Key_Up) << true << QPoint(0, -10);
    }
    void arrowsNudgeTheSelectedObject()
    {
        QFETCH(ScaleMode, unit);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QPoint, steps);
        Designer d(unit);
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef image = d.placeAt(2, unit == ScaleMode::Inches ? QPointF(2.5, 1.5) : QPointF(60, 40));
        d.clickObject(image);
        QCOMPARE(focused(), d.surface()); // not a text: the surface has the keys
        const LabelObjectRecord &r = d.element(image).record;
        const int left = *scrollValue(r.oLeft, unit);
        const int top = *scrollValue(r.oTop, unit);
        const QPointF before(r.oLeft, r.oTop);

        // Onto whole steps along the arrow; the other way it stays.
        QTest::keyClick(focused(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(r.oLeft, steps.x() ? (left + steps.x()) * step(unit) : before.x());
        QCOMPARE(r.oTop, steps.y() ? (top + steps.y()) * step(unit) : before.y());
        QCOMPARE(d.scroll("scLeft")->value(), left + steps.x());
        QCOMPARE(d.scroll("scTop")->value(), top + steps.y());
        QCOMPARE(d.box(6)->text(), geometryText(r.oLeft, unit));
        const SurfaceGeometry &g = d.surface()->surfaceGeometry();
        QCOMPARE(d.view(image).pos(), ElementPainter::deviceRect(r, unit, g.dpi(), g.labelCornerPixels()).toAlignedRect().topLeft());

        // At the label's edge the object stays.
        d.typeBox(6, QStringLiteral("0"));
        d.surface()->setFocus();
        QTest::keyClick(focused(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(r.oLeft, 0.0);
    }

    void deleteKey()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef text = d.placeAt(0, {60, 40});
        const ElementRef image = d.placeAt(2, {60, 70});

        // While a text is typed into, Delete edits it.
        d.clickObject(text); // it shows the placeholder since it was left empty
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), QStringLiteral("abc"));
        QTest::keyClick(focused(), Qt::Key_Home);
        QTest::keyClick(focused(), Qt::Key_Delete);
        QCOMPARE(d.element(text).text, QStringLiteral("bc"));
        QVERIFY(d.element(text).visible);

        // A selected image is deleted as "Delete Object" does: hidden, still selected.
        d.clickObject(image);
        QTest::keyClick(focused(), Qt::Key_Delete);
        QVERIFY(!d.element(image).visible);
        QVERIFY(!d.view(image).isVisible());
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(image));
        QVERIFY(d.surface()->selectionFrame().isNull());
        // The next image takes the same element again.
        d.tool(2);
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(image));
    }

    // ---------------------------------------------------------------- frame

    void selectionFrameIsPainted_data()
    {
        QTest::addColumn<int>("tool");
        QTest::newRow("text") << 0;
        QTest::newRow("multi-line text") << 1;
        QTest::newRow("image") << 2;
        QTest::newRow("picture box") << 3;
        QTest::newRow("barcode") << 4;
    }
    void selectionFrameIsPainted()
    {
        QFETCH(int, tool);
        Designer d;
        QVERIFY(d.start());
        const ElementRef ref = d.placeAt(tool, {40, 30});
        d.clickObject(ref);
        const QRect object = d.view(ref).geometry();
        const QRect frame = d.surface()->selectionFrame();
        QVERIFY(frame.contains(object) && frame != object);

        const QImage shot = d.surface()->grab().toImage();
        // Dashed: about half of each side, around the object but not on it.
        QVERIFY(framePixels(shot, frame.topLeft(), frame.topRight()) > frame.width() / 4);
        QVERIFY(framePixels(shot, frame.topLeft(), frame.bottomLeft()) > frame.height() / 4);
        QVERIFY(framePixels(shot, frame.bottomLeft(), frame.bottomRight()) > frame.width() / 4);
        QVERIFY(framePixels(shot, frame.topRight(), frame.bottomRight()) > frame.height() / 4);
        QCOMPARE(framePixels(shot, object.topLeft(), object.topRight()), 0);
        // A handle at the corner: an outlined white square.
        QCOMPARE(shot.pixelColor(frame.topLeft() - QPoint(2, 2)), DesignSurface::selectionFrameColour());
        QCOMPARE(shot.pixelColor(frame.bottomRight() + QPoint(2, 2)), DesignSurface::selectionFrameColour());
        QCOMPARE(shot.pixelColor(frame.topLeft() - QPoint(1, 1)), QColor(Qt::white));

        // Gone once the selection is cleared.
        d.doubleClickSurface(Designer::kBareMm);
        const QImage cleared = d.surface()->grab().toImage();
        QCOMPARE(framePixels(cleared, frame.topLeft(), frame.topRight()), 0);
    }

    // ---------------------------------------------------------------- turned barcode

    void aTurnedBarcodeKeepsItsTurnAndSize_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<QString>("change");
        for (int turns = 0; turns < 4; ++turns) {
            for (const char *change : {"value", "border", "height", "position"})
                QTest::addRow("%d quarter turns, %s", turns, change) << turns << QString::fromLatin1(change);
        }
    }
    void aTurnedBarcodeKeepsItsTurnAndSize()
    {
        QFETCH(int, turns);
        QFETCH(QString, change);
        Designer d;
        QVERIFY(d.start());
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("TURN1"));
        ElementRef ref = d.placeAt(4, {30, 30});
        for (int i = 0; i < turns; ++i) {
            d.clickObject(ref);
            d.tool(5); // "Rotate CW"
            ref = *d.surface()->shownObject;
        }
        d.clickObject(ref);
        const LabelElement &e = d.element(ref);
        QCOMPARE(e.record.oRotation, turns);
        const double width = e.record.oWidth;
        const double height = e.record.oHeight;
        QCOMPARE(width > height, turns % 2 == 0);

        if (change == QLatin1String("value"))
            Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("TURN2"));
        else if (change == QLatin1String("border"))
            d.toggle(2);
        else if (change == QLatin1String("height"))
            d.typeBox(3, d.box(3)->text()); // the height shown, typed again
        else
            d.typeBox(5, QStringLiteral("40"));

        QCOMPARE(e.record.oRotation, turns);
        QVERIFY2(qAbs(e.record.oWidth - width) <= 0.01, qPrintable(QStringLiteral("width %1, was %2").arg(e.record.oWidth).arg(width)));
        QVERIFY2(qAbs(e.record.oHeight - height) <= 0.01,
                 qPrintable(QStringLiteral("height %1, was %2").arg(e.record.oHeight).arg(height)));
        // What is shown is the symbol of the value, turned, in a box of that size.
        const PixelScale scale{ScaleMode::Millimetres, d.surface()->surfaceGeometry().dpi()};
        QVERIFY(e.symbol);
        QCOMPARE(e.text, change == QLatin1String("value") ? QStringLiteral("TURN2") : QStringLiteral("TURN1"));
        const QSize box(scale.wholePixels(e.record.oWidth), scale.wholePixels(e.record.oHeight));
        const QSize shown = d.view(ref).size() - box; // the widget covers whole pixels
        QVERIFY(shown.width() >= 0 && shown.width() <= 1 && shown.height() >= 0 && shown.height() <= 1);
    }
};

QTEST_MAIN(SurfaceEditingTest)
#include "tst_surfaceediting.moc"
