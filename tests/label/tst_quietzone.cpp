// Where a barcode object's quiet zone lies on the label, and whether it runs
// past the label's edge or under another object. No window.

#include "barcode/SymbolEncoder.h"
#include "label/BarCode39.h"
#include "label/QuietZoneCheck.h"

#include <QtTest>

using namespace tavrin;

namespace {

// A 100 x 50 mm label on the surface, 5 mm from its corner.
const QRectF kLabel(5, 5, 100, 50);

// Code 39 "ABC" at 0.5 mm: 5 characters of 16 modules less the last gap,
// 39.5 mm of bars, 5 mm of quiet zone each side.
constexpr double kBarsMm = 39.5;
constexpr double kQuietMm = 5;

EncodedSymbol encoded(const QString &choiceText, const QString &value)
{
    const Result<SymbolChoice> choice = SymbolChoice::fromText(choiceText);
    Q_ASSERT(choice.ok());
    const Result<EncodedSymbol> symbol = encodeSymbol(*choice, value);
    Q_ASSERT(symbol.ok());
    return *symbol;
}

ElementRef addBarcode(ElementPools &pools, int index, const EncodedSymbol &symbol, QRectF box, int rotation = 0)
{
    const ElementRef ref{PoolKind::BarCode, index};
    LabelElement &e = pools.element(ref);
    e.visible = true;
    e.record.oLeft = box.left();
    e.record.oTop = box.top();
    e.record.oWidth = box.width();
    e.record.oHeight = box.height();
    e.record.oRotation = rotation;
    e.record.oHumanRead = 0;
    e.symbol = symbol;
    pools.bringToFront(ref);
    return ref;
}

void addText(ElementPools &pools, int index, const QRectF &box)
{
    const ElementRef ref{PoolKind::Text, index};
    LabelElement &e = pools.element(ref);
    e.visible = true;
    e.record.oLeft = box.left();
    e.record.oTop = box.top();
    e.record.oWidth = box.width();
    e.record.oHeight = box.height();
    pools.bringToFront(ref);
}

void compareRects(const QRectF &actual, const QRectF &expected)
{
    const auto near = [](double a, double b) { return qAbs(a - b) < 0.002; };
    QVERIFY2(near(actual.left(), expected.left()) && near(actual.top(), expected.top())
                 && near(actual.right(), expected.right()) && near(actual.bottom(), expected.bottom()),
             qPrintable(QStringLiteral("(%1, %2, %3 x %4)")
                            .arg(actual.left())
                            .arg(actual.top())
                            .arg(actual.width())
                            .arg(actual.height())));
}

} // namespace

class QuietZoneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A Code 39 box at a left position, with text boxes beside it: what the
    // check finds. The zone is 5 mm on each side of 39.5 mm of bars.
    void code39Placements_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<QList<QRectF>>("texts");
        QTest::addColumn<bool>("pastEdge");
        QTest::addColumn<QStringList>("under");
        const double rightmost = kLabel.right() - kQuietMm - kBarsMm;
        const QRectF beside(50 + kBarsMm + 3, 20, 10, 5); // 3 mm right of the bars
        const QRectF abutting(50 + kBarsMm + kQuietMm, 20, 10, 5);
        const QRectF below(50, 32, 10, 5); // under the box, not beside the bars
        QTest::newRow("clear, zone touching the left edge") << 10.0 << QList<QRectF>{} << false << QStringList{};
        QTest::newRow("1 mm too near the left edge") << 9.0 << QList<QRectF>{} << true << QStringList{};
        QTest::newRow("at the label's corner, as the tool places it") << 5.0 << QList<QRectF>{} << true << QStringList{};
        QTest::newRow("clear, zone touching the right edge") << rightmost << QList<QRectF>{} << false << QStringList{};
        QTest::newRow("past the right edge") << rightmost + 0.5 << QList<QRectF>{} << true << QStringList{};
        QTest::newRow("a text in the right zone") << 50.0 << QList<QRectF>{beside} << false << QStringList{"Text1.0"};
        QTest::newRow("a text just beyond the zone") << 50.0 << QList<QRectF>{abutting, below} << false << QStringList{};
        QTest::newRow("both faults") << 5.0 << QList<QRectF>{QRectF(5 + kBarsMm, 21, 2, 2)} << true
                                     << QStringList{"Text1.0"};
    }
    void code39Placements()
    {
        QFETCH(double, left);
        QFETCH(QList<QRectF>, texts);
        QFETCH(bool, pastEdge);
        QFETCH(QStringList, under);
        ElementPools pools;
        const ElementRef bar = addBarcode(pools, 0, encoded("code39;x=0.5", "ABC"), QRectF(left, 20, kBarsMm, 10));
        for (int i = 0; i < texts.size(); ++i)
            addText(pools, i, texts[i]);
        const std::optional<QuietZoneCheck> check = checkQuietZone(pools, bar, kLabel, ScaleMode::Millimetres);
        QVERIFY(check);
        compareRects(check->area, QRectF(left - kQuietMm, 20, kBarsMm + 2 * kQuietMm, 10));
        QCOMPARE(check->pastEdge, pastEdge);
        QCOMPARE(check->underObjects, under);
        QCOMPARE(check->clear(), !pastEdge && under.isEmpty());
        QCOMPARE(check->reason().contains(QStringLiteral("edge")), pastEdge);
        for (const QString &name : under)
            QVERIFY(check->reason().contains(name));
    }

    // A turned barcode has its quiet zones above and below it.
    void turnedCode39()
    {
        for (int rotation : {1, 3}) {
            ElementPools pools;
            // Turned, the box is 10 wide and 39.5 high.
            const ElementRef bar = addBarcode(pools, 0, encoded("code39;x=0.5", "ABC"), QRectF(40, 9, 10, kBarsMm), rotation);
            const std::optional<QuietZoneCheck> check = checkQuietZone(pools, bar, kLabel, ScaleMode::Millimetres);
            QVERIFY(check);
            compareRects(check->area, QRectF(40, 9 - kQuietMm, 10, kBarsMm + 2 * kQuietMm));
            QVERIFY(check->pastEdge); // the top zone begins at 4 mm
        }
    }

    // Two-dimensional symbols need their quiet zone on all four sides, in inches too.
    void qrCodeAllAround()
    {
        const EncodedSymbol qr = encoded("qr;x=0.508", "TAVRIN");
        const int side = qr.columns;
        QCOMPARE(side, qr.heightInModules());
        const QuietZone q = qr.quietZone;
        QVERIFY(q.left > 0 && q.top > 0 && q.right > 0 && q.bottom > 0);
        const double module = 0.02; // 0.508 mm in inches
        const QRectF label(0.1, 0.1, 4, 2);
        for (const auto &[corner, pastEdge] : {std::pair{0.1, true}, std::pair{0.1 + q.left * module, false}}) {
            ElementPools pools;
            const QRectF box(corner, 0.1 + q.top * module, side * module, side * module);
            const ElementRef bar = addBarcode(pools, 0, qr, box);
            const std::optional<QuietZoneCheck> check = checkQuietZone(pools, bar, label, ScaleMode::Inches);
            QVERIFY(check);
            compareRects(check->area, box.adjusted(-q.left * module, -q.top * module, q.right * module, q.bottom * module));
            QCOMPARE(check->pastEdge, pastEdge);
        }
    }

    // A Code 39 of a label stored before types could be chosen: its box holds
    // the bars with one narrow module before them; the zone is ten modules.
    void codeThirtyNineAsStoredBefore()
    {
        ElementPools pools;
        const ElementRef ref{PoolKind::BarCode, 0};
        LabelElement &e = pools.element(ref);
        e.visible = true;
        e.record.oLeft = 30;
        e.record.oTop = 20;
        e.record.oHeight = 71 * 25.4 / 96; // 71 pixels: n = 2
        const PixelScale scale{ScaleMode::Millimetres, 96};
        QVERIFY(DrawBarcode39(QStringLiteral("VALUE"), e, Code39TextLine{}, false, scale, BarcodeBitmap::None).ok());
        const double module = 2 * 25.4 / 96;
        QCOMPARE(qRound(e.record.oWidth / module), 93); // 13 x 7 + 2 modules
        const std::optional<QRectF> area = quietZoneArea(e, ScaleMode::Millimetres);
        QVERIFY(area);
        QVERIFY(qAbs(area->left() - (30 + module - 10 * module)) < 1e-9);
        QVERIFY(qAbs(area->right() - (30 + 91 * module + 10 * module)) < 1e-9);
        QVERIFY(area->height() < e.record.oHeight); // the text band lies below the bars
    }

    // Without bars there is no zone to check.
    void noBarsNoZone()
    {
        ElementPools pools;
        const ElementRef bar = addBarcode(pools, 0, encoded("code39;x=0.5", "ABC"), QRectF(5, 5, kBarsMm, 10));
        pools.element(bar).symbol.reset();
        QVERIFY(!checkQuietZone(pools, bar, kLabel, ScaleMode::Millimetres));
        pools.element(bar).visible = false;
        pools.element(bar).symbol = encoded("code39;x=0.5", "ABC");
        QVERIFY(!checkQuietZone(pools, bar, kLabel, ScaleMode::Millimetres));
    }
};

QTEST_MAIN(QuietZoneTest)
#include "tst_quietzone.moc"
