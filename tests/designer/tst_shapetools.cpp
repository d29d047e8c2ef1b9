// The shape tools and the "Shape" frame on the designer's window, and texts
// turned with "Rotate CW" / "Rotate CCW": placed, changed, saved and reopened.

#include "DesignerFixture.h"
#include "core/UnitText.h"
#include "label/ObjectLook.h"
#include "label/ShapeStyle.h"
#include "shell/ShapeOptions.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QColor kRed(200, 0, 0);
const QColor kGrey(192, 192, 192);

} // namespace

class ShapeToolsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeChangeSaveReopen_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("form");
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<QString>("width");
        QTest::newRow("box, mm") << "boxTool" << int(ShapeStyle::Form::Box) << ScaleMode::Millimetres << "0.5";
        QTest::newRow("ellipse, inches") << "ellipseTool" << int(ShapeStyle::Form::Ellipse) << ScaleMode::Inches << "0.02";
        QTest::newRow("line, mm") << "lineTool" << int(ShapeStyle::Form::Line) << ScaleMode::Millimetres << "1.2";
    }
    // A shape takes the frame's look when placed; with it selected, the
    // frame changes it; saved and reopened it is the same shape.
    void placeChangeSaveReopen()
    {
        QFETCH(QString, tool);
        QFETCH(int, form);
        QFETCH(ScaleMode, unit);
        QFETCH(QString, width);
        Designer d(unit);
        QVERIFY(d.start());
        auto *frame = d.find<ShapeOptions>(QStringLiteral("shapeFrame"));
        std::optional<QColor> next;
        frame->setColourChooser([&next](const QColor &, QWidget *) { return next; });
        QCOMPARE(d.find<QLineEdit>(QStringLiteral("shapeLineWidth"))->text(),
                 plainNumberText(defaultLineWidth(unit)));

        // The look of the next shape, then the tool.
        d.find<QComboBox>(QStringLiteral("shapeDirection"))->setCurrentIndex(1); // vertical
        next = kRed;
        QTest::mouseClick(d.find<QPushButton>(QStringLiteral("shapeLineColour")), Qt::LeftButton);
        QTest::mouseClick(d.find<QToolButton>(tool), Qt::LeftButton);
        QVERIFY(d.surface()->shownObject.has_value());
        const ElementRef ref = *d.surface()->shownObject;
        QCOMPARE(ref.kind, PoolKind::Shape);
        d.clickSurface(unit == ScaleMode::Inches ? QPointF(1, 1) : QPointF(20, 20));
        LabelElement &e = d.element(ref);
        const ShapeStyle placed = *ShapeStyle::fromText(e.record.oShape);
        QCOMPARE(int(placed.form), form);
        QCOMPARE(e.record.oForeC, valueFromColour(kRed));
        const bool line = form == int(ShapeStyle::Form::Line);
        if (line)
            QCOMPARE(placed.direction, ShapeStyle::Direction::Vertical);
        QCOMPARE(e.record.oHeight > e.record.oWidth, line); // a line down stands in a tall box

        // Selected, the frame changes it: width, fill and its colour.
        d.clickObject(ref);
        QCOMPARE(d.caption("Label5"), QStringLiteral("Shape1.%1").arg(ref.index));
        Designer::type(d.find<QLineEdit>(QStringLiteral("shapeLineWidth")), width);
        QTest::mouseClick(d.find<QCheckBox>(QStringLiteral("shapeFill")), Qt::LeftButton, {}, QPoint(5, 5));
        next = kGrey;
        QTest::mouseClick(d.find<QPushButton>(QStringLiteral("shapeFillColour")), Qt::LeftButton);
        const ShapeStyle changed = *ShapeStyle::fromText(e.record.oShape);
        QCOMPARE(changed.lineWidth, width.toDouble());
        QCOMPARE(changed.filled, !line);
        QCOMPARE(int(changed.form), form);
        QCOMPARE(e.record.oBackC, valueFromColour(kGrey));
        // A width that cannot be drawn is refused; the shape keeps its own.
        Designer::type(d.find<QLineEdit>(QStringLiteral("shapeLineWidth")), QStringLiteral("0"));
        QCOMPARE(ShapeStyle::fromText(e.record.oShape)->lineWidth, width.toDouble());
        QCOMPARE(d.find<QLineEdit>(QStringLiteral("shapeLineWidth"))->text(), width);

        const LabelObjectRecord before = e.record;
        d.save(QStringLiteral("Shapes"));
        QVERIFY(d.open(QStringLiteral("Shapes")));
        QTRY_COMPARE(d.shown().size(), 1);
        const LabelObjectRecord back = d.element(d.shown().first()).record;
        QCOMPARE(back.oName, Pools::ShapeName);
        QCOMPARE(back.oShape, before.oShape);
        QCOMPARE(back.oForeC, before.oForeC);
        QCOMPARE(back.oBackC, before.oBackC);
        QCOMPARE(back.oLeft, before.oLeft);
        QCOMPARE(back.oTop, before.oTop);
        QCOMPARE(back.oWidth, before.oWidth);
        QCOMPARE(back.oHeight, before.oHeight);
    }

    // "Rotate CW" and "Rotate CCW" turn a selected text where it is; it is
    // saved and reopened turned, and its border stays.
    void turnedTextSavedAndReopened()
    {
        Designer d;
        QVERIFY(d.start());
        d.tool(1); // multi-line text
        const ElementRef ref = *d.surface()->shownObject;
        d.clickSurface(QPointF(20, 20));
        d.clickObject(ref);
        d.toggle(2); // border on
        LabelElement &e = d.element(ref);
        const double width = e.record.oWidth;
        const double height = e.record.oHeight;
        d.tool(5);
        d.tool(5);
        d.tool(6);
        d.tool(5);
        d.tool(5);
        QCOMPARE(e.record.oRotation, 3);
        QCOMPARE(e.record.oWidth, height);
        QCOMPARE(e.record.oHeight, width);
        QCOMPARE(e.record.oBorder, 1);
        QCOMPARE(d.surface()->shownObject, std::optional<ElementRef>(ref));
        QVERIFY(d.view(ref).height() > d.view(ref).width()); // the widget stands turned too

        d.save(QStringLiteral("Turned"));
        QVERIFY(d.open(QStringLiteral("Turned")));
        QTRY_COMPARE(d.shown().size(), 1);
        const LabelObjectRecord back = d.element(d.shown().first()).record;
        QCOMPARE(back.oRotation, 3);
        QCOMPARE(back.oWidth, height);
        QCOMPARE(back.oHeight, width);
    }
};

QTEST_MAIN(ShapeToolsTest)
#include "tst_shapetools.moc"
