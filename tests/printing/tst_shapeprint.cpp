// Boxes, ellipses and lines printed: their edges and line widths measured on
// a PDF rasterised at 300 dpi and on images painted at 203, 300 and 600 dpi
// (within 0.1 mm); turned texts in each quarter turn, their ink inside the
// turned box, reading the right way, and still text in the PDF.

#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "label/ElementPools.h"
#include "label/ShapeStyle.h"
#include "printing/PrintJob.h"
#include "printing/PrinterList.h"

#include <QPainter>
#include <QtTest>

using namespace tavrin;

namespace {

using Form = ShapeStyle::Form;
using Direction = ShapeStyle::Direction;

// Labels are 60 x 40 mm; objects stand in surface coordinates, the label's
// corner 5 mm from the surface's, so the page position is 5 mm less.
constexpr double kMargin = 5;
constexpr double kToleranceMm = 0.1;

// A shape object; its box in page millimetres.
LabelObjectRecord shapeRow(const ShapeStyle &style, const QRectF &pageBox, quint32 line = 0, quint32 fill = 0xC0C0C0)
{
    LabelObjectRecord o = test::objectRow(Pools::ShapeName, 0, 0, QString(), pageBox.left() + kMargin,
                                          pageBox.top() + kMargin, pageBox.width(), pageBox.height());
    o.oShape = style.toText();
    o.oForeC = line;
    o.oBackC = fill;
    return o;
}

LabelRenderer labelWith(const QList<LabelObjectRecord> &objects)
{
    LabelDocument document;
    document.label = test::labelRecord(QStringLiteral("Shapes"), ScaleMode::Millimetres, 60, 40);
    document.objects = objects;
    return LabelRenderer(document, QString());
}

// The page printed by the built-in PDF printer, rasterised at 300 dpi.
QImage printedPage(const LabelRenderer &label, QString *pdfFile = nullptr)
{
    const PrintSettings settings = PrintSettings::forLabel(label.document().label, kBuiltinPdfPrinter);
    const Result<QString> pdf = PrintJob::printPages(label, settings, LabelRenderer::Values::Stored);
    if (!pdf.ok()) {
        qWarning() << pdf.errorMessage();
        return {};
    }
    if (pdfFile)
        *pdfFile = *pdf;
    return test::rasterisePdf(*pdf, 300).value(0);
}

// The label painted by the renderer onto an image at `dpi`, white paper.
QImage paintedPage(const LabelRenderer &label, double dpi)
{
    QImage page(qRound(60 / 25.4 * dpi), qRound(40 / 25.4 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    if (!label.paint(painter, dpi, LabelRenderer::Values::Stored, nullptr, false).ok())
        return {};
    return page;
}

bool dark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The runs of dark pixels along the row (across) or column (down) through a
// point, in millimetres from the page's edge.
QList<std::pair<double, double>> darkRuns(const QImage &image, double dpi, QPointF throughMm, bool across)
{
    const double perMm = dpi / 25.4;
    const int fixed = int((across ? throughMm.y() : throughMm.x()) * perMm);
    const int length = across ? image.width() : image.height();
    QList<std::pair<double, double>> runs;
    int start = -1;
    for (int i = 0; i <= length; ++i) {
        const bool inked = i < length && (across ? dark(image, i, fixed) : dark(image, fixed, i));
        if (inked && start < 0)
            start = i;
        if (!inked && start >= 0) {
            runs.append({start / perMm, i / perMm});
            start = -1;
        }
    }
    return runs;
}

QString describe(const QList<std::pair<double, double>> &runs)
{
    QStringList parts;
    for (const auto &[from, to] : runs)
        parts << QStringLiteral("%1-%2").arg(from, 0, 'f', 2).arg(to, 0, 'f', 2);
    return parts.join(QStringLiteral(", "));
}

// Each run where it is expected, edge by edge.
void expectRuns(const QList<std::pair<double, double>> &runs, const QList<std::pair<double, double>> &expected)
{
    const QString what = QStringLiteral("dark %1, expected %2").arg(describe(runs), describe(expected));
    QVERIFY2(runs.size() == expected.size(), qPrintable(what));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QVERIFY2(qAbs(runs[i].first - expected[i].first) <= kToleranceMm, qPrintable(what));
        QVERIFY2(qAbs(runs[i].second - expected[i].second) <= kToleranceMm, qPrintable(what));
    }
}

// What a shape of that style in that box shows across and down through the
// box's centre.
void expectShape(const QImage &page, double dpi, const ShapeStyle &style, const QRectF &box)
{
    const double w = style.lineWidth;
    const QPointF c = box.center();
    const auto across = darkRuns(page, dpi, c, true);
    const auto down = darkRuns(page, dpi, c, false);
    if (style.form != Form::Line) { // both edges of a box or ellipse, inside its box
        expectRuns(across, {{box.left(), box.left() + w}, {box.right() - w, box.right()}});
        expectRuns(down, {{box.top(), box.top() + w}, {box.bottom() - w, box.bottom()}});
    } else if (style.direction == Direction::Horizontal) {
        expectRuns(down, {{c.y() - w / 2, c.y() + w / 2}});
        expectRuns(across, {{box.left(), box.right()}});
    } else if (style.direction == Direction::Vertical) {
        expectRuns(across, {{c.x() - w / 2, c.x() + w / 2}});
        expectRuns(down, {{box.top(), box.bottom()}});
    }
}

} // namespace

class ShapePrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shapesOnThePdf_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("box 0.3 mm") << int(Form::Box) << 0 << 0.3 << false << QRectF(4, 6, 30, 20);
        QTest::newRow("filled box 1 mm") << int(Form::Box) << 0 << 1.0 << true << QRectF(10.5, 3.3, 25.4, 12.7);
        QTest::newRow("ellipse 0.5 mm") << int(Form::Ellipse) << 0 << 0.5 << false << QRectF(5, 5, 40, 24);
        QTest::newRow("filled ellipse 0.2 mm") << int(Form::Ellipse) << 0 << 0.2 << true << QRectF(2, 2, 20, 20);
        QTest::newRow("line across 0.3 mm") << int(Form::Line) << int(Direction::Horizontal) << 0.3 << false << QRectF(5, 10, 40, 2);
        QTest::newRow("line down 0.8 mm") << int(Form::Line) << int(Direction::Vertical) << 0.8 << false << QRectF(20, 3, 3, 30);
    }
    // On the PDF at 300 dpi every edge lies where the box puts it and every
    // line is as wide as set; a fill fills inside the line.
    void shapesOnThePdf()
    {
        QFETCH(int, form);
        QFETCH(int, direction);
        QFETCH(double, lineWidth);
        QFETCH(bool, filled);
        QFETCH(QRectF, box);
        test::ProgramFolderFixture folder;
        const ShapeStyle style{Form(form), Direction(direction), lineWidth, filled};
        const QImage page = printedPage(labelWith({shapeRow(style, box)}));
        QVERIFY(!page.isNull());
        expectShape(page, 300, style, box);
        const QPoint centre((box.center() * 300 / 25.4).toPoint());
        const int grey = qGray(page.pixel(centre));
        if (form != int(Form::Line))
            QVERIFY2(filled ? qAbs(grey - 0xC0) <= 8 : grey == 255, qPrintable(QString::number(grey)));
    }

    // Painted at a printer's resolution, a line is the same whole number of
    // dots on every side of a box, wherever the box lies between dots, and a
    // line across or down is as wide.
    void lineWidthsAreWholeDotsOnEverySide_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("lineWidth");
        for (const double dpi : {203.0, 300.0, 600.0}) {
            for (const double width : {0.3, 0.5}) {
                QTest::addRow("%g mm at %g dpi", width, dpi) << dpi << width;
            }
        }
    }
    void lineWidthsAreWholeDotsOnEverySide()
    {
        QFETCH(double, dpi);
        QFETCH(double, lineWidth);
        const QRectF box(4.13, 6.07, 30.21, 20.33);
        const QRectF across(40.05, 10.11, 15, 2);
        const QRectF down(50.17, 20.09, 3, 15);
        const QImage page = paintedPage(labelWith({shapeRow({Form::Box, Direction::Horizontal, lineWidth, false}, box),
                                                   shapeRow({Form::Line, Direction::Horizontal, lineWidth, false}, across),
                                                   shapeRow({Form::Line, Direction::Vertical, lineWidth, false}, down)}),
                                        dpi);
        QVERIFY(!page.isNull());
        const int dots = qMax(1, qRound(lineWidth * dpi / 25.4));
        const auto widthsInDots = [&](QPointF through, bool isAcross) {
            QList<int> widths;
            for (const auto &[from, to] : darkRuns(page, dpi, through, isAcross))
                widths << qRound((to - from) * dpi / 25.4);
            return widths;
        };
        QCOMPARE(widthsInDots(box.center(), true), (QList<int>{dots, dots}));
        QCOMPARE(widthsInDots(box.center(), false), (QList<int>{dots, dots}));
        QCOMPARE(widthsInDots(across.center(), false), QList<int>{dots});
        QCOMPARE(widthsInDots(down.center(), true), QList<int>{dots});
    }

    // Diagonal lines run from corner to corner of their box, and only there.
    void diagonalsOnThePdf_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("down") << int(Direction::DiagonalDown);
        QTest::newRow("up") << int(Direction::DiagonalUp);
    }
    void diagonalsOnThePdf()
    {
        QFETCH(int, direction);
        test::ProgramFolderFixture folder;
        const QRectF box(10, 5, 30, 20);
        const QImage page = printedPage(labelWith({shapeRow({Form::Line, Direction(direction), 0.5, false}, box)}));
        QVERIFY(!page.isNull());
        const double perMm = 300 / 25.4;
        const auto inked = [&](QPointF mm) { return dark(page, int(mm.x() * perMm), int(mm.y() * perMm)); };
        const bool down = Direction(direction) == Direction::DiagonalDown;
        const QPointF nearTopLeft = box.topLeft() + QPointF(1.5, 1.0);
        const QPointF nearTopRight = box.topRight() + QPointF(-1.5, 1.0);
        const QPointF nearBottomLeft = box.bottomLeft() + QPointF(1.5, -1.0);
        QCOMPARE(inked(nearTopLeft), down);
        QCOMPARE(inked(nearTopRight), !down);
        QCOMPARE(inked(nearBottomLeft), !down);
        QVERIFY(inked(box.center()));
        QVERIFY(!inked(box.center() + QPointF(0, 4)));
    }

    // The renderer paints at each device's own resolution: a 0.3 mm line is
    // 0.3 mm on a 203, 300 and 600 dpi printer alike, and so are the box's edges.
    void lineWidthAtEachResolution_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("lineWidth");
        for (double dpi : {203.0, 300.0, 600.0})
            for (double width : {0.3, 0.6})
                QTest::addRow("%g dpi, %g mm", dpi, width) << dpi << width;
    }
    void lineWidthAtEachResolution()
    {
        QFETCH(double, dpi);
        QFETCH(double, lineWidth);
        const QRectF box(3, 4, 30, 20);
        const QRectF line(36, 28, 20, 3); // clear of the box's row and column
        const ShapeStyle boxStyle{Form::Box, Direction::Horizontal, lineWidth, false};
        const ShapeStyle lineStyle{Form::Line, Direction::Horizontal, lineWidth, false};
        const QImage page = paintedPage(labelWith({shapeRow(boxStyle, box), shapeRow(lineStyle, line)}), dpi);
        QVERIFY(!page.isNull());
        expectShape(page, dpi, boxStyle, box);
        expectShape(page, dpi, lineStyle, line);
    }

    // A text turned by each quarter turn prints inside its turned box, its
    // first letters where a turned line begins (left, top, right, bottom),
    // and stays text in the PDF.
    void turnedTextPrinted_data()
    {
        QTest::addColumn<int>("turns");
        for (int turns = 0; turns < 4; ++turns)
            QTest::addRow("%d quarter turns", turns) << turns;
    }
    void turnedTextPrinted()
    {
        QFETCH(int, turns);
        test::ProgramFolderFixture folder;
        const bool sideways = turns % 2 == 1;
        const QSizeF upright(30, 8);
        const QRectF box(QPointF(8, 6), sideways ? upright.transposed() : upright);
        LabelObjectRecord text = test::objectRow(Pools::TextName, 0, 0, QStringLiteral("Turned"), box.left() + kMargin,
                                                 box.top() + kMargin, box.width(), box.height());
        text.oRotation = turns;
        text.oTextSize = 14;
        QString pdf;
        const QImage page = printedPage(labelWith({text}), &pdf);
        QVERIFY(!page.isNull());

        const double perMm = 300 / 25.4;
        QRect ink;
        QPointF sum;
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (dark(page, x, y)) {
                    ink |= QRect(x, y, 1, 1);
                    sum += QPointF(x, y);
                    ++count;
                }
        QVERIFY(count > 0);
        const QRectF inkMm(ink.x() / perMm, ink.y() / perMm, ink.width() / perMm, ink.height() / perMm);
        QVERIFY2(box.adjusted(-kToleranceMm, -kToleranceMm, kToleranceMm, kToleranceMm).contains(inkMm),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(inkMm.x()).arg(inkMm.y()).arg(inkMm.width()).arg(inkMm.height())));
        // The line of letters runs along the box's long side.
        QCOMPARE(inkMm.height() > inkMm.width(), sideways);
        // A left-aligned line starts at the box's left edge when upright:
        // after a clockwise turn at the top, then at the right, then at the bottom.
        const QPointF centroid = sum / count / perMm;
        const QPointF c = box.center();
        switch (turns) {
        case 0: QVERIFY(centroid.x() < c.x() && centroid.y() < c.y()); break;
        case 1: QVERIFY(centroid.y() < c.y() && centroid.x() > c.x()); break;
        case 2: QVERIFY(centroid.x() > c.x() && centroid.y() > c.y()); break;
        case 3: QVERIFY(centroid.y() > c.y() && centroid.x() < c.x()); break;
        }
        QVERIFY2(test::pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QLatin1String("Turned")),
                 qPrintable(test::pdfText(pdf)));
    }
};

QTEST_MAIN(ShapePrintTest)
#include "tst_shapeprint.moc"
