// Stored rows count Top and Left from the design surface's corner, the
// element pools from the label's corner: rows read into the pools and written
// back from them come out bit for bit as they were, in both units, also from
// a label database written before; a moved object is stored with the margin.

#include "LabelFixtures.h"
#include "TestSupport.h"
#include "label/LabelDatabase.h"
#include "label/LabelLoader.h"
#include "label/LabelSaving.h"
#include "label/StoredPosition.h"

#include <QtTest>
#include <cstring>

using namespace tavrin;

Q_DECLARE_METATYPE(tavrin::ScaleMode)

namespace {

ElementPools loaded(const QList<LabelObjectRecord> &rows, ScaleMode unit)
{
    ElementPools pools;
    LabelLoader loader(pools, PixelScale{unit, 96}, QString());
    loader.load(rows, LabelLoader::Values::Stored);
    return pools;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

class StoredPositionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Positions on the label and in the ruler margin, typed decimals and
    // pixel-derived ones; several lose their last bit when the margin is
    // taken off and added again.
    void rowsComeBackBitForBit_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<QPointF>("fromCorner");
        QTest::newRow("mm on the label") << ScaleMode::Millimetres << 15.0 << 13.1 << QPointF(10, 8.1);
        QTest::newRow("mm at the corner") << ScaleMode::Millimetres << 5.0 << 5.0 << QPointF(0, 0);
        QTest::newRow("mm in the margin") << ScaleMode::Millimetres << 0.01 << 4.99 << QPointF(-4.99, -0.01);
        QTest::newRow("mm from pixels") << ScaleMode::Millimetres << 1234 / 56.7 << 77 * 25.4 / 96 << QPointF(1234 / 56.7 - 5, 77 * 25.4 / 96 - 5);
        QTest::newRow("inch on the label") << ScaleMode::Inches << 0.36 << 0.4 << QPointF(0.26, 0.3);
        QTest::newRow("inch from twips") << ScaleMode::Inches << 507 / 1440.0 << 509 / 1440.0 << QPointF(507 / 1440.0 - 0.1, 509 / 1440.0 - 0.1);
        QTest::newRow("inch in the margin") << ScaleMode::Inches << 0.001 << 0.0 << QPointF(-0.099, -0.1);
    }
    void rowsComeBackBitForBit()
    {
        QFETCH(ScaleMode, unit);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(QPointF, fromCorner);
        const QList<LabelObjectRecord> rows{test::objectRow(Pools::TextName, 0, 0, QStringLiteral("t"), left, top, 20, 5),
                                            test::objectRow(Pools::BarCodeName, 0, 1, QString(), left, top, 20, 5)};
        const ElementPools pools = loaded(rows, unit);
        const LabelObjectRecord &inPools = pools.element({PoolKind::Text, 0}).record;
        QVERIFY(qAbs(inPools.oLeft - fromCorner.x()) < 1e-9);
        QVERIFY(qAbs(inPools.oTop - fromCorner.y()) < 1e-9);
        const QList<LabelObjectRecord> back = objectRows(pools, unit);
        QCOMPARE(back.size(), 2);
        for (const LabelObjectRecord &r : back) {
            QVERIFY2(sameBits(r.oLeft, left), qPrintable(QString::number(r.oLeft, 'g', 17)));
            QVERIFY2(sameBits(r.oTop, top), qPrintable(QString::number(r.oTop, 'g', 17)));
        }
    }

    // A moved object is stored with the margin added; one moved back to where
    // it was read is stored as it was.
    void movedObjectsTakeTheMargin_data()
    {
        QTest::addColumn<ScaleMode>("unit");
        QTest::newRow("mm") << ScaleMode::Millimetres;
        QTest::newRow("inch") << ScaleMode::Inches;
    }
    void movedObjectsTakeTheMargin()
    {
        QFETCH(ScaleMode, unit);
        ElementPools pools = loaded({test::objectRow(Pools::TextName, 0, 0, QStringLiteral("t"), 0.36, 0.4, 2, 1)}, unit);
        LabelObjectRecord &r = pools.element({PoolKind::Text, 0}).record;
        const double readLeft = r.oLeft;
        r.oLeft = 2.5;
        QCOMPARE(objectRows(pools, unit).first().oLeft, 2.5 + rulerMargin(unit));
        QCOMPARE(objectRows(pools, unit).first().oTop, 0.4);
        r.oLeft = readLeft;
        QVERIFY(sameBits(objectRows(pools, unit).first().oLeft, 0.36));
    }

    // A label database written before: every stored column of its rows
    // comes back unchanged from the pools.
    void olderDatabaseIsWrittenBackUnchanged()
    {
        test::ProgramFolderFixture folder;
        const QString file = folder.file(QStringLiteral("Labels/data.mdb"));
        QVERIFY(test::createOlderLabelDatabase(file, QStringLiteral("Box"), QStringLiteral("Lot 7")));
        LabelDatabase db(file);
        const Result<std::optional<LabelRecord>> label = db.findLabel(QStringLiteral("Box"));
        QVERIFY(label.ok() && label->has_value());
        const Result<QList<LabelObjectRecord>> rows = db.objects((*label)->LID);
        QVERIFY(rows.ok() && !rows->isEmpty());
        const ScaleMode unit = (*label)->unit();
        const QList<LabelObjectRecord> back = objectRows(loaded(*rows, unit), unit);
        QCOMPARE(back.size(), rows->size());
        for (const LabelObjectRecord &row : *rows) {
            const auto written = std::find_if(back.begin(), back.end(),
                                              [&row](const LabelObjectRecord &r) { return r.oName == row.oName; });
            QVERIFY(written != back.end());
            QVERIFY(sameBits(written->oLeft, row.oLeft));
            QVERIFY(sameBits(written->oTop, row.oTop));
            QCOMPARE(written->oWidth, row.oWidth);
            QCOMPARE(written->oValue, row.oValue);
        }
    }
};

QTEST_MAIN(StoredPositionTest)
#include "tst_storedposition.moc"
