// Placing new objects: a free, visible place on the label (a barcode with its
// quiet zone), selected; Esc takes a placement back; the Insert menu places
// each kind from the keyboard. The menus and the status bar.

#include "DesignerFixture.h"
#include "designer/FreePlace.h"
#include "label/QuietZoneCheck.h"
#include "printing/PrinterList.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>

using namespace tavrin;
using namespace tavrin::test;

Q_DECLARE_METATYPE(tavrin::PoolKind)

namespace {

QRectF boxOf(const LabelObjectRecord &r) { return {r.oLeft, r.oTop, r.oWidth, r.oHeight}; }

QAction *entry(const Designer &d, const QString &name) { return d.find<QAction>(name); }

} // namespace

class PlacingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freePlaceIsTheFirstClearOne_data()
    {
        QTest::addColumn<QList<QRectF>>("taken");
        QTest::addColumn<QMarginsF>("room");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QPointF>("expected"); // (-1, -1): none
        const QRectF all(0, 0, 100, 50);
        QTest::newRow("empty label: the corner") << QList<QRectF>{} << QMarginsF() << all << QPointF(0, 0);
        QTest::newRow("quiet zone kept on the label") << QList<QRectF>{} << QMarginsF(3, 1, 3, 1) << all << QPointF(3, 1);
        QTest::newRow("beside a text") << QList<QRectF>{{0, 0, 30, 10}} << QMarginsF() << all << QPointF(30, 0);
        QTest::newRow("zone clear of the text") << QList<QRectF>{{0, 0, 30, 10}} << QMarginsF(2, 0, 2, 0) << all << QPointF(32, 0);
        QTest::newRow("below a full-width object") << QList<QRectF>{{0, 0, 100, 10}} << QMarginsF() << all << QPointF(0, 10);
        QTest::newRow("only the visible part") << QList<QRectF>{} << QMarginsF() << QRectF(40, 20, 60, 30) << QPointF(40, 20);
        QTest::newRow("full label: none") << QList<QRectF>{{0, 0, 100, 45}} << QMarginsF() << all << QPointF(-1, -1);
    }
    // A 20 x 10 object on a 100 x 50 label, in steps of 1.
    void freePlaceIsTheFirstClearOne()
    {
        QFETCH(QList<QRectF>, taken);
        QFETCH(QMarginsF, room);
        QFETCH(QRectF, visible);
        QFETCH(QPointF, expected);
        const std::optional<QPointF> place = freePlace(QSizeF(20, 10), room, QSizeF(100, 50), visible, taken, 1);
        QCOMPARE(place.value_or(QPointF(-1, -1)), expected);
    }

    // A barcode placed on a 60 mm label beside a text lies on the label with
    // its quiet zone, clear of the text, selected and in sight.
    void aNewBarcodeGoesToAFreeVisiblePlace()
    {
        Designer d;
        QVERIFY(d.start());
        auto *width = d.find<QLineEdit>(QStringLiteral("TextBox1(0)"));
        auto *height = d.find<QLineEdit>(QStringLiteral("TextBox1(1)"));
        Designer::type(width, QStringLiteral("60"));
        Designer::type(height, QStringLiteral("30"));
        QTest::mouseClick(d.find<QPushButton>(QStringLiteral("btnAction(2)")), Qt::LeftButton);
        const ElementRef text = d.placeAt(0, QPointF(2, 2));
        Designer::type(d.find<QLineEdit>(QStringLiteral("bcText")), QStringLiteral("12345"));
        d.tool(4);
        const ElementRef bar = *d.surface()->shownObject;
        QCOMPARE(bar.kind, PoolKind::BarCode);
        QVERIFY(d.surface()->isSelected(bar));
        QVERIFY(d.surface()->following);
        const std::optional<QRectF> zone = quietZoneArea(d.element(bar), d.unit());
        QVERIFY(zone);
        const QRectF label(0, 0, 60, 30);
        QVERIFY2(label.contains(*zone), qPrintable(QStringLiteral("%1 wide").arg(zone->width())));
        QVERIFY(!zone->intersects(boxOf(d.element(text).record)));
        QVERIFY(d.surface()->visibleLabelArea().contains(boxOf(d.element(bar).record)));
        // The panel names it and shows its place.
        QCOMPARE(d.caption("Label5"), QStringLiteral("BarCode.%1").arg(bar.index));
        QCOMPARE(d.box(6)->text(), geometryText(d.element(bar).record.oLeft, d.unit()));
    }

    // Esc while a new object follows the pointer takes it away, leaving no
    // step to undo; Esc after "Drag Object" leaves the object where it is.
    void escapeCancelsAPlacement()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        QVERIFY(!entry(d, QStringLiteral("cancelPlacingEntry"))->isEnabled());
        d.tool(0);
        const ElementRef ref = *d.surface()->shownObject;
        QVERIFY(entry(d, QStringLiteral("cancelPlacingEntry"))->isEnabled());
        QTest::keyClick(d.main.get(), Qt::Key_Escape);
        QVERIFY(!d.element(ref).visible);
        QVERIFY(!d.surface()->following);
        QVERIFY(!d.surface()->shownObject);
        QVERIFY(!entry(d, QStringLiteral("undoEntry"))->isEnabled());

        QTest::mouseClick(d.find<QToolButton>(QStringLiteral("boxTool")), Qt::LeftButton);
        const ElementRef kept = *d.surface()->shownObject;
        d.moveTo(QPointF(40, 40));
        d.clickSurface(QPointF(40, 40));
        QVERIFY(d.element(kept).visible);
        d.clickObject(kept);
        d.link(QStringLiteral("btnAction(0)")); // Drag Object
        d.moveTo(QPointF(60, 50));
        const QRectF moved = boxOf(d.element(kept).record);
        QTest::keyClick(d.main.get(), Qt::Key_Escape);
        QVERIFY(d.element(kept).visible);
        QCOMPARE(boxOf(d.element(kept).record).topLeft(), moved.topLeft());
        QVERIFY(!d.surface()->following);
    }

    // Each kind from the Insert menu's shortcut: placed, dropped and
    // selected at once, one undo step.
    void insertMenuPlacesEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<PoolKind>("pool");
        QTest::newRow("text") << "Text" << int(Qt::Key_1) << PoolKind::Text;
        QTest::newRow("multi-line text") << "MultiLineText" << int(Qt::Key_2) << PoolKind::Text;
        QTest::newRow("image") << "Image" << int(Qt::Key_3) << PoolKind::Image;
        QTest::newRow("picture box") << "PictureBox" << int(Qt::Key_4) << PoolKind::Picture;
        QTest::newRow("barcode") << "Barcode" << int(Qt::Key_5) << PoolKind::BarCode;
        QTest::newRow("box") << "Box" << int(Qt::Key_6) << PoolKind::Shape;
        QTest::newRow("ellipse") << "Ellipse" << int(Qt::Key_7) << PoolKind::Shape;
        QTest::newRow("line") << "Line" << int(Qt::Key_8) << PoolKind::Shape;
    }
    void insertMenuPlacesEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(PoolKind, pool);
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        QAction *insert = entry(d, QStringLiteral("insert%1Entry").arg(kind));
        QCOMPARE(insert->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(key)));
        d.shortcut(Qt::Key(key));
        QVERIFY(d.surface()->shownObject);
        const ElementRef ref = *d.surface()->shownObject;
        QCOMPARE(ref.kind, pool);
        QVERIFY(d.element(ref).visible);
        QVERIFY(!d.surface()->following);
        QVERIFY(QRectF(0, 0, d.surface()->labelWidth(), d.surface()->labelHeight()).contains(boxOf(d.element(ref).record)));
        // A second one does not cover the first.
        d.shortcut(Qt::Key(key));
        const ElementRef second = *d.surface()->shownObject;
        QVERIFY(second != ref);
        QVERIFY(!boxOf(d.element(second).record).intersects(boxOf(d.element(ref).record)));
        // A text left empty shows its placeholder, an edit of its own.
        for (int i = 0; i < 2 && d.element(second).visible && ref.kind == PoolKind::Text; ++i)
            d.shortcut(Qt::Key_Z);
        if (ref.kind != PoolKind::Text)
            d.shortcut(Qt::Key_Z);
        QVERIFY(!d.element(second).visible);
        QVERIFY(d.element(ref).visible);
    }

    // The menu bar holds the menus in order, and the commands a user looks
    // for first show their shortcuts.
    void menusAndTheirShortcuts()
    {
        Designer d;
        QVERIFY(d.start());
        QStringList titles;
        for (QAction *menu : d.find<QMenuBar>(QStringLiteral("menuBar"))->actions())
            titles << menu->text().remove(QLatin1Char('&'));
        QCOMPARE(titles, (QStringList{"File", "Edit", "Insert", "Arrange", "View", "Label Database", "Printers", "Help"}));
        QStringList file;
        for (QAction *a : d.find<QMenu>(QStringLiteral("fileMenu"))->actions()) {
            if (!a->isSeparator())
                file << a->text();
        }
        QCOMPARE(file, (QStringList{"New", "Open", "Save", "Save As…", "Delete Label", "Print Preview", "Print", "Quit", "Close"}));
        for (const char *name : {"newEntry", "openEntry", "saveEntry", "saveAsEntry", "printEntry", "quitEntry", "undoEntry",
                                 "deleteObjectEntry", "rotateClockwiseEntry", "bringToFrontEntry", "zoomInEntry"})
            QVERIFY2(!entry(d, QLatin1String(name))->shortcut().isEmpty(), name);
        // The tray's commands stay in the tray too.
        QVERIFY(d.find<QMenu>(QStringLiteral("mnuSys"))->actions().contains(entry(d, QStringLiteral("mnuMergePubLabel"))));
        QVERIFY(d.find<QMenu>(QStringLiteral("databaseMenu"))->actions().contains(entry(d, QStringLiteral("mnuMergePubLabel"))));
    }

    // Tab goes through the side panel row by row, each row from the left,
    // and a flat button shows that it has the focus.
    void tabFollowsReadingOrder()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        auto *column = d.find<QScrollArea>(QStringLiteral("panelColumn"));
        QWidget *panel = column->widget();
        QWidget *first = d.find<QWidget>(QStringLiteral("Picture1(0)"));
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget *> visited{first};
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || !panel->isAncestorOf(now) || visited.contains(now))
                break;
            visited << now;
        }
        const auto place = [panel](QWidget *w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
        for (qsizetype i = 1; i < visited.size(); ++i) {
            const QRect a = place(visited[i - 1]), b = place(visited[i]);
            const bool nextRow = b.center().y() > a.bottom();
            const bool sameRowRight = b.center().y() >= a.top() && b.x() > a.x();
            QVERIFY2(nextRow || sameRowRight, qPrintable(visited[i - 1]->objectName() + " -> " + visited[i]->objectName()));
        }
        const auto reached = [&visited](const char *name) {
            return std::any_of(visited.begin(), visited.end(), [name](QWidget *w) { return w->objectName() == QLatin1String(name); });
        };
        for (const char *name : {"Label2(0)", "ColorPick(0)", "TextBox1(5)", "bcText", "Picture1(4)"})
            QVERIFY2(reached(name), name);

        auto *flat = d.find<QPushButton>(QStringLiteral("Label2(0)"));
        d.surface()->setFocus();
        const QImage plain = flat->grab().toImage();
        flat->setFocus(Qt::TabFocusReason);
        QVERIFY(flat->grab().toImage() != plain);
    }

    // The status bar: the pointer's place on the label, the zoom, and after
    // a print the printer and the PDF written.
    void statusBarShowsPointerZoomAndPrint()
    {
        Designer d;
        QVERIFY(d.start());
        d.moveTo(QPointF(25.4, 12.7));
        QCOMPARE(d.caption("mousePozicija"), QStringLiteral("25.4 mm  :  12.7 mm"));
        QCOMPARE(d.caption("zoomStatus"), QStringLiteral("100 %"));
        d.main->setZoom(2.0);
        QCOMPARE(d.caption("zoomStatus"), QStringLiteral("200 %"));
        d.placeAt(0, QPointF(10, 10));
        auto *printers = d.find<QComboBox>(QStringLiteral("Printeri"));
        const int pdfPrinter = printers->findText(kBuiltinPdfPrinter, Qt::MatchStartsWith);
        QVERIFY(pdfPrinter >= 0);
        printers->setCurrentIndex(pdfPrinter);
        Q_EMIT printers->activated(pdfPrinter);
        d.tool(7);
        const QString status = d.caption("printStatus");
        QVERIFY2(status.contains(kBuiltinPdfPrinter), qPrintable(status));
        const QString pdf = status.section(QStringLiteral(" → "), 1);
        QVERIFY2(pdf.endsWith(QLatin1String(".pdf")) && QFileInfo::exists(pdf), qPrintable(status));
    }
};

QTEST_MAIN(PlacingTest)
#include "tst_placing.moc"
