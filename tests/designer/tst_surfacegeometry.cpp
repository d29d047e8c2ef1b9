/*
 * Checks, in pure computation, how the label design surface is laid out in label units and pixels:
 * the ruler ticks and the one edge line per ruler, whether a label fits the available room, the
 * window size, the pointer readout, reading and writing the size boxes, and the zoom steps. Most
 * tests build a SurfaceGeometry from a label size, a unit, a dpi and a room in pixels, or through
 * SurfaceGeometry::forLabel, and compare its results with numbers worked out by hand in the rows
 * or in comments. Data-driven tests pair each slot with a _data slot that adds one row per case.
 * init resets the default locale to C before every test, so decimal points are fixed unless a test
 * or row sets another locale.
 */
#include "label/SurfaceGeometry.h"
#include "designer/SurfaceZoom.h"
#include "core/UnitText.h"

#include <QLocale>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace tavrin;

namespace {

// A room of 1500 x 1015 pixels at 96 dpi: 396.875 x 268.56 mm, 15.625 x 10.573 inches.
const QSizeF kRoom(1500, 1015);

// Both helpers use the shared room, so ruler lengths and fit limits in the tests follow from its
// 1500 x 1015 pixels.
SurfaceGeometry millimetres(double w, double h, double dpi = 96) { return SurfaceGeometry(w, h, ScaleMode::Millimetres, dpi, kRoom); }
SurfaceGeometry inches(double w, double h, double dpi = 96) { return SurfaceGeometry(w, h, ScaleMode::Inches, dpi, kRoom); }

// Finds a tick by position with a fuzzy compare and returns the first match in ruler order.
const RulerLine &lineAt(const QList<RulerLine> &ruler, double position)
{
    for (const RulerLine &line : ruler) {
        if (qFuzzyCompare(line.position, position))
            return line;
    }
    // When no tick matches, a static sentinel named none with -1 numbers and no edge flag comes
    // back, so a missing tick fails the next comparison instead of reading past the list.
    static const RulerLine none{QStringLiteral("none"), -1, -1, false};
    return none;
}

} // namespace

class SurfaceGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    // In millimetres an edge sits 5 mm past the label size rounded half to even, and its length is
    // the other side rounded plus 9: a 101.6 mm height becomes 102, so the bottom edge is at 107
    // and the right edge is 111 long. In inches the edge goes to the first tick at or after size +
    // 0.1: for a width of 6.05 that is 6.15, and the next tick is 0.1 + 49/8 = 6.225. Its length
    // is the other side plus 0.5, unrounded.
    void edgeLines_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("rightX");
        QTest::addColumn<double>("rightLength");
        QTest::addColumn<double>("bottomY");
        QTest::addColumn<double>("bottomLength");
        const int mm = int(ScaleMode::Millimetres), in = int(ScaleMode::Inches);
        QTest::newRow("mm default 152.4 x 101.6") << mm << 152.4 << 101.6 << 157.0 << 111.0 << 107.0 << 161.0;
        QTest::newRow("mm height 100.5 rounds to even 100") << mm << 152.4 << 100.5 << 157.0 << 109.0 << 105.0 << 161.0;
        QTest::newRow("mm height 101.5 rounds to even 102") << mm << 152.4 << 101.5 << 157.0 << 111.0 << 107.0 << 161.0;
        QTest::newRow("mm width 100.5 rounds to even 100") << mm << 100.5 << 50.0 << 105.0 << 59.0 << 55.0 << 109.0;
        QTest::newRow("mm tiny label on the origin ticks") << mm << 0.01 << 0.01 << 5.0 << 9.0 << 5.0 << 9.0;
        QTest::newRow("inch default 6.00 x 4.00") << in << 6.0 << 4.0 << 6.1 << 4.5 << 4.1 << 6.5;
        QTest::newRow("inch width 6.05: next eighth after 6.15") << in << 6.05 << 4.0 << 6.225 << 4.5 << 4.1 << 6.55;
        QTest::newRow("inch edge exactly on a tick") << in << 6.125 << 2.5 << 6.225 << 3.0 << 2.6 << 6.625;
        QTest::newRow("inch just past a tick") << in << 6.126 << 2.501 << 6.35 << 3.001 << 2.725 << 6.626;
        QTest::newRow("inch tiny label: the first tick beyond") << in << 0.01 << 0.01 << 0.225 << 0.51 << 0.225 << 0.51;
    }
    // The bottom edge belongs to the left ruler and the right edge to the top ruler, so each ruler
    // has to flag exactly one line.
    void edgeLines()
    {
        QFETCH(int, unit);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, rightX);
        QFETCH(double, rightLength);
        QFETCH(double, bottomY);
        QFETCH(double, bottomLength);
        const SurfaceGeometry g(width, height, ScaleMode(unit), 96, kRoom);
        QVERIFY(g.fits());
        QCOMPARE(g.rightEdge()->position, rightX);
        QCOMPARE(g.rightEdge()->length, rightLength);
        QCOMPARE(g.bottomEdge()->position, bottomY);
        QCOMPARE(g.bottomEdge()->length, bottomLength);
        // Exactly one edge line per ruler.
        QCOMPARE(std::count_if(g.leftRuler().cbegin(), g.leftRuler().cend(), [](const RulerLine &l) { return l.edge; }), 1);
        QCOMPARE(std::count_if(g.topRuler().cbegin(), g.topRuler().cend(), [](const RulerLine &l) { return l.edge; }), 1);
    }

    // Positions are surface millimetres, with the label corner at 5. Every 10 mm from the corner a
    // tick is 4 long, halfway between them it is 3, and otherwise 1.5; so 15 and 255 are long,
    // while 10, 20 and 260 are middle ticks.
    void millimetreTicks_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("length");
        QTest::newRow("origin") << 5.0 << 4.0;
        QTest::newRow("6") << 6.0 << 1.5;
        QTest::newRow("9") << 9.0 << 1.5;
        QTest::newRow("10") << 10.0 << 3.0;
        QTest::newRow("15") << 15.0 << 4.0;
        QTest::newRow("20") << 20.0 << 3.0;
        QTest::newRow("23") << 23.0 << 1.5;
        QTest::newRow("255") << 255.0 << 4.0;
        QTest::newRow("260") << 260.0 << 3.0;
    }
    // None of these positions meets the edges of a 152.4 x 101.6 label, at 107 and 157, so every
    // line here has to be an ordinary tick.
    void millimetreTicks()
    {
        QFETCH(double, position);
        QFETCH(double, length);
        const SurfaceGeometry g = millimetres(152.4, 101.6);
        for (const QList<RulerLine> *ruler : {&g.leftRuler(), &g.topRuler()}) {
            const RulerLine &line = lineAt(*ruler, position);
            QCOMPARE(line.length, length);
            QVERIFY(!line.edge);
        }
        QCOMPARE(lineAt(g.leftRuler(), position).name, QStringLiteral("vLine%1").arg(int(position)));
        QCOMPARE(lineAt(g.topRuler(), position).name, QStringLiteral("hLine%1").arg(int(position)));
    }

    // The left ruler runs along the room's height of 268.56 mm and the top ruler along its width
    // of 396.875 mm. From 5 to 267, one per millimetre, that is 263 ticks.
    void millimetreRulersCoverTheRoom()
    {
        const SurfaceGeometry g = millimetres(152.4, 101.6);
        // No tick between 0 and 5; then one per millimetre up to rnd(room - 2).
        QCOMPARE(g.leftRuler().first().position, 5.0);
        QCOMPARE(g.leftRuler().first().name, QStringLiteral("vLine5"));
        QCOMPARE(g.leftRuler().last().position, 267.0); // rnd(268.56 - 2)
        QCOMPARE(g.leftRuler().size(), 263);
        QCOMPARE(g.topRuler().first().name, QStringLiteral("hLine5"));
        QCOMPARE(g.topRuler().last().position, 395.0); // rnd(396.875 - 2)
        // In millimetres a line is named after its position, edge lines too.
        QCOMPARE(g.bottomEdge()->name, QStringLiteral("vLine107"));
        QCOMPARE(g.rightEdge()->name, QStringLiteral("hLine157"));
    }

    // Inch ticks are numbered from 1 across both rulers, not by position. The bottom edge at 4.1
    // is tick k = 32, so vLine33, and the right edge at 6.1 is k = 48 on the top ruler, so 84 + 48
    // = hLine132.
    void inchTicksAndNames()
    {
        const SurfaceGeometry g = inches(6.0, 4.0);
        // Left ruler: 0.1 + k/8 up to room - 0.2 = 10.373, so k = 0 .. 82.
        QCOMPARE(g.leftRuler().size(), 83);
        QCOMPARE(g.leftRuler().first().name, QStringLiteral("vLine1"));
        QCOMPARE(g.leftRuler().last().name, QStringLiteral("vLine83"));
        QCOMPARE(g.leftRuler().last().position, 10.35);
        // The top ruler goes on counting and starts its cycle afresh.
        QCOMPARE(g.topRuler().first().name, QStringLiteral("hLine84"));
        // The room's width is 15.625 inches; 15.625 - 0.2 leaves ticks for k = 0 .. 122.
        QCOMPARE(g.topRuler().size(), 123);
        QCOMPARE(g.bottomEdge()->name, QStringLiteral("vLine33"));
        QCOMPARE(g.rightEdge()->name, QStringLiteral("hLine132"));
        // The lengths repeat every eight ticks: 0.2 on whole inches, 0.1 on quarters and halves,
        // and 0.05 on odd eighths. Ten entries also cover the start of the second inch.
        const QList<double> cycle{0.2, 0.05, 0.1, 0.05, 0.1, 0.05, 0.1, 0.05, 0.2, 0.05};
        for (const QList<RulerLine> *ruler : {&g.leftRuler(), &g.topRuler()}) {
            for (int k = 0; k < cycle.size(); ++k) {
                QCOMPARE(ruler->at(k).position, 0.1 + k * 0.125);
                QCOMPARE(ruler->at(k).length, cycle[k]);
            }
        }
        // Ticks after the edge stay ordinary ticks.
        QCOMPARE(lineAt(g.leftRuler(), 4.225).length, 0.05);
        QVERIFY(!lineAt(g.leftRuler(), 4.225).edge);
    }

    // The limits lie a little inside the room: 262 of 268.56 mm high, 390 of 396.875 mm wide,
    // 10.25 of about 10.57 inches high and 15.25 of 15.625 inches wide. Negative, infinite, NaN
    // and huge sizes never fit.
    void fitsTheRoom_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("fits");
        const int mm = int(ScaleMode::Millimetres), in = int(ScaleMode::Inches);
        QTest::newRow("mm highest") << mm << 100.0 << 262.0 << true;
        QTest::newRow("mm one too high") << mm << 100.0 << 263.0 << false;
        QTest::newRow("mm widest") << mm << 390.0 << 100.0 << true;
        QTest::newRow("mm one too wide") << mm << 391.0 << 100.0 << false;
        QTest::newRow("mm on no screen") << mm << 100.0 << 10000.0 << false;
        QTest::newRow("mm absurd") << mm << 1e9 << 1e9 << false;
        QTest::newRow("mm negative") << mm << -3.0 << 50.0 << false;
        QTest::newRow("mm infinite") << mm << 100.0 << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("mm nan") << mm << std::nan("") << 100.0 << false;
        QTest::newRow("inch highest") << in << 4.0 << 10.25 << true;
        QTest::newRow("inch too high") << in << 4.0 << 10.26 << false;
        QTest::newRow("inch widest") << in << 15.25 << 4.0 << true;
        QTest::newRow("inch too wide") << in << 15.26 << 4.0 << false;
        QTest::newRow("inch absurd") << in << 1e9 << 4.0 << false;
        QTest::newRow("inch nan") << in << 4.0 << std::nan("") << false;
    }
    // A label that does not fit gets an empty window. Both rulers are built from the room alone,
    // so even a size of 1e9 or infinity keeps them short.
    void fitsTheRoom()
    {
        QFETCH(int, unit);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, fits);
        const SurfaceGeometry g(width, height, ScaleMode(unit), 96, kRoom);
        QCOMPARE(g.fits(), fits);
        QCOMPARE(g.windowPixels().isEmpty(), !fits);
        // The rulers cover the room whatever the label's size.
        QVERIFY(g.leftRuler().size() < 300 && g.topRuler().size() < 400);
    }

    // The window is the far edge line plus 100 twips, in pixels. At 192 dpi both terms double:
    // 1186.8 + 13.3 gives 1200, and 808.8 + 13.3 gives 822.
    void windowShrinksToTheLabelAtRealSize_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("window");
        const int mm = int(ScaleMode::Millimetres), in = int(ScaleMode::Inches);
        // 157 mm + 100 twips = 593.39 + 6.67 px; 107 mm + 100 twips = 404.41 + 6.67 px.
        QTest::newRow("mm at 96 dpi") << mm << 152.4 << 101.6 << 96.0 << QSize(600, 411);
        QTest::newRow("mm at 192 dpi") << mm << 152.4 << 101.6 << 192.0 << QSize(1200, 822);
        // 6.1 in + 100 twips = 585.6 + 6.67 px; 4.1 in = 393.6 + 6.67 px.
        QTest::newRow("inch at 96 dpi") << in << 6.0 << 4.0 << 96.0 << QSize(592, 400);
    }
    // Scaling the room by dpi / 96 keeps it the same size in units, so only the pixel scale
    // changes between rows.
    void windowShrinksToTheLabelAtRealSize()
    {
        QFETCH(int, unit);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, dpi);
        QFETCH(QSize, window);
        const SurfaceGeometry g(width, height, ScaleMode(unit), dpi, kRoom * (dpi / 96));
        QCOMPARE(g.windowPixels(), window);
        QCOMPARE(g.labelRect().topLeft(), QPointF(g.margin(), g.margin()));
    }

    // 135 twips is 135 / 1440 = 0.09375 inch, which is 9 pixels at 96 dpi.
    void realSizeAndRoom()
    {
        QCOMPARE(millimetres(1, 1).toPixels(25.4), 96.0);
        QCOMPARE(millimetres(1, 1, 120).toPixels(25.4), 120.0);
        QCOMPARE(inches(1, 1).toPixels(1.5), 144.0);
        QCOMPARE(inches(1, 1).twipsToPixels(135), 9.0);
        QCOMPARE(inches(1, 1).room(), QSizeF(15.625, 1015.0 / 96));
        // In both rows the room's width is the screen width less the second argument, held at zero
        // when the argument is larger (800 - 900 gives 0).
        QCOMPARE(SurfaceGeometry::roomOnScreen(QSize(1920, 1080), 420), QSize(1500, 1015));
        QCOMPARE(SurfaceGeometry::roomOnScreen(QSize(800, 800), 900), QSize(0, 752));
    }

    // The readout subtracts the surface margin, 5 mm or 0.1 inch, from each coordinate. It prints
    // x then y, with one decimal for millimetres and two for inches, and joins them with two
    // spaces, a colon and two spaces.
    void readout_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("text");
        const int mm = int(ScaleMode::Millimetres), in = int(ScaleMode::Inches);
        QTest::newRow("mm surface corner") << mm << QPointF(0, 0) << "-5.0 mm  :  -5.0 mm";
        QTest::newRow("mm label corner") << mm << QPointF(5, 5) << "0.0 mm  :  0.0 mm";
        QTest::newRow("mm label far corner") << mm << QPointF(157.4, 106.6) << "152.4 mm  :  101.6 mm";
        QTest::newRow("inch surface corner") << in << QPointF(0, 0) << "-0.10 ''  :  -0.10 ''";
        QTest::newRow("inch label corner") << in << QPointF(0.1, 0.1) << "0.00 ''  :  0.00 ''";
        QTest::newRow("inch inside") << in << QPointF(6.1, 2.35) << "6.00 ''  :  2.25 ''";
    }
    void readout()
    {
        QFETCH(int, unit);
        QFETCH(QPointF, point);
        QFETCH(QString, text);
        QCOMPARE(SurfaceGeometry(10, 10, ScaleMode(unit), 96, kRoom).readout(point), text);
    }

    // With a German locale the decimal mark becomes a comma and no group separator appears:
    // 1234.56 - 5 prints as 1229,6.
    void readoutInTheUsersLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(millimetres(10, 10).readout(QPointF(1234.56, 0)), QStringLiteral("1229,6 mm  :  -5,0 mm"));
    }

    // ---------------------------------------------------------------- size boxes

    void readSizeBox_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        // A value that is not a number, including an empty box, trailing letters, inf and 1e400,
        // fails with one message, and zero or a negative value fails with another. 1e9 is read
        // without complaint, since whether it fits is a separate check. Under de_DE both a comma
        // and a plain point are read as decimal marks.
        QTest::newRow("decimal") << "C" << "152.4" << 152.4 << "";
        QTest::newRow("blanks around") << "C" << " 6.00 " << 6.0 << "";
        QTest::newRow("absurd but a number") << "C" << "1e9" << 1e9 << "";
        QTest::newRow("empty") << "C" << "" << 0.0 << "Label width \"\" is not a number.";
        QTest::newRow("letters") << "C" << "abc" << 0.0 << "Label width \"abc\" is not a number.";
        QTest::newRow("trailing letters") << "C" << "12abc" << 0.0 << "Label width \"12abc\" is not a number.";
        QTest::newRow("infinite") << "C" << "inf" << 0.0 << "Label width \"inf\" is not a number.";
        QTest::newRow("overflow") << "C" << "1e400" << 0.0 << "Label width \"1e400\" is not a number.";
        QTest::newRow("negative") << "C" << "-5" << 0.0 << "Label width must be greater than 0.";
        QTest::newRow("zero") << "C" << "0" << 0.0 << "Label width must be greater than 0.";
        QTest::newRow("german comma") << "de_DE" << "152,4" << 152.4 << "";
        QTest::newRow("german reads a plain point") << "de_DE" << "152.4" << 152.4 << "";
    }
    // A successful read carries an empty error message, so the value is compared only when the
    // read succeeded.
    void readSizeBox()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, error);
        QLocale::setDefault(QLocale(locale));
        const Result<double> read = tavrin::readSizeBox(text, QStringLiteral("width"));
        QCOMPARE(read.errorMessage(), error);
        if (read)
            QCOMPARE(*read, value);
    }

    // Each message names the box that failed, width or height, and a good pair comes back as one
    // QSizeF.
    void readLabelSizeNamesTheBox()
    {
        QCOMPARE(readLabelSize(QStringLiteral("x"), QStringLiteral("5")).errorMessage(),
                 QStringLiteral("Label width \"x\" is not a number."));
        QCOMPARE(readLabelSize(QStringLiteral("5"), QStringLiteral("0")).errorMessage(),
                 QStringLiteral("Label height must be greater than 0."));
        QCOMPARE(*readLabelSize(QStringLiteral("5"), QStringLiteral("7.5")), QSizeF(5, 7.5));
    }

    // Inches get two decimals and millimetres one. No group separator appears even in en_US, and
    // only the decimal mark follows the locale.
    void unitTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        const int mm = int(ScaleMode::Millimetres), in = int(ScaleMode::Inches);
        QTest::newRow("152.4 mm in inches") << "C" << 152.4 / 25.4 << in << "6.00";
        QTest::newRow("101.6 mm in inches") << "C" << 101.6 / 25.4 << in << "4.00";
        QTest::newRow("6 in in mm") << "C" << 6.0 * 25.4 << mm << "152.4";
        QTest::newRow("4 in in mm") << "C" << 4.0 * 25.4 << mm << "101.6";
        QTest::newRow("no group separator") << "en_US" << 1234.56 << mm << "1234.6";
        QTest::newRow("german") << "de_DE" << 6.0 << in << "6,00";
    }
    void unitTexts()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(formatSize(value, ScaleMode(unit)), text);
    }

    // A scroll step of 10 per millimetre and 100 per inch means scroll values count tenths of a
    // millimetre and hundredths of an inch. unitAfterSwitch maps "mm" to inches, "inch" to
    // millimetres, and an empty caption to millimetres.
    void captionsAndSwitch()
    {
        QCOMPARE(unitAfterSwitch(QStringLiteral("mm")), ScaleMode::Inches);
        QCOMPARE(unitAfterSwitch(QStringLiteral("inch")), ScaleMode::Millimetres);
        QCOMPARE(unitAfterSwitch(QString()), ScaleMode::Millimetres);
        QCOMPARE(labelFrameCaption(ScaleMode::Millimetres), QStringLiteral("LABEL [Metric]"));
        QCOMPARE(labelFrameCaption(ScaleMode::Inches), QStringLiteral("LABEL [Imperial]"));
        QCOMPARE(scrollStep(ScaleMode::Millimetres), 10.0);
        QCOMPARE(scrollStep(ScaleMode::Inches), 100.0);
        QCOMPARE(sizeBoxText(101.6), QStringLiteral("101.6"));
        QCOMPARE(sizeBoxText(0.01), QStringLiteral("0.01"));
    }

    // The surface scrolls, so any label that can be stored and printed is
    // drawn; only a larger one is "too long".
    void anyLabelUpToTheLargestIsDrawn_data()
    {
        // Without a room, forLabel draws any label up to 5000 mm, or 196.85 inches (5000 / 25.4),
        // along either side; 5000.5 mm already fails.
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("fits");
        const int mm = int(ScaleMode::Millimetres), in = int(ScaleMode::Inches);
        QTest::newRow("A4 upright") << mm << 210.0 << 297.0 << true;
        QTest::newRow("300 x 200 mm") << mm << 300.0 << 200.0 << true;
        QTest::newRow("5000 mm wide") << mm << 5000.0 << 100.0 << true;
        QTest::newRow("5000 mm high") << mm << 100.0 << 5000.0 << true;
        QTest::newRow("5000.5 mm wide") << mm << 5000.5 << 100.0 << false;
        QTest::newRow("5001 mm high") << mm << 100.0 << 5001.0 << false;
        QTest::newRow("tiny") << mm << 0.01 << 0.01 << true;
        QTest::newRow("196.85 inches") << in << 196.85 << 4.0 << true;
        QTest::newRow("196.86 inches") << in << 4.0 << 196.86 << false;
        QTest::newRow("an inch edge on a tick") << in << 12.0 << 8.125 << true;
        QTest::newRow("infinite") << mm << std::numeric_limits<double>::infinity() << 10.0 << false;
    }
    // The rows are tried again at 9.6 and 192 dpi: fitting and edge positions are in label units,
    // so the zoom has to leave them unchanged.
    void anyLabelUpToTheLargestIsDrawn()
    {
        QFETCH(int, unit);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, fits);
        const SurfaceGeometry real = SurfaceGeometry::forLabel(width, height, ScaleMode(unit), 96);
        QCOMPARE(real.fits(), fits);
        // At any zoom the same label: the same edges, in the label's unit.
        for (const double dpi : {9.6, 192.0}) {
            const SurfaceGeometry zoomed = SurfaceGeometry::forLabel(width, height, ScaleMode(unit), dpi);
            QCOMPARE(zoomed.fits(), fits);
            if (fits) {
                QCOMPARE(zoomed.rightEdge()->position, real.rightEdge()->position);
                QCOMPARE(zoomed.bottomEdge()->position, real.bottomEdge()->position);
            }
        }
    }

    void theSameRulersAtEveryZoom()
    {
        const SurfaceGeometry real = SurfaceGeometry::forLabel(152.4, 101.6, ScaleMode::Millimetres, 96);
        const SurfaceGeometry twice = SurfaceGeometry::forLabel(152.4, 101.6, ScaleMode::Millimetres, 192);
        QCOMPARE(twice.rightEdge()->position, 157.0);
        QCOMPARE(twice.bottomEdge()->position, 107.0);
        QCOMPARE(twice.topRuler().size(), real.topRuler().size());
        QCOMPARE(twice.toPixels(10), 2 * real.toPixels(10));
        // At 192 dpi, 189 px is 0.984 inch, or 25.0 mm, less the 5 mm margin gives 20.0; 378 px is
        // 50.0 mm, less the margin gives 45.0.
        QCOMPARE(twice.readout(twice.toUnits(QPointF(189, 378))), QStringLiteral("20.0 mm  :  45.0 mm"));
    }

    // A zoom between two steps moves to its neighbours, as 0.8 moves to 1.0 and 0.75. A zoom a
    // hair above a step counts as that step, so 2.0000001 goes down to 1.5 and not to 2. At either
    // end the zoom is held at the limit.
    void zoomSteps_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("larger");
        QTest::addColumn<double>("smaller");
        QTest::newRow("real size") << 1.0 << 1.25 << 0.75;
        QTest::newRow("between steps") << 0.8 << 1.0 << 0.75;
        QTest::newRow("a hair above a step") << 2.0000001 << 3.0 << 1.5;
        QTest::newRow("smallest") << SurfaceZoom::kSmallest << 0.125 << SurfaceZoom::kSmallest;
        QTest::newRow("largest") << SurfaceZoom::kLargest << SurfaceZoom::kLargest << 6.0;
    }
    void zoomSteps()
    {
        QFETCH(double, zoom);
        QFETCH(double, larger);
        QFETCH(double, smaller);
        QCOMPARE(SurfaceZoom::larger(zoom), larger);
        QCOMPARE(SurfaceZoom::smaller(zoom), smaller);
    }

    // The first size is fitted into the second, and the smaller ratio wins: 1200 x 800 into 1200 x
    // 200 gives min(1, 0.25) = 0.25. The result is held between kSmallest and kLargest, and an
    // empty first size gives 1.0.
    void zoomToFit()
    {
        QCOMPARE(SurfaceZoom::toFit(QSizeF(1200, 800), QSizeF(600, 800)), 0.5);
        QCOMPARE(SurfaceZoom::toFit(QSizeF(1200, 800), QSizeF(1200, 200)), 0.25);
        QCOMPARE(SurfaceZoom::toFit(QSizeF(100, 100), QSizeF(2000, 2000)), SurfaceZoom::kLargest);
        QCOMPARE(SurfaceZoom::toFit(QSizeF(20000, 20000), QSizeF(100, 100)), SurfaceZoom::kSmallest);
        QCOMPARE(SurfaceZoom::toFit(QSizeF(), QSizeF(100, 100)), 1.0);
        QCOMPARE(SurfaceZoom::percentText(0.67), QStringLiteral("67 %"));
    }
};

// Nothing here shows a widget, so the tests run under a core application with no GUI.
QTEST_GUILESS_MAIN(SurfaceGeometryTest)
#include "tst_surfacegeometry.moc"
