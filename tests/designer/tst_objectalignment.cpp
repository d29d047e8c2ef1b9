// Lining up a set of objects, without windows.

#include "designer/ObjectAlignment.h"

#include <QtTest>

using namespace tavrin;

Q_DECLARE_METATYPE(tavrin::Alignment)

class TestObjectAlignment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alignsTheSet_data();
    void alignsTheSet();
    void singleObjectAndEmptySet();
    void cornersStayOnTheLabel();
};

// Three boxes of different sizes: A (10,5 20x10), B (40,20 10x30), C (25,40 30x6).
// Bounds: left 10, right 55, top 5, bottom 50. Mean centres: x (20+45+40)/3 = 35,
// y (10+35+43)/3 = 29.333...
void TestObjectAlignment::alignsTheSet_data()
{
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<QList<QPointF>>("expected");
    const double meanY = (10.0 + 35.0 + 43.0) / 3;
    QTest::newRow("left") << Alignment::Left << QList<QPointF>{{10, 5}, {10, 20}, {10, 40}};
    QTest::newRow("centre") << Alignment::Centre << QList<QPointF>{{25, 5}, {30, 20}, {20, 40}};
    QTest::newRow("right") << Alignment::Right << QList<QPointF>{{35, 5}, {45, 20}, {25, 40}};
    QTest::newRow("top") << Alignment::Top << QList<QPointF>{{10, 5}, {40, 5}, {25, 5}};
    QTest::newRow("middle") << Alignment::Middle
                            << QList<QPointF>{{10, meanY - 5}, {40, meanY - 15}, {25, meanY - 3}};
    QTest::newRow("bottom") << Alignment::Bottom << QList<QPointF>{{10, 40}, {40, 20}, {25, 44}};
    // Label 100 x 80: the set's bounds (10..55, 5..50) centred at (50, 40)
    // move by (17.5, 12.5); the boxes keep their places within the set.
    QTest::newRow("label centre") << Alignment::LabelCentre
                                  << QList<QPointF>{{27.5, 17.5}, {57.5, 32.5}, {42.5, 52.5}};
}

void TestObjectAlignment::alignsTheSet()
{
    QFETCH(Alignment, alignment);
    QFETCH(QList<QPointF>, expected);
    const QList<QRectF> boxes{{10, 5, 20, 10}, {40, 20, 10, 30}, {25, 40, 30, 6}};
    const QList<QPointF> corners = alignedCorners(boxes, alignment, QSizeF(100, 80));
    QCOMPARE(corners.size(), expected.size());
    for (qsizetype i = 0; i < corners.size(); ++i) {
        QVERIFY2(qAbs(corners[i].x() - expected[i].x()) < 1e-9 && qAbs(corners[i].y() - expected[i].y()) < 1e-9,
                 qPrintable(QStringLiteral("box %1 at %2,%3").arg(i).arg(corners[i].x()).arg(corners[i].y())));
    }
}

void TestObjectAlignment::singleObjectAndEmptySet()
{
    QVERIFY(alignedCorners({}, Alignment::Left).isEmpty());
    const QList<QRectF> one{{12, 7, 20, 10}};
    // One object is its own set: every edge alignment leaves it in place.
    for (Alignment a : {Alignment::Left, Alignment::Centre, Alignment::Right, Alignment::Top, Alignment::Middle,
                        Alignment::Bottom})
        QCOMPARE(alignedCorners(one, a), QList<QPointF>{QPointF(12, 7)});
    // ... and centring puts it in the label's middle.
    QCOMPARE(alignedCorners(one, Alignment::LabelCentre, QSizeF(60, 30)), QList<QPointF>{QPointF(20, 10)});
}

void TestObjectAlignment::cornersStayOnTheLabel()
{
    // A set wider than the label would be centred to a negative left edge.
    const QList<QRectF> wide{{0, 0, 80, 10}, {70, 0, 10, 10}};
    const QList<QPointF> corners = alignedCorners(wide, Alignment::LabelCentre, QSizeF(40, 20));
    QCOMPARE(corners, (QList<QPointF>{{0, 5}, {50, 5}}));
}

QTEST_GUILESS_MAIN(TestObjectAlignment)
#include "tst_objectalignment.moc"
