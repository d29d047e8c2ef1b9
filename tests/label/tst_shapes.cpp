// Shapes and turned texts in the label model: the stored form of a shape,
// shapes and turned texts saved and reopened through the label database and
// the element pools, rows of kinds this program does not know, and the
// quarter turns of a text.

#include "LabelFixtures.h"
#include "TestSupport.h"
#include "label/ElementRotation.h"
#include "label/LabelDatabase.h"
#include "label/LabelDocument.h"
#include "label/LabelLoader.h"
#include "label/LabelRenderer.h"
#include "label/LabelSaving.h"
#include "label/ShapeStyle.h"

#include <QtTest>

using namespace tavrin;

namespace {

using Form = ShapeStyle::Form;
using Direction = ShapeStyle::Direction;

// Builds a shape row the way the label table stores it: the style goes in as its text form in
// oShape, the line colour in oForeC and the fill colour in oBackC, so a round trip can check both
// colours and the parsed style separately.
LabelObjectRecord shapeRow(const ShapeStyle &style, double zOrder, QRectF box, quint32 line, quint32 fill)
{
    // The box is handed on as left, top, width and height; a shape carries no text value, so that
    // argument stays an empty QString.
    LabelObjectRecord o = test::objectRow(Pools::ShapeName, 0, zOrder, QString(), box.left(), box.top(), box.width(), box.height());
    o.oShape = style.toText();
    o.oForeC = line;
    o.oBackC = fill;
    return o;
}

// The rows of a label as the design surface holds and saves them.
QList<LabelObjectRecord> throughThePools(const QList<LabelObjectRecord> &rows, ScaleMode unit, QStringList *skipped = nullptr)
{
    // A fresh set of pools for each call, so rows from an earlier pass cannot leak into the
    // result.
    ElementPools pools;
    LabelLoader loader(pools, PixelScale{unit, 96}, QString());
    // Values::Stored makes the loader take the rows as saved values; objectRows then writes the
    // pools back out in the same unit, so the result is what the design surface itself would save.
    loader.load(rows, LabelLoader::Values::Stored);
    // Rows the loader left out are handed back only when the caller passes a list for them.
    if (skipped)
        *skipped = loader.skipped();
    return objectRows(pools, unit);
}

} // namespace

// Each private slot is a Qt Test case, and each slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class ShapesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Box and ellipse get a plain 0 as their direction, so only the lines name one; the widths run
    // from 0.01 to 2.0, so small fractions must also survive the text form.
    void storedForm_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<bool>("filled");
        QTest::newRow("box") << int(Form::Box) << 0 << 0.3 << false;
        QTest::newRow("filled ellipse") << int(Form::Ellipse) << 0 << 1.25 << true;
        QTest::newRow("line across") << int(Form::Line) << int(Direction::Horizontal) << 0.5 << false;
        QTest::newRow("line down") << int(Form::Line) << int(Direction::Vertical) << 0.01 << false;
        QTest::newRow("diagonal down") << int(Form::Line) << int(Direction::DiagonalDown) << 2.0 << false;
        QTest::newRow("diagonal up, in inches") << int(Form::Line) << int(Direction::DiagonalUp) << 0.0118 << false;
    }
    // Every form and direction comes back from its stored form as it was.
    void storedForm()
    {
        QFETCH(int, form);
        QFETCH(int, direction);
        QFETCH(double, lineWidth);
        QFETCH(bool, filled);
        // The brace order is form, direction, line width, filled, which is the order of the data
        // columns.
        const ShapeStyle style{Form(form), Direction(direction), lineWidth, filled};
        const Result<ShapeStyle> back = ShapeStyle::fromText(style.toText());
        // errorMessage() is read only when the parse failed; on success the failure text is an
        // empty QString.
        QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.errorMessage()));
        // Comparing whole styles checks all four fields at once, so a round trip that drops the
        // filled flag or rounds the width fails here.
        QVERIFY(*back == style);
    }

    // Each message is a fragment that must appear in the refusal. A missing, zero and negative
    // line width all share the fragment "line width".
    void refusedForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << "not a JSON object";
        QTest::newRow("unknown form") << R"({"shape":"star","line":0.3})" << "\"star\" is no shape";
        QTest::newRow("unknown direction") << R"({"shape":"line","direction":"sideways","line":0.3})" << "\"sideways\" is no direction";
        QTest::newRow("no line width") << R"({"shape":"box"})" << "line width";
        QTest::newRow("line width 0") << R"({"shape":"box","line":0})" << "line width";
        QTest::newRow("negative line width") << R"({"shape":"ellipse","line":-1})" << "line width";
    }
    // A stored form that cannot be drawn is refused with the reason.
    void refusedForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const Result<ShapeStyle> style = ShapeStyle::fromText(text);
        QVERIFY(!style.ok());
        // The fragment match leaves the rest of the wording free, and on failure the actual
        // message is printed.
        QVERIFY2(style.errorMessage().contains(message), qPrintable(style.errorMessage()));
    }

    // Both units run the same round trip, because defaultLineWidth and the stored positions depend
    // on the unit.
    void roundTrip_data()
    {
        QTest::addColumn<int>("unit");
        QTest::newRow("millimetres") << int(ScaleMode::Millimetres);
        QTest::newRow("inches") << int(ScaleMode::Inches);
    }
    // Shapes and turned texts saved from the surface and reopened keep their
    // kind, geometry, look, colours and stacking order.
    void roundTrip()
    {
        QFETCH(int, unit);
        // The fixture provides the program folder that holds the database file for this run.
        test::ProgramFolderFixture folder;
        const ScaleMode u = ScaleMode(unit);
        // Multiples of the unit's default width give each shape a different width, so a width
        // taken from the wrong row would show.
        const double line = defaultLineWidth(u);
        // Four shapes at stacking order 0 to 3. Each has its own line colour, including 0 for the
        // diagonal, and unfilled shapes get white as their fill.
        QList<LabelObjectRecord> rows{
            shapeRow({Form::Box, Direction::Horizontal, line, true}, 0, {5, 6, 30, 20}, 0x000000FF, 0x00C0C0C0),
            shapeRow({Form::Ellipse, Direction::Horizontal, 2 * line, false}, 1, {7.5, 8.25, 12, 9}, 0x0000FF00, kColourWhite),
            shapeRow({Form::Line, Direction::Vertical, line, false}, 2, {40, 5, 0.5, 25}, 0x00FF0000, kColourWhite),
            shapeRow({Form::Line, Direction::DiagonalUp, 3 * line, false}, 3, {10, 30, 20, 10}, 0, kColourWhite),
        };
        // Four texts turned 0 to 3 quarter turns, stacked at 4 to 7 after the shapes, with lefts 5
        // to 8, so each one has its own name and position for the lookup below.
        for (int turns = 0; turns < 4; ++turns) {
            LabelObjectRecord text = test::objectRow(Pools::TextName, turns == 2 ? 100 : turns, 4 + turns,
                                                     QStringLiteral("Turn %1").arg(turns), 5 + turns, 40, 8, 30);
            text.oRotation = turns;
            rows << text;
        }
        LabelDatabase db(folder.file(QStringLiteral("Labels/data.mdb")));
        // The database file must be created before a label can be saved into it.
        QVERIFY(LabelDatabase::createFile(db.filePath()).ok());
        LabelRecord label = test::labelRecord(QStringLiteral("Shapes"), u, 60, 80);
        // The rows go through the pools before saving, so the database receives what the surface
        // writes, not the hand-built rows.
        QVERIFY(db.saveLabel(label, throughThePools(rows, u)).ok());

        const std::optional<LabelDocument> document = *LabelDocument::load(db, QStringLiteral("Shapes"));
        QVERIFY(document.has_value());
        // Reopened rows pass through the pools a second time, just as a reopened label would be
        // loaded onto the surface.
        const QList<LabelObjectRecord> back = throughThePools(document->objects, u);
        QCOMPARE(back.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const LabelObjectRecord &want = rows[i];
            // Matches on name, left and top instead of list position, so the test does not depend
            // on the order of the rows that come back; every row above has its own triple.
            const auto found = std::find_if(back.begin(), back.end(), [&](const LabelObjectRecord &r) {
                return r.oName == want.oName && r.oLeft == want.oLeft && r.oTop == want.oTop;
            });
            // The failure message joins the name, the shape text and the value of the row that was
            // not found.
            QVERIFY2(found != back.end(), qPrintable(want.oName + want.oShape + want.oValue));
            QCOMPARE(found->oWidth, want.oWidth);
            QCOMPARE(found->oHeight, want.oHeight);
            QCOMPARE(found->oForeC, want.oForeC);
            QCOMPARE(found->oBackC, want.oBackC);
            QCOMPARE(found->oRotation, want.oRotation);
            QCOMPARE(found->oValue, want.oValue);
            // Texts must come back with an empty shape, and shapes with a non-empty one.
            QCOMPARE(found->oShape.isEmpty(), want.oShape.isEmpty());
            if (!want.oShape.isEmpty())
                QVERIFY(*ShapeStyle::fromText(found->oShape) == *ShapeStyle::fromText(want.oShape));
            // Stacking order must come back as exactly 0 to 7 in the order the rows were given:
            // the shapes first, then the texts by turn.
            QCOMPARE(found->zOrder, double(i));
        }
    }

    // A row of a kind this program does not know (written by a newer one) is
    // left out and reported, the other objects load and the label prints;
    // a shape whose form cannot be read is one the label would lack, so the
    // label does not print.
    void unknownKindsAndBadShapes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("prints");
        QTest::newRow("unknown kind") << "Sticker7" << QString() << true;
        QTest::newRow("shape of an unknown form") << "Shape1" << R"({"shape":"star","line":0.3})" << false;
        QTest::newRow("shape without form") << "Shape1" << QString() << false;
    }
    void unknownKindsAndBadShapes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shape);
        QFETCH(bool, prints);
        // The odd row sits at stacking order 0 and the text at 1, so the text must survive with
        // the row before it dropped.
        LabelObjectRecord odd = test::objectRow(kind, 0, 0, QStringLiteral("x"), 5, 5, 10, 10);
        odd.oShape = shape;
        const QList<LabelObjectRecord> rows{odd, test::objectRow(Pools::TextName, 0, 1, QStringLiteral("kept"), 5, 20, 30, 8)};
        QStringList skipped;
        // In all three cases the pools drop the odd row, keep the text and report exactly one
        // skip, so the loader treats a bad shape like an unknown kind. Only the renderer below
        // tells them apart.
        const QList<LabelObjectRecord> back = throughThePools(rows, ScaleMode::Millimetres, &skipped);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().oValue, QStringLiteral("kept"));
        QCOMPARE(skipped.size(), 1);

        LabelDocument document;
        document.label = test::labelRecord(QStringLiteral("Odd"), ScaleMode::Millimetres, 50, 30);
        // The renderer gets the raw rows, not the pool result, so it sees the odd row itself and
        // decides from it whether the label prints.
        document.objects = rows;
        const LabelRenderer renderer(document, QString());
        QCOMPARE(renderer.layOut(LabelRenderer::Values::Stored, nullptr).ok(), prints);
    }

    // Quarter turns wrap within 0 to 3: clockwise adds one and counter-clockwise takes one away,
    // so 3 clockwise gives 0, 0 counter-clockwise gives 3, and 2 counter-clockwise gives 1.
    void textTurns_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<int>("to");
        QTest::newRow("0 cw") << 0 << true << 1;
        QTest::newRow("3 cw") << 3 << true << 0;
        QTest::newRow("0 ccw") << 0 << false << 3;
        QTest::newRow("2 ccw") << 2 << false << 1;
    }
    // "Rotate CW" / "Rotate CCW" turn a text where it is: the same element,
    // the rotation counted on, its box turned about its corner, its text
    // and look kept.
    void textTurns()
    {
        QFETCH(int, from);
        QFETCH(bool, clockwise);
        QFETCH(int, to);
        ElementPools pools;
        // One text element in otherwise empty pools, reached through this ref both before and
        // after the turn.
        const ElementRef ref{PoolKind::Text, 100};
        LabelElement &e = pools.element(ref);
        e.visible = true;
        e.text = QStringLiteral("Turn me");
        // A 40 x 10 box at 7, 9, wider than it is tall, so a swap of width and height shows.
        e.record = test::objectRow(Pools::TextName, 100, 0, QString(), 7, 9, 40, 10);
        e.record.oRotation = from;
        // A copy taken before the turn, because e refers into the pools and changes with them.
        const LabelObjectRecord before = e.record;
        const Result<ElementRef> turned = rotateSelectedObject(pools, ref, clockwise ? Turn::Clockwise : Turn::CounterClockwise,
                                                               PixelScale{ScaleMode::Millimetres, 96});
        QVERIFY(turned.ok());
        // The turn must hand back the same ref, which means the element is turned where it is and
        // not replaced by a new one.
        QVERIFY(*turned == ref);
        const LabelElement &after = pools.element(ref);
        QVERIFY(after.visible);
        QCOMPARE(after.record.oRotation, to);
        // Width and height swap, 40 x 10 becoming 10 x 40, while left and top stay at 7, 9: the
        // box turns about its top-left corner.
        QCOMPARE(after.record.oWidth, before.oHeight);
        QCOMPARE(after.record.oHeight, before.oWidth);
        QCOMPARE(after.record.oLeft, before.oLeft);
        QCOMPARE(after.record.oTop, before.oTop);
        QCOMPARE(after.record.oTextFont, before.oTextFont);
        QCOMPARE(after.text, QStringLiteral("Turn me"));
        // Still one element to paint, so turning leaves no second copy behind.
        QCOMPARE(pools.paintingOrder().size(), 1);
    }
};

// QTEST_MAIN creates the application object, a GUI one when Qt GUI is linked, and runs every
// private slot in order.
QTEST_MAIN(ShapesTest)
#include "tst_shapes.moc"
