// A text object's laid-out lines: positions in the stored text against the
// text shown, the caret where the letters are painted, hit tests, lines.

#include "label/BarCode39.h"
#include "label/ElementPainter.h"
#include "label/TextBoxLayout.h"

#include <QPainter>
#include <QtTest>

using namespace tavrin;

namespace {

constexpr double kDpi = 96;

LabelElement textElement(const QString &text, int index, int alignment = 0)
{
    LabelElement e;
    e.visible = true;
    e.text = text;
    e.record.oName = Pools::TextName;
    e.record.oIndex = index;
    e.record.oTextFont = QStringLiteral("DejaVu Sans");
    e.record.oTextSize = 12;
    e.record.oTextAlign = alignment;
    e.record.oForeC = 0;         // black
    e.record.oBackC = 0xFFFFFF;  // white
    return e;
}

// The columns that hold dark pixels.
std::pair<int, int> inkColumns(const QImage &image)
{
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

class TextBoxLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedAndShownPositions_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("storedPos");
        QTest::addColumn<int>("shownPos");
        QTest::newRow("no break") << "abc" << 2 << 2;
        QTest::newRow("before a break") << "a\r\nb" << 1 << 1;
        QTest::newRow("after a break") << "a\r\nb" << 3 << 2;
        QTest::newRow("end after a break") << "a\r\nb" << 4 << 3;
        QTest::newRow("two breaks") << "a\r\n\r\nb" << 5 << 3;
        QTest::newRow("a lone LF is one step") << "a\nb" << 2 << 2;
    }
    void storedAndShownPositions()
    {
        QFETCH(QString, stored);
        QFETCH(int, storedPos);
        QFETCH(int, shownPos);
        QCOMPARE(TextBoxLayout::shownPosition(stored, storedPos), shownPos);
        QCOMPARE(TextBoxLayout::storedPosition(stored, shownPos), storedPos);
    }

    void lineBreaksAsShown()
    {
        QCOMPARE(TextBoxLayout::shownText(QStringLiteral("a\r\nb"), true), QStringLiteral("a") + QChar::LineSeparator + "b");
        QCOMPARE(TextBoxLayout::shownText(QStringLiteral("a\r\nb"), false), QStringLiteral("a b"));
    }

    // The caret stands where the painted letters end, whatever the alignment,
    // and a click on a caret's place finds that position again.
    void caretFollowsThePaintedLetters_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << 0;
        QTest::newRow("right") << 1;
        QTest::newRow("centre") << 2;
    }
    void caretFollowsThePaintedLetters()
    {
        QFETCH(int, alignment);
        LabelElement e = textElement(QStringLiteral("Hello, world"), 0, alignment);
        e.record.oLeft = 2;
        e.record.oTop = 1;
        e.record.oWidth = 60;
        e.record.oHeight = 8;
        QImage image = screenImage(QSize(300, 40), kDpi);
        image.fill(Qt::white);
        QPainter p(&image);
        ElementPainter(p, ScaleMode::Millimetres, kDpi).paint(e);
        p.end();
        const QRectF painted = ElementPainter::deviceRect(e.record, ScaleMode::Millimetres, kDpi);
        const TextBoxLayout layout(e, painted, &image, kDpi);
        const auto [inkLeft, inkRight] = inkColumns(image);
        QVERIFY(inkRight > inkLeft);
        const int end = int(e.text.size());
        QVERIFY2(qAbs(layout.caretRect(0).left() - inkLeft) <= 2, qPrintable(QString::number(layout.caretRect(0).left())));
        // The last letter's ink ends a little before its advance.
        QVERIFY2(qAbs(layout.caretRect(end).left() - inkRight) <= 3, qPrintable(QStringLiteral("%1 %2 %3").arg(layout.caretRect(end).left()).arg(inkLeft).arg(inkRight)));
        for (int i = 0; i <= end; ++i) {
            const QRectF caret = layout.caretRect(i);
            if (i > 0)
                QVERIFY(caret.left() > layout.caretRect(i - 1).left());
            QCOMPARE(layout.positionAt(caret.center()), i);
        }
    }

    void linesOfAMultiLineText()
    {
        // "one", a stored line break, "two three four" wrapped in a narrow box.
        LabelElement e = textElement(QStringLiteral("one\r\ntwo three four"), 100);
        QImage device = screenImage(QSize(1, 1), kDpi);
        const QRectF box(0, 0, 70, 200);
        const TextBoxLayout layout(e, box, &device, kDpi);
        QCOMPARE(layout.lineEnd(0), 3);        // before the break
        QCOMPARE(layout.lineStart(7), 5);      // after it
        QCOMPARE(layout.positionBelow(0), 5);  // the start of the next line
        QVERIFY(!layout.positionAbove(1));
        QVERIFY(layout.caretRect(5).top() > layout.caretRect(0).top());
        // "two three four" does not fit 70 pixels: the last word is on a line of its own.
        const int last = int(e.text.size());
        QCOMPARE(layout.lineStart(last), int(e.text.indexOf(QLatin1String("four"))));
        QVERIFY(!layout.positionBelow(last));
        QCOMPARE(layout.positionAbove(last).has_value(), true);
        QVERIFY(*layout.positionAbove(last) < layout.lineStart(last));
        // The word moves skip to the starts of words.
        QCOMPARE(layout.nextWord(5), 9);
        QCOMPARE(layout.previousWord(9), 5);
    }

    void anEmptyTextHasACaretAtItsStart()
    {
        const LabelElement e = textElement(QString(), 0);
        QImage device = screenImage(QSize(1, 1), kDpi);
        const TextBoxLayout layout(e, QRectF(20, 10, 100, 30), &device, kDpi);
        const QRectF caret = layout.caretRect(0);
        QVERIFY(qAbs(caret.left() - 21) <= 1); // the one-pixel inset
        QVERIFY(caret.height() > 5);
        QCOMPARE(layout.positionAt(QPointF(80, 20)), 0);
    }

    // A zoomed surface paints at twice its screen's dpi: the letters are twice
    // as wide, not the screen's size in a larger box.
    void textGrowsWithThePaintingsResolution()
    {
        const LabelElement e = textElement(QStringLiteral("WWWW"), 0);
        const auto inkWidth = [&e](double dpi) {
            QImage device = screenImage(QSize(600, 120), kDpi);
            device.fill(Qt::white);
            QPainter painter(&device);
            ElementPainter(painter, ScaleMode::Millimetres, dpi, QPointF()).paint([&] {
                LabelElement sized = e;
                sized.record.oWidth = 100;
                sized.record.oHeight = 12;
                return sized;
            }());
            painter.end();
            const auto [left, right] = inkColumns(device);
            return right - left;
        };
        const int normal = inkWidth(kDpi);
        const int zoomed = inkWidth(2 * kDpi);
        QVERIFY(normal > 20);
        QVERIFY2(qAbs(zoomed - 2 * normal) <= 4, qPrintable(QStringLiteral("%1 / %2").arg(normal).arg(zoomed)));
    }
};

QTEST_MAIN(TextBoxLayoutTest)
#include "tst_textboxlayout.moc"
