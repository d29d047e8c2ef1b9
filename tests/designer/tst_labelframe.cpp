/*
 * Tests how the main window builds, rebuilds and sizes the design surface from the label size
 * boxes, the unit button and a stored scale setting, and how it turns away bad sizes. Each test
 * makes a Designer, which prepares a fresh program folder, installs a ScriptedPrompter so every
 * message box is recorded and answered without a user, and creates the MainWindow. start() then
 * loads the window and waits for its delayed start-up. The free functions surfaces() and surface()
 * search all top-level widgets for DesignSurface instances, so a test can check that a rebuild
 * left exactly one.
 */
#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "designer/DesignSurface.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/LabelFrame.h"
#include "shell/DatabasePanel.h"
#include "shell/ObjectPanel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace tavrin;

namespace {

// The designer started in a fresh program folder, with messages recorded.
struct Designer {
    // Settings are written and the prompter installed before the MainWindow is constructed, so the
    // window sees both from its first moment.
    explicit Designer(const QByteArray &settings = {}, const QStringList &arguments = {})
    {
        // An empty settings array writes no settings file at all.
        if (!settings.isEmpty())
            folder.write(QStringLiteral("System/settings.ini"), settings);
        prepareProgramFolder();
        Prompter::install(&prompter);
        main = std::make_unique<MainWindow>(false, CommandLine::fromArguments(arguments));
    }
    // The window is destroyed while the recording prompter is still installed, so any message it
    // shows while tearing down is still recorded.
    ~Designer()
    {
        main.reset();
        Prompter::install(nullptr);
    }

    // Loads the main window and waits for the delayed start-up.
    bool start()
    {
        // A failed load returns false at once, and the caller's QVERIFY stops the test.
        if (!main->load())
            return false;
        // isReady() covers a start-up that has already finished; otherwise the spy waits up to
        // five seconds for the ready signal, and a timeout makes start() false.
        QSignalSpy ready(main.get(), &MainWindow::ready);
        return main->isReady() || ready.wait(5000);
    }

    // Searches the main window's whole child tree by object name and yields null when nothing
    // matches, so the helpers below rely on the names existing.
    template <typename T>
    T *find(const QString &name) const
    {
        return main->findChild<T *>(name);
    }
    // Indexed controls are named "Name(index)"; in these tests box 0 holds the width and box 1 the
    // height.
    QLineEdit *box(int index) const { return find<QLineEdit>(QStringLiteral("TextBox1(%1)").arg(index)); }
    QPushButton *button(int index) const { return find<QPushButton>(QStringLiteral("btnAction(%1)").arg(index)); }
    QString readout() const { return find<QLabel>(QStringLiteral("mousePozicija"))->text(); }

    // Replaces a size box's text by typing, as a user would.
    void type(int index, const QString &text) const
    {
        // Selecting all and pressing Delete empties the box first, so the typed text replaces the
        // old value instead of being appended to it.
        QLineEdit *edit = box(index);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void click(int index) const { QTest::mouseClick(button(index), Qt::LeftButton); }

    // Members are built in declaration order, so the folder fixture exists before the constructor
    // body writes to it; it is also destroyed last.
    test::ProgramFolderFixture folder;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;
};

// The design surfaces that exist now (a rebuild leaves exactly one).
QList<DesignSurface *> surfaces()
{
    // A surface can be a top-level widget itself or a child of one, so both cases are collected.
    QList<DesignSurface *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *surface = qobject_cast<DesignSurface *>(w))
            found.append(surface);
        found += w->findChildren<DesignSurface *>();
    }
    return found;
}

DesignSurface *surface()
{
    const QList<DesignSurface *> all = surfaces();
    // Null whenever there are zero or several surfaces, so a test that checks for non-null also
    // proves that a rebuild left no stale surface behind.
    return all.size() == 1 ? all.first() : nullptr;
}

} // namespace

class LabelFrameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    // Each row gives the start-up inputs together with the expected size texts, frame title, unit
    // text, ruler edges and surface size. In the inch row, 6.00 by 4.00 is the millimetre default
    // of 152.4 by 101.6 divided by 25.4. The "-x" row expects exactly the default results.
    void startupBuildsTheSurface_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("rightEdge");
        QTest::addColumn<double>("bottomEdge");
        QTest::addColumn<QSize>("window");
        QTest::newRow("millimetres by default") << QByteArray() << QStringList() << "152.4" << "101.6" << "LABEL [Metric]"
                                                << "mm" << 157.0 << 107.0 << QSize(600, 411);
        QTest::newRow("inches from the setting") << QByteArray("[General]\nScaleMode=5\n") << QStringList() << "6.00"
                                                 << "4.00" << "LABEL [Imperial]" << "inch" << 6.1 << 4.1 << QSize(592, 400);
        QTest::newRow("options") << QByteArray() << QStringList{QStringLiteral("-x")} << "152.4" << "101.6"
                                 << "LABEL [Metric]" << "mm" << 157.0 << 107.0 << QSize(600, 411);
    }
    void startupBuildsTheSurface()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, arguments);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, frame);
        QFETCH(QString, unit);
        QFETCH(double, rightEdge);
        QFETCH(double, bottomEdge);
        QFETCH(QSize, window);
        Designer d(settings, arguments);
        QVERIFY(d.start());
        QCOMPARE(d.box(0)->text(), width);
        QCOMPARE(d.box(1)->text(), height);
        QCOMPARE(d.find<QGroupBox>(QStringLiteral("Frame1(0)"))->title(), frame);
        QCOMPARE(d.button(1)->text(), unit);
        // The readout shows "0:0" until the pointer first moves over the surface.
        QCOMPARE(d.readout(), QStringLiteral("0:0"));

        DesignSurface *s = surface();
        QVERIFY(s);
        QVERIFY(s->isVisible());
        // The surface lies in the main window: it moves, minimises and
        // restores with it.
        QVERIFY(!s->isWindow());
        QCOMPARE(s->window(), d.main.get());
        QCOMPARE(s->size(), window);
        QCOMPARE(s->surfaceGeometry().rightEdge()->position, rightEdge);
        QCOMPARE(s->surfaceGeometry().bottomEdge()->position, bottomEdge);
        // The rulers were laid out over the label's own room, whatever the
        // screen: the surface scrolls when its area is smaller.
        QVERIFY(s->surfaceGeometry().room().width() > rightEdge);
        // However large the label's room is in units, converted to pixels it must stay under half
        // of a 1920-pixel width.
        QVERIFY(s->surfaceGeometry().toPixels(s->surfaceGeometry().room().width()) < 1920 / 2);
        // The whole window lies on the screen's free area.
        QVERIFY(d.main->screen()->availableGeometry().contains(d.main->frameGeometry()));
        QWidget *zero = s->findChild<QWidget *>(QStringLiteral("ZeroPoint"));
        QVERIFY(zero);
        // The corner square is a 9 by 9 child widget at the surface's origin.
        QCOMPARE(zero->geometry(), QRect(0, 0, 9, 9));
        // The corner square has the system's window colour on the white surface.
        QCOMPARE(zero->grab().toImage().pixelColor(4, 4), QApplication::palette().color(QPalette::Window));
        // Point (300, 200) lies inside the 600 by 411 surface and clear of the corner square.
        QCOMPARE(s->grab().toImage().pixelColor(300, 200), QColor(Qt::white));
        // The accepted size equals the numbers shown in the boxes, so no rounding is expected
        // between them.
        QCOMPARE(d.main->labelFrame().acceptedSize().width(), d.box(0)->text().toDouble());
        QCOMPARE(d.main->labelFrame().acceptedSize().height(), d.box(1)->text().toDouble());
    }

    // Fills the old surface and the panels with state, then rebuilds at 50 by 30 and checks which
    // parts are cleared and which survive.
    void newBuildsAnEmptySurface()
    {
        Designer d;
        QVERIFY(d.start());
        QPointer<DesignSurface> before = surface();
        // The pools are changed directly instead of through the user interface; the visible Text 3
        // is what the rebuild later offers to save.
        before->pools().element({PoolKind::Text, 3}).visible = true;
        before->shownObject = ElementRef{PoolKind::Text, 3};
        before->following = true;
        d.find<QLineEdit>(QStringLiteral("TextBox2"))->setText(QStringLiteral("Old label"));
        for (const char *name : {"Label4", "Label5", "Label3", "Label6"})
            d.find<QLabel>(QLatin1String(name))->setText(QStringLiteral("caption"));
        d.find<QPushButton>(QStringLiteral("Command2"))->setToolTip(QStringLiteral("Provider=SQLite"));
        d.main->databasePanel().setConnection(QStringLiteral("Provider=SQLite"));

        d.type(0, QStringLiteral("50"));
        d.type(1, QStringLiteral("30"));
        d.click(2);

        // The QPointer becomes null only once the old surface is deleted, which proves the rebuild
        // replaced the surface instead of reusing it.
        QVERIFY(before.isNull());
        DesignSurface *after = surface();
        QVERIFY(after && after->isVisible());
        QVERIFY(!after->pools().element({PoolKind::Text, 3}).visible);
        QVERIFY(!after->shownObject);
        QVERIFY(!after->following);
        // For this 50 by 30 label the right and bottom ruler edges are expected at 55 and 35.
        QCOMPARE(after->surfaceGeometry().rightEdge()->position, 55.0);
        QCOMPARE(after->surfaceGeometry().bottomEdge()->position, 35.0);
        QCOMPARE(d.main->labelFrame().acceptedSize().width(), 50.0);
        QCOMPARE(d.main->labelFrame().acceptedSize().height(), 30.0);
        QVERIFY(d.find<QLineEdit>(QStringLiteral("TextBox2"))->text().isEmpty());
        for (const char *name : {"Label4", "Label5", "Label3", "Label6"})
            QVERIFY(d.find<QLabel>(QLatin1String(name))->text().isEmpty());
        QVERIFY(d.find<QPushButton>(QStringLiteral("Command2"))->toolTip().isEmpty());
        // The database connection is kept across the rebuild, while the Command2 tooltip that
        // showed it is cleared.
        QCOMPARE(d.main->databasePanel().binding().connection, QStringLiteral("Provider=SQLite"));
        // A rebuild is not a close: the program goes on. The object on the
        // surface was offered for saving first (and given up: No).
        QVERIFY(d.main->isVisible());
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Save changes to Old label?")});
    }

    void closingTheWindowAfterARebuildEndsTheProgram()
    {
        Designer d;
        QVERIFY(d.start());
        QVERIFY(d.main->isVisible());
        d.click(2);
        // The program ends through the event loop; a loop that is still
        // running after five seconds ends with 99.
        QTimer::singleShot(0, d.main.get(), &QWidget::close);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(5000);
        // The close was queued with a zero delay, so it runs only once exec has started the loop;
        // the loop must then end with ExitOk.
        QCOMPARE(QApplication::exec(), int(ExitOk));
        QVERIFY(!d.main->isVisible());
    }

    // Switches to inches and back, checking the converted boxes, the labels, the stored setting (5
    // after the first switch, 6 after the second) and the rebuilt surface.
    void unitSwitchConvertsAndRebuilds()
    {
        Designer d;
        QVERIFY(d.start());
        // The visible barcode is the change that only the first switch offers to save, and the
        // rebuild then drops it.
        surface()->pools().element({PoolKind::BarCode, 0}).visible = true;

        d.click(1);
        QCOMPARE(d.box(0)->text(), QStringLiteral("6.00"));
        QCOMPARE(d.box(1)->text(), QStringLiteral("4.00"));
        QCOMPARE(d.button(1)->text(), QStringLiteral("inch"));
        QCOMPARE(d.find<QGroupBox>(QStringLiteral("Frame1(0)"))->title(), QStringLiteral("LABEL [Imperial]"));
        QCOMPARE(d.main->labelFrame().unit(), ScaleMode::Inches);
        QCOMPARE(d.main->settings().setting(Setting::ScaleMode), QStringLiteral("5"));
        QCOMPARE(surface()->unit(), ScaleMode::Inches);
        QCOMPARE(surface()->surfaceGeometry().rightEdge()->position, 6.1);
        QCOMPARE(surface()->surfaceGeometry().bottomEdge()->position, 4.1);
        QVERIFY(!surface()->pools().element({PoolKind::BarCode, 0}).visible);

        d.click(1);
        QCOMPARE(d.box(0)->text(), QStringLiteral("152.4"));
        QCOMPARE(d.box(1)->text(), QStringLiteral("101.6"));
        QCOMPARE(d.button(1)->text(), QStringLiteral("mm"));
        QCOMPARE(d.find<QGroupBox>(QStringLiteral("Frame1(0)"))->title(), QStringLiteral("LABEL [Metric]"));
        QCOMPARE(d.main->settings().setting(Setting::ScaleMode), QStringLiteral("6"));
        QCOMPARE(surface()->surfaceGeometry().rightEdge()->position, 157.0);
        // Only the first switch discarded an object, after offering to save it.
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Save changes to the new label?")});
    }

    void unitSwitchInTheUsersLocale()
    {
        // The German default is set before the window exists, so the sizes come out with a decimal
        // comma; init() resets the locale to C before the next test.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Designer d;
        QVERIFY(d.start());
        d.click(1);
        QCOMPARE(d.box(0)->text(), QStringLiteral("6,00"));
        QCOMPARE(d.box(1)->text(), QStringLiteral("4,00"));
        QCOMPARE(surface()->surfaceGeometry().rightEdge()->position, 6.1);
        d.click(1);
        QCOMPARE(d.box(0)->text(), QStringLiteral("152,4"));
        QCOMPARE(d.box(1)->text(), QStringLiteral("101,6"));
        // Nothing on the surface changed, so neither switch asks anything.
        QVERIFY(d.prompter.messages().isEmpty());
    }

    void unitSwitchIgnoredBeforeStartUp()
    {
        Designer d;
        // load() runs without waiting for ready, so the click arrives before any surface exists.
        QVERIFY(d.main->load());
        // The delayed start-up has not run yet.
        d.click(1);
        QCOMPARE(d.button(1)->text(), QStringLiteral("mm"));
        QVERIFY(d.prompter.messages().isEmpty());
        QVERIFY(!d.main->surface());
        QSignalSpy ready(d.main.get(), &MainWindow::ready);
        QVERIFY(d.main->isReady() || ready.wait(5000));
        QCOMPARE(d.box(0)->text(), QStringLiteral("152.4"));
        QCOMPARE(d.main->labelFrame().unit(), ScaleMode::Millimetres);
        // The ignored click writes no ScaleMode setting and leaves the unit at millimetres after
        // start-up completes.
        QVERIFY(d.main->settings().setting(Setting::ScaleMode).isEmpty());
    }

    // A unit click that arrives while the object panel is being filled must change nothing.
    void unitSwitchIgnoredWhileThePanelIsFilled()
    {
        Designer d;
        QVERIFY(d.start());
        QPointer<DesignSurface> before = surface();
        const ElementRef text{PoolKind::Text, 0};
        before->pools().element(text).visible = true;
        before->pools().element(text).record.oTop = 3; // the Top box's text changes
        before->syncElements();
        // Selecting the object fills the panel; a click arrives meanwhile.
        bool clicked = false;
        // The flag makes the handler click only once, although filling the panel may change box
        // 5's text more than once.
        connect(d.box(5), &QLineEdit::textChanged, d.main.get(), [&] {
            if (!clicked) {
                clicked = true;
                QVERIFY(d.main->objectPanel().isFilling());
                d.click(1);
            }
        });
        // select() fills the panel synchronously, so the handler has run by the time the next line
        // checks the flag.
        d.main->objectPanel().select(text);
        QVERIFY(clicked);
        QVERIFY(!d.main->objectPanel().isFilling());
        QCOMPARE(d.button(1)->text(), QStringLiteral("mm"));
        QCOMPARE(d.box(0)->text(), QStringLiteral("152.4"));
        QCOMPARE(d.main->labelFrame().unit(), ScaleMode::Millimetres);
        QVERIFY(d.main->settings().setting(Setting::ScaleMode).isEmpty());
        QCOMPARE(surface(), before.data());
    }

    // Ten thousand millimetres of height are refused with a critical message; the box, the
    // accepted size and the surface keep the 101.6 default.
    void labelTooLongRestoresTheLastSize()
    {
        Designer d;
        QVERIFY(d.start());
        // Ten metres are more than any label can be.
        d.type(1, QStringLiteral("10000"));
        d.click(2);
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Label too long!")});
        QCOMPARE(d.prompter.messages().first().icon, Prompter::Icon::Critical);
        QCOMPARE(d.box(1)->text(), QStringLiteral("101.6"));
        QCOMPARE(d.main->labelFrame().acceptedSize().height(), 101.6);
        DesignSurface *s = surface();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->labelHeight(), 101.6);
        QCOMPARE(s->size(), QSize(600, 411));
    }

    // 1e9 parses as a number and is refused as too long, while 1e400 is beyond the range of a
    // double, so it is reported as not a number at all.
    void badSizeKeepsThePreviousSize_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty width") << 0 << "" << "Label width \"\" is not a number.";
        QTest::newRow("letters") << 0 << "abc" << "Label width \"abc\" is not a number.";
        QTest::newRow("negative height") << 1 << "-5" << "Label height must be greater than 0.";
        QTest::newRow("zero height") << 1 << "0" << "Label height must be greater than 0.";
        QTest::newRow("absurd width") << 0 << "1e9" << "Label too long!";
        QTest::newRow("overflowing height") << 1 << "1e400" << "Label height \"1e400\" is not a number.";
    }
    // First 80 by 50 is accepted, so the values restored later differ from the defaults.
    void badSizeKeepsThePreviousSize()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Designer d;
        QVERIFY(d.start());
        d.type(0, QStringLiteral("80"));
        d.type(1, QStringLiteral("50"));
        d.click(2);
        const QSize accepted = surface()->size();

        d.type(box, text);
        d.click(2);
        QCOMPARE(d.prompter.texts(), QStringList{message});
        QCOMPARE(d.prompter.messages().first().icon, Prompter::Icon::Critical);
        // Both boxes go back to the accepted values, including the one that was not edited.
        QCOMPARE(d.box(0)->text(), QStringLiteral("80"));
        QCOMPARE(d.box(1)->text(), QStringLiteral("50"));
        QCOMPARE(d.main->labelFrame().acceptedSize().width(), 80.0);
        QCOMPARE(d.main->labelFrame().acceptedSize().height(), 50.0);
        DesignSurface *s = surface();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->size(), accepted);
        QCOMPARE(s->labelWidth(), 80.0);
        QVERIFY(d.main->isVisible());
    }

    // A bad width blocks the unit switch: the unit stays millimetres, the width box shows the
    // accepted 152.4 again, and the same surface remains.
    void unitSwitchRefusesABadSize()
    {
        Designer d;
        QVERIFY(d.start());
        QPointer<DesignSurface> before = surface();
        d.type(0, QStringLiteral("wide"));
        d.click(1);
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Label width \"wide\" is not a number.")});
        QCOMPARE(d.button(1)->text(), QStringLiteral("mm"));
        QCOMPARE(d.main->labelFrame().unit(), ScaleMode::Millimetres);
        QCOMPARE(d.box(0)->text(), QStringLiteral("152.4"));
        QCOMPARE(surface(), before.data());
    }

    void tooLongAfterAUnitSwitchRestoresInTheNewUnit()
    {
        Designer d;
        QVERIFY(d.start());
        d.type(1, QStringLiteral("6000"));
        d.click(1); // 6000 mm become 236.22 inches, more than any label can be
        QCOMPARE(d.prompter.texts(), QStringList{QStringLiteral("Label too long!")});
        // The switch itself goes through, and the restored height then shows "4" without decimals,
        // unlike the "4.00" shown after a normal switch.
        QCOMPARE(d.button(1)->text(), QStringLiteral("inch"));
        QCOMPARE(d.box(1)->text(), QStringLiteral("4"));
        QCOMPARE(surface()->surfaceGeometry().bottomEdge()->position, 4.1);
        QVERIFY(surface()->isVisible());
    }

    void pointerReadoutAndMarkers_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("text");
        // 20 px = 5.29 mm, 30 px = 7.94 mm; 20 px = 0.208 in, 50 px = 0.521 in.
        QTest::newRow("millimetres") << QByteArray() << QPoint(20, 30) << "0.3 mm  :  2.9 mm";
        QTest::newRow("inches") << QByteArray("[General]\nScaleMode=5\n") << QPoint(20, 50) << "0.11 ''  :  0.42 ''";
    }
    // Each row moves the pointer to a pixel and compares the readout text and the two marker
    // positions.
    void pointerReadoutAndMarkers()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QPoint, pixel);
        QFETCH(QString, text);
        Designer d(settings);
        QVERIFY(d.start());
        DesignSurface *s = surface();
        // Waiting for exposure ensures the synthetic mouse move reaches a shown surface.
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QTest::mouseMove(s, pixel);
        // QTRY_COMPARE retries until the readout updates, in case the update is delivered later
        // than the move.
        QTRY_COMPARE(d.readout(), text);
        // The markers are placed at the pointer's pixel coordinates, not in label units.
        QCOMPARE(s->hIdentifyX(), double(pixel.x()));
        QCOMPARE(s->vIdentifyY(), double(pixel.y()));

        // Over a control on the surface (here the corner square) nothing follows.
        QTest::mouseMove(s, QPoint(4, 4));
        QCOMPARE(s->hIdentifyX(), double(pixel.x()));
        QCOMPARE(d.readout(), text);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, with init() before each
// one.
QTEST_MAIN(LabelFrameTest)
#include "tst_labelframe.moc"
