/*
 * Replays scripted event strings on a fresh FieldPickRouter and checks the routes it hands out and
 * the two pending markers left at the end. Each data row holds a string of C, F and X events, the
 * expected routes and the final markers. For C, sequences() calls flagPickRequested(); for F it
 * calls route(); X makes no call, so a cancelled browser changes nothing.
 */
#include "extdata/FieldPickRouter.h"

#include <QStringList>
#include <QTest>

using namespace tavrin;
using Target = FieldPickRouter::Target;

class TestFieldPickRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sequences_data();
    void sequences();
};

// Events: C = Command1 clicked, F = a column confirmed in a field browser,
// X = a browser cancelled. Each F gives one route: "object", "flag" (which
// also opens the label-name browser) or "labelname".
void TestFieldPickRouter::sequences_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<bool>("flagPending");
    QTest::addColumn<bool>("labelNamePending");
    QTest::newRow("idle: the object's data field") << "F" << QStringList{"object"} << false << false;
    QTest::newRow("flag chosen") << "CF" << QStringList{"flag"} << false << true;
    QTest::newRow("flag then label name") << "CFF" << QStringList{"flag", "labelname"} << false << false;
    QTest::newRow("then idle again") << "CFFF" << QStringList{"flag", "labelname", "object"} << false << false;
    QTest::newRow("flag browser cancelled stays pending") << "CX" << QStringList{} << true << false;
    QTest::newRow("next field after a cancel is the flag") << "CXF" << QStringList{"flag"} << false << true;
    QTest::newRow("label-name browser cancelled stays pending") << "CFXF" << QStringList{"flag", "labelname"} << false << false;
    // After C and F the label name is pending; a second C sets the flag marker again, so both
    // markers are pending and nothing more is routed.
    QTest::newRow("Command1 while label name pending") << "CFC" << QStringList{"flag"} << true << true;
    // With both markers set, F routes to the label name rather than the flag, and the test expects
    // both markers cleared afterwards.
    QTest::newRow("label-name marker is tested first") << "CFCF" << QStringList{"flag", "labelname"} << false << false;
    // A repeated C sets the same marker, so it behaves as one C.
    QTest::newRow("Command1 twice") << "CCF" << QStringList{"flag"} << false << true;
}

void TestFieldPickRouter::sequences()
{
    QFETCH(QString, events);
    QFETCH(QStringList, routes);
    QFETCH(bool, flagPending);
    QFETCH(bool, labelNamePending);
    // A new router for each row, so no marker carries over from another sequence.
    FieldPickRouter router;
    QStringList seen;
    for (QChar e : events) {
        if (e == QLatin1Char('C')) {
            router.flagPickRequested();
        } else if (e == QLatin1Char('F')) {
            const FieldPickRouter::Route r = router.route();
            // Every route must open the label-name browser exactly when its target is the flag
            // column.
            QCOMPARE(r.openLabelNameBrowser, r.target == Target::FlagColumn);
            // Any target other than the object field or the flag column is counted as labelname.
            seen << (r.target == Target::ObjectDataField ? "object" : r.target == Target::FlagColumn ? "flag" : "labelname");
        }
    }
    QCOMPARE(seen, routes);
    QCOMPARE(router.flagPickPending, flagPending);
    QCOMPARE(router.labelNamePickPending, labelNamePending);
}

QTEST_GUILESS_MAIN(TestFieldPickRouter)
#include "tst_fieldpickrouter.moc"
