// A wheel over a control of the side panel that does not have the keyboard
// focus scrolls the panel and changes neither the control nor the label.

#include "DesignerFixture.h"
#include "label/LabelSaving.h"

#include <QScrollArea>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The value a control shows.
QString shown(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *slider = qobject_cast<QAbstractSlider *>(w))
        return QString::number(slider->value());
    return {};
}

void wheelOver(QWidget *w, int notches)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

} // namespace

class PanelWheelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wheelScrollsThePanelInstead_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("wheelWhenFocused"); // the runtime cycle keeps a typed cycle
        QTest::newRow("font list") << "ComboBox1" << true;
        QTest::newRow("alignment list") << "ComboBox3" << true;
        QTest::newRow("barcode type") << "barcodeType" << true;
        QTest::newRow("runtime cycle") << "ComboBox2" << false;
        QTest::newRow("position scroll bar") << "scTop" << true;
        QTest::newRow("size scroll bar") << "scW" << true;
    }
    void wheelScrollsThePanelInstead()
    {
        QFETCH(QString, control);
        QFETCH(bool, wheelWhenFocused);
        Designer d;
        // A low window: the panel scrolls.
        QVERIFY(d.start());
        d.main->resize(1024, 500);
        QVERIFY(d.activate());
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("ABC"));
        const ElementRef bar = d.placeAt(4, QPointF(30, 30));
        const ElementRef text = d.placeAt(0, QPointF(30, 60));
        d.clickObject(control == QLatin1String("barcodeType") ? bar : text);
        const QList<LabelObjectRecord> before = objectRows(d.pools(), d.unit());

        auto *column = d.find<QScrollArea>(QStringLiteral("panelColumn"));
        QScrollBar *scroll = column->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum() / 2);
        QWidget *w = d.find<QWidget>(control);
        QVERIFY(!w->hasFocus());
        const QString value = shown(w);
        const int at = scroll->value();
        wheelOver(w, 2);
        QCOMPARE(shown(w), value);
        QVERIFY(!w->hasFocus());
        QVERIFY2(scroll->value() > at, qPrintable(QString::number(scroll->value())));
        QCOMPARE(objectRows(d.pools(), d.unit()), before);

        // Once focused, the wheel is the control's again.
        if (!wheelWhenFocused)
            return;
        w->setFocus();
        wheelOver(w, 1);
        QVERIFY(shown(w) != value);
    }
};

QTEST_MAIN(PanelWheelTest)
#include "tst_panelwheel.moc"
