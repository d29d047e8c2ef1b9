// Undo and redo through the main window, the question to save changes
// before they are discarded, and the zoom of the design surface.

#include "DesignerFixture.h"
#include "core/UnitText.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QScrollArea>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QStringList shownNames(const Designer &d)
{
    QStringList names;
    for (const ElementRef &ref : d.shown())
        names << elementName(ref);
    return names;
}

QString nameBox(const Designer &d) { return d.find<QLineEdit>(QStringLiteral("TextBox2"))->text(); }

// The first pixel from the left on row y that has the colour; -1 when none has.
int firstPixelOf(const QImage &image, int y, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == colour)
            return x;
    }
    return -1;
}

} // namespace

class LabelChangesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    void undoAndRedoWithTheKeys()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        QAction *undo = d.find<QAction>(QStringLiteral("undoEntry"));
        QVERIFY(!undo->isEnabled());

        const ElementRef text = d.placeAndDrop(0);
        QTest::keyClicks(d.surface(), QStringLiteral("Hi"));
        d.typeBox(6, QStringLiteral("30"));
        d.toggle(3); // "Bold"
        d.tool(8);   // "Delete Object"
        QVERIFY(!d.element(text).visible);
        QVERIFY(undo->isEnabled());

        // Each press of Ctrl+Z takes back one edit: the delete, the bold, the
        // move, the typed run, the placing (which ended with its drop).
        d.shortcut(Qt::Key_Z);
        QVERIFY(d.element(text).visible);
        QVERIFY(d.view(text).isVisible());
        QVERIFY(d.element(text).record.oTextBold);
        d.shortcut(Qt::Key_Z);
        QVERIFY(!d.element(text).record.oTextBold);
        QCOMPARE(d.element(text).record.oLeft, 30.0);
        d.shortcut(Qt::Key_Z);
        QVERIFY(d.element(text).record.oLeft != 30.0);
        QCOMPARE(d.element(text).text, QStringLiteral("Hi"));
        d.shortcut(Qt::Key_Z);
        QCOMPARE(d.element(text).text, QString());
        d.shortcut(Qt::Key_Z);
        QVERIFY(d.shown().isEmpty());
        QVERIFY(!d.surface()->shownObject);
        QVERIFY(!undo->isEnabled());

        // Ctrl+Shift+Z and Ctrl+Y bring the edits back in order.
        d.shortcut(Qt::Key_Z, Qt::ShiftModifier);
        QCOMPARE(shownNames(d), QStringList{QStringLiteral("Text1(0)")});
        d.shortcut(Qt::Key_Y);
        QCOMPARE(d.element(text).text, QStringLiteral("Hi"));
        d.shortcut(Qt::Key_Y);
        QCOMPARE(d.element(text).record.oLeft, 30.0);
        // The panel shows the object as it is again.
        QVERIFY(d.surface()->shownObject == std::optional<ElementRef>(text));
        QCOMPARE(d.box(6)->text(), QStringLiteral("30"));

        // A new edit drops the steps that were undone.
        d.typeBox(5, QStringLiteral("12"));
        QVERIFY(!d.find<QAction>(QStringLiteral("redoEntry"))->isEnabled());
        d.shortcut(Qt::Key_Z, Qt::ShiftModifier);
        QVERIFY(!d.element(text).record.oTextBold);
        QCOMPARE(d.element(text).record.oTop, 12.0);
    }

    void editsOnTheSurfaceAreStepsToo()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef image = d.placeAndDrop(2, QPointF(60, 70));
        d.clickObject(image);
        // Undo restores the pools as they were: read the element afresh each time.
        const auto at = [&] { return QPointF(d.element(image).record.oLeft, d.element(image).record.oTop); };
        const QPointF placed = at();
        drag(d.view(image), QPoint(6, 4), QPoint(40, 20));
        const QPointF dragged = at();
        QVERIFY(dragged.x() > placed.x() + 5);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        const double nudged = (*scrollValue(dragged.x(), ScaleMode::Millimetres) + 3) / 10.0;
        QCOMPARE(at().x(), nudged);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QVERIFY(!d.element(image).visible);

        // The Delete key, the three nudges, the whole drag, the placing.
        d.shortcut(Qt::Key_Z);
        QVERIFY(d.element(image).visible);
        QCOMPARE(at().x(), nudged);
        d.shortcut(Qt::Key_Z);
        QCOMPARE(at(), dragged);
        d.shortcut(Qt::Key_Z);
        QCOMPARE(at(), placed);
        d.shortcut(Qt::Key_Z);
        QVERIFY(!d.element(image).visible);

        // Characters typed at the caret are one step; Ctrl+Z while typing
        // takes the label's step back.
        const ElementRef text = d.placeAndDrop(0, QPointF(60, 40));
        QVERIFY(d.view(text).hasFocus());
        QTest::keyClicks(d.surface(), QStringLiteral("Hello"));
        QTest::keyClick(d.surface(), Qt::Key_Home);
        QTest::keyClicks(d.surface(), QStringLiteral(">"));
        QCOMPARE(d.element(text).text, QStringLiteral(">Hello"));
        QTest::keyClick(d.surface(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.element(text).text, QString());
        QVERIFY(d.element(text).visible);
    }

    void undoTakesBackATurnAndAPanelChange()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        const ElementRef barcode = d.placeAndDrop(4);
        const double height = d.element(barcode).record.oHeight;
        d.typeBox(3, QStringLiteral("30"));
        QCOMPARE(d.element(barcode).record.oHeight, 30.0);
        d.tool(5); // "Rotate CW"
        const ElementRef turned = *d.surface()->shownObject;
        QVERIFY(turned != barcode);
        QCOMPARE(d.element(turned).record.oRotation, 1);

        d.shortcut(Qt::Key_Z);
        QCOMPARE(shownNames(d), QStringList{elementName(barcode)});
        QCOMPARE(d.element(barcode).record.oRotation, 0);
        QCOMPARE(d.element(barcode).record.oHeight, 30.0);
        QVERIFY(d.surface()->shownObject == std::optional<ElementRef>(barcode));
        d.shortcut(Qt::Key_Z);
        QCOMPARE(d.element(barcode).record.oHeight, height);
        QVERIFY(d.view(barcode).isVisible());
    }

    // The question before each action that discards the label's changes:
    // Cancel keeps everything, No goes on without saving, Yes saves and goes on.
    void saveChangesBeforeDiscarding_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        const QList<std::pair<const char *, Prompter::Answer>> answers{
            {"Cancel", Prompter::Answer::Cancel}, {"No", Prompter::Answer::No}, {"Yes", Prompter::Answer::Yes}};
        // Closing has a test of its own: a window that closes ends the event loop.
        for (const char *action : {"NEW", "Open", "unit switch", "Delete Label"}) {
            for (const auto &[name, answer] : answers)
                QTest::addRow("%s, %s", action, name) << QString::fromLatin1(action) << int(answer);
        }
    }
    void saveChangesBeforeDiscarding()
    {
        QFETCH(QString, action);
        QFETCH(int, answer);
        Designer d;
        QVERIFY(d.start());
        d.placeAndDrop(0);
        d.save(QStringLiteral("Alpha"));
        d.link(QStringLiteral("btnAction(2)"));
        d.placeAndDrop(4);
        d.save(QStringLiteral("Beta"));
        QVERIFY(d.open(QStringLiteral("Alpha")));
        QCOMPARE(shownNames(d), QStringList{QStringLiteral("Text1(0)")});
        d.placeAndDrop(4); // the change
        d.prompter.clear();
        QPointer<DesignSurface> surface = d.surface();

        d.prompter.chooseNext(Prompter::Answer(answer));
        if (action == QLatin1String("Delete Label"))
            d.prompter.answerNext(true); // "Do you want to delete Alpha?"
        if (action == QLatin1String("NEW"))
            d.link(QStringLiteral("btnAction(2)"));
        else if (action == QLatin1String("Open"))
            QVERIFY(d.open(QStringLiteral("Beta")));
        else if (action == QLatin1String("unit switch"))
            d.link(QStringLiteral("btnAction(1)"));
        else
            d.tool(11);

        const QList<ScriptedPrompter::Message> asked = [&] {
            QList<ScriptedPrompter::Message> found;
            for (const ScriptedPrompter::Message &m : d.prompter.messages()) {
                if (m.text.startsWith(QLatin1String("Save changes")))
                    found << m;
            }
            return found;
        }();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("Save changes to Alpha?"));
        QCOMPARE(asked.first().icon, Prompter::Icon::Question);
        QCOMPARE(asked.first().preselected, Prompter::Answer::Yes);

        const bool cancelled = answer == int(Prompter::Answer::Cancel);
        const StoredLabel alpha = storedLabel(QStringLiteral("Alpha"));
        if (cancelled) {
            // Everything stays: the surface with both objects, the name, the unit,
            // the stored label, the window.
            QCOMPARE(d.surface(), surface.data());
            QCOMPARE(shownNames(d), (QStringList{QStringLiteral("Text1(0)"), QStringLiteral("BarCode(0)")}));
            QCOMPARE(nameBox(d), QStringLiteral("Alpha"));
            QCOMPARE(d.main->labelFrame().unit(), ScaleMode::Millimetres);
            QVERIFY(alpha.label.has_value());
            QCOMPARE(alpha.objects.size(), 1);
            return;
        }
        // Yes stores the label under its own name: no question whether it may
        // replace itself, and no further box.
        for (const ScriptedPrompter::Message &m : d.prompter.messages())
            QVERIFY2(m.text == asked.first().text || m.text.startsWith(QLatin1String("Do you want to delete")), qPrintable(m.text));
        if (action == QLatin1String("Delete Label")) {
            QVERIFY(!alpha.label.has_value());
        } else {
            QVERIFY(alpha.label.has_value());
            QCOMPARE(alpha.objects.size(), answer == int(Prompter::Answer::Yes) ? 2 : 1);
        }
        // The action went on.
        if (action == QLatin1String("NEW") || action == QLatin1String("Delete Label")) {
            QVERIFY(d.shown().isEmpty());
            QCOMPARE(nameBox(d), QString());
        } else if (action == QLatin1String("Open")) {
            QCOMPARE(nameBox(d), QStringLiteral("Beta"));
            QCOMPARE(shownNames(d), QStringList{QStringLiteral("BarCode(0)")});
        } else {
            QCOMPARE(d.main->labelFrame().unit(), ScaleMode::Inches);
            QVERIFY(d.shown().isEmpty());
        }
    }

    void nothingIsAskedWithoutChanges()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        d.placeAndDrop(0);
        d.save(QStringLiteral("Alpha"));
        // An edit undone again leaves the label as it was saved.
        d.placeAndDrop(4);
        d.shortcut(Qt::Key_Z);
        d.prompter.clear();
        d.link(QStringLiteral("btnAction(2)"));
        QVERIFY(d.prompter.messages().isEmpty());
        QVERIFY(d.shown().isEmpty());
        // A fresh label that was never touched.
        d.link(QStringLiteral("btnAction(1)"));
        QVERIFY(d.prompter.messages().isEmpty());
        QCOMPARE(d.main->labelFrame().unit(), ScaleMode::Inches);
    }

    void aNewLabelIsCalledNewAndNeedsANameToBeSaved()
    {
        Designer d;
        QVERIFY(d.start());
        d.placeAndDrop(0);
        // Yes with no name: the name is asked for and the label stays.
        d.prompter.chooseNext(Prompter::Answer::Yes);
        d.link(QStringLiteral("btnAction(2)"));
        QCOMPARE(d.prompter.texts(), (QStringList{QStringLiteral("Save changes to the new label?"),
                                                   QStringLiteral("You must to enter the Label Name")}));
        QCOMPARE(shownNames(d), QStringList{QStringLiteral("Text1(0)")});
        QVERIFY(labelNames().isEmpty());
    }

    void openAsksOnlyOnceANameIsChosen()
    {
        Designer d;
        QVERIFY(d.start());
        d.placeAndDrop(0);
        d.tool(10); // the list, then closed without a choice
        QWidget *list = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmOpen") && w->isVisible())
                list = w;
        }
        QVERIFY(list);
        QVERIFY(d.prompter.messages().isEmpty());
        QCOMPARE(shownNames(d), QStringList{QStringLiteral("Text1(0)")});
        list->close();
        QCOMPARE(shownNames(d), QStringList{QStringLiteral("Text1(0)")});
        QVERIFY(d.prompter.messages().isEmpty());
    }

    void zoomScalesWhatIsShownNotTheLabel()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.activate());
        // A text with a red background whose left edge lies 15 mm inside the label.
        const ElementRef text = d.placeAndDrop(0);
        d.nextColour = QColor(255, 0, 0);
        d.press(QStringLiteral("ColorPick(0)"));
        d.typeBox(6, QStringLiteral("15"));
        d.typeBox(5, QStringLiteral("20"));
        const QSize realSize = d.surface()->size();
        const auto redLeftEdge = [&] {
            const QImage shown = d.surface()->grab().toImage();
            const int y = d.view(text).geometry().center().y();
            return firstPixelOf(shown, y, qRgb(255, 0, 0));
        };
        const double pxPerMm = 96 / 25.4;
        const double margin = rulerMargin(ScaleMode::Millimetres);
        QVERIFY(qAbs(redLeftEdge() - (margin + 15) * pxPerMm) <= 1);

        for (int i = 0; i < 3; ++i)
            d.shortcut(Qt::Key_Plus);
        QCOMPARE(d.main->zoom(), 2.0);
        QCOMPARE(d.find<QMenu>(QStringLiteral("viewMenu"))->actions().first()->text(), QStringLiteral("200 %"));
        QVERIFY(qAbs(redLeftEdge() - 2 * (margin + 15) * pxPerMm) <= 1);
        QVERIFY(qAbs(d.surface()->width() - 2 * realSize.width()) <= 2);
        QVERIFY(qAbs(d.surface()->height() - 2 * realSize.height()) <= 2);
        // The label keeps its measures.
        QCOMPARE(d.element(text).record.oLeft, 15.0);
        QCOMPARE(d.surface()->labelWidth(), 152.4);

        // The readout speaks label units: pixel 189 is 25.0 mm from the
        // surface's corner at 200 % (50.0 mm at 100 %), pixel 378 is 50.0 mm.
        QTest::mouseMove(d.surface(), QPoint(190, 379));
        QTest::mouseMove(d.surface(), QPoint(189, 378));
        QCOMPARE(d.caption("mousePozicija"), QStringLiteral("20.0 mm  :  45.0 mm"));

        // Ctrl+- steps back, Ctrl+0 is the real size again, and a rebuilt
        // surface keeps the zoom.
        d.shortcut(Qt::Key_Minus);
        QCOMPARE(d.main->zoom(), 1.5);
        d.link(QStringLiteral("btnAction(2)"));
        QCOMPARE(d.surface()->zoom(), 1.5);
        QVERIFY(qAbs(d.surface()->width() - 1.5 * realSize.width()) <= 2);
        d.shortcut(Qt::Key_0);
        QCOMPARE(d.surface()->size(), realSize);
    }

    void aLargeLabelIsDesignedAtASmallZoom()
    {
        Designer d;
        QVERIFY(d.start());
        d.typeBox(0, QStringLiteral("300"));
        d.typeBox(1, QStringLiteral("200"));
        d.link(QStringLiteral("btnAction(2)"));
        QVERIFY(d.prompter.messages().isEmpty());
        QCOMPARE(d.surface()->labelWidth(), 300.0);
        QCOMPARE(d.surface()->labelHeight(), 200.0);

        d.find<QAction>(QStringLiteral("fitEntry"))->trigger();
        QVERIFY(d.main->zoom() < 1);
        const QSize room = d.find<QScrollArea>(QStringLiteral("surfaceArea"))->viewport()->size();
        QVERIFY(d.surface()->width() <= room.width());
        QVERIFY(d.surface()->height() <= room.height());

        // An object placed and dropped near the far corner lands there.
        d.tool(0);
        const ElementRef text = *d.surface()->shownObject;
        d.moveTo(QPointF(280, 190));
        d.clickSurface(QPointF(280, 190));
        const double pixelMm = d.surface()->surfaceGeometry().toUnits(1.0);
        QVERIFY2(qAbs(d.element(text).record.oLeft - 281) <= pixelMm + 0.1, qPrintable(QString::number(d.element(text).record.oLeft)));
        QVERIFY(qAbs(d.element(text).record.oTop - 191) <= pixelMm + 0.1);
        const QRect shown = d.view(text).geometry();
        QVERIFY(d.surface()->rect().contains(shown.topLeft()));
    }

    // Last: a window that closes ends the event loop for the tests after it.
    void closingAsksToo()
    {
        Designer d;
        QVERIFY(d.start());
        d.placeAndDrop(0);
        d.save(QStringLiteral("Alpha"));
        d.placeAndDrop(4);
        d.prompter.clear();

        d.prompter.chooseNext(Prompter::Answer::Cancel);
        QVERIFY(!d.main->close());
        QVERIFY(d.main->isVisible());
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Save changes to Alpha?")});
        QCOMPARE(storedLabel(QStringLiteral("Alpha")).objects.size(), 1);

        d.prompter.chooseNext(Prompter::Answer::Yes);
        d.prompter.answerNext(true); // replace the stored Alpha
        QVERIFY(d.main->close());
        QVERIFY(!d.main->isVisible());
        QCOMPARE(storedLabel(QStringLiteral("Alpha")).objects.size(), 2);
    }
};

QTEST_MAIN(LabelChangesTest)
#include "tst_labelchanges.moc"
