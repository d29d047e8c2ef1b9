/*
 * Tests NotifyIcon from the outside. They check how long the tool tip, balloon title and balloon
 * text may be, which sequences of show, hide, balloon and restore calls leave the icon shown or
 * holding a balloon, and how desktop tray notifications become its own signals. Each test builds
 * its own NotifyIcon. Those built with true as the first argument find a QSystemTrayIcon child
 * through findChild, then compare its visibility and tool tip with the icon's or emit its signals
 * by hand. The length limits go through cut, which routes one string into one of the three fields
 * and reads back what was kept.
 */
#include "shell/NotifyIcon.h"
#include "shell/ProgramIcon.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QtTest>

using namespace tavrin;

namespace {

// Text of `count` repetitions of `unit`.
QString repeated(const QString &unit, int count) { return unit.repeated(count); }

// Used to check that limits count whole characters, not UTF-16 units: 130 of these are 260 units.
const QString kEmoji = QStringLiteral("\U0001F4E6");     // one character, a surrogate pair in UTF-16
// The tip test expects the letter and its mark to be kept or dropped together when they straddle
// the limit.
const QString kCombined = QStringLiteral("e\u0301");     // e + combining acute: one letter, two characters

// Selects which of the three limited strings cut writes: the tool tip, or the balloon's title or
// text.
enum class Field { Tip, Title, Text };

// Writes input into the chosen field and returns what NotifyIcon kept. For a balloon the other
// field gets an empty string, so one call checks one limit. The icon must already be shown, or no
// balloon is recorded and the marker string comes back, which no expected value equals.
QString cut(NotifyIcon &icon, Field field, const QString &input)
{
    if (field == Field::Tip) {
        icon.setToolTip(input);
        return icon.ToolTip();
    }
    icon.showBalloon(field == Field::Title ? input : QString(), field == Field::Text ? input : QString());
    const auto shown = icon.balloon();
    // The marker makes a missing balloon fail QCOMPARE with a readable value instead of
    // dereferencing an empty balloon().
    return !shown ? QStringLiteral("<no balloon>") : field == Field::Title ? shown->title : shown->text;
}

} // namespace

// Registers Field with Qt's meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(Field)

class NotifyIconTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected values count characters, not UTF-16 units: the tip keeps 127, the title 63 and the
    // text 255. Example: 130 emoji are 260 units, and the tip keeps 127 emoji, 254 units, with no
    // pair split.
    void limitsCutAtCharacters_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString x200 = repeated(QStringLiteral("x"), 200);
        QTest::newRow("short tip kept") << Field::Tip << "Pelagon 1.0.171" << "Pelagon 1.0.171";
        // x200 is longer than every limit, so its prefixes give inputs exactly at and just past
        // each one.
        QTest::newRow("200-character tip") << Field::Tip << x200 << x200.left(127);
        QTest::newRow("tip of exactly 127") << Field::Tip << x200.left(127) << x200.left(127);
        QTest::newRow("tip of 128") << Field::Tip << x200.left(128) << x200.left(127);
        QTest::newRow("Cyrillic tip counts letters, not bytes")
            << Field::Tip << repeated(QStringLiteral("ж"), 200) << repeated(QStringLiteral("ж"), 127);
        QTest::newRow("emoji tip counts pairs once")
            << Field::Tip << repeated(kEmoji, 130) << repeated(kEmoji, 127);
        // 126 x's plus the pair make 127 characters, exactly the limit, so the pair stays and only
        // the tail is cut.
        QTest::newRow("pair straddling the limit stays whole")
            << Field::Tip << x200.left(126) + kEmoji + QStringLiteral("tail") << x200.left(126) + kEmoji;
        // 127 x's fill the limit; the pair would be the 128th character and is dropped with both
        // halves.
        QTest::newRow("pair just past the limit is dropped whole")
            << Field::Tip << x200.left(127) + kEmoji << x200.left(127);
        // The e and its mark would be characters 127 and 128; cutting at 127 would leave a bare e,
        // so the e goes too and 126 x's remain.
        QTest::newRow("combining mark is not parted from its letter")
            << Field::Tip << x200.left(126) + kCombined + QStringLiteral("z") << x200.left(126);
        QTest::newRow("empty tip") << Field::Tip << "" << "";

        QTest::newRow("title of 63 kept") << Field::Title << x200.left(63) << x200.left(63);
        QTest::newRow("title cut to 63") << Field::Title << x200 << x200.left(63);
        QTest::newRow("Greek title") << Field::Title << repeated(QStringLiteral("λ"), 100) << repeated(QStringLiteral("λ"), 63);
        QTest::newRow("emoji title") << Field::Title << repeated(kEmoji, 64) << repeated(kEmoji, 63);

        // Alternating ab makes the cut position visible: 255 characters end on an a.
        QTest::newRow("text of 255 kept") << Field::Text << repeated(QStringLiteral("ab"), 200).left(255)
                                          << repeated(QStringLiteral("ab"), 200).left(255);
        QTest::newRow("text cut to 255") << Field::Text << repeated(QStringLiteral("ab"), 200)
                                         << repeated(QStringLiteral("ab"), 200).left(255);
        // Each of these Chinese characters is one UTF-16 unit, so a 255-character cut equals
        // left(255).
        QTest::newRow("Chinese text") << Field::Text << repeated(QStringLiteral("标签"), 200)
                                      << repeated(QStringLiteral("标签"), 200).left(255);
        QTest::newRow("emoji text") << Field::Text << repeated(kEmoji, 300) << repeated(kEmoji, 255);
    }
    void limitsCutAtCharacters()
    {
        QFETCH(Field, field);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Shown first, because a balloon given to an unshown icon is not kept (see stateRules).
        NotifyIcon icon(false, nullptr);
        icon.Show();
        const QString result = cut(icon, field, input);
        QCOMPARE(result, expected);
        // Never half a surrogate pair at the end.
        QVERIFY(result.isEmpty() || !result.back().isHighSurrogate());
    }

    // A script of calls and the state after it.
    void stateRules_data()
    {
        // calls lists method names that stateRules replays in order; shown and balloon are the
        // expected Shown() and balloon().has_value() afterwards.
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("balloon");
        QTest::newRow("new icon is not shown") << QStringList{} << false << false;
        QTest::newRow("show") << QStringList{"Show"} << true << false;
        // Show is not counted: one Hide undoes two Shows.
        QTest::newRow("show twice") << QStringList{"Show", "Show"} << true << false;
        QTest::newRow("show twice, hide once") << QStringList{"Show", "Show", "Hide"} << false << false;
        QTest::newRow("hide when not shown") << QStringList{"Hide"} << false << false;
        QTest::newRow("show again after hide") << QStringList{"Show", "Hide", "Show"} << true << false;
        QTest::newRow("balloon before show shows nothing") << QStringList{"Balloon"} << false << false;
        // A balloon asked for while hidden is not queued for the next Show.
        QTest::newRow("balloon before show stays unshown after show") << QStringList{"Balloon", "Show"} << true << false;
        QTest::newRow("balloon when shown") << QStringList{"Show", "Balloon"} << true << true;
        QTest::newRow("tip change removes balloon") << QStringList{"Show", "Balloon", "ToolTip"} << true << false;
        QTest::newRow("icon change removes balloon") << QStringList{"Show", "Balloon", "Icon"} << true << false;
        QTest::newRow("balloon hide") << QStringList{"Show", "Balloon", "BalloonHide"} << true << false;
        QTest::newRow("balloon hide when not shown") << QStringList{"BalloonHide"} << false << false;
        QTest::newRow("hide removes balloon") << QStringList{"Show", "Balloon", "Hide"} << false << false;
        QTest::newRow("balloon after tip change") << QStringList{"Show", "ToolTip", "Balloon"} << true << true;
        // Restore(hide) passes true and Restore(keep) passes false; with no window minimized to
        // the tray, neither changes whether the icon is shown.
        QTest::newRow("restore without minimize keeps icon")
            << QStringList{"Show", "Restore(hide)"} << true << false;
        QTest::newRow("restore without minimize on hidden icon")
            << QStringList{"Restore(keep)"} << false << false;
    }
    void stateRules()
    {
        QFETCH(QStringList, calls);
        QFETCH(bool, shown);
        QFETCH(bool, balloon);
        // Every script runs twice, without and with a tray, so each rule must hold either way;
        // where a QSystemTrayIcon child exists, its visibility must match Shown().
        for (bool systemTray : {false, true}) {
            NotifyIcon icon(systemTray, nullptr);
            // Set before any call, so the Icon step replaces a real icon with an empty one.
            icon.setIcon(programIcon());
            for (const QString &call : calls) {
                if (call == QLatin1String("Show"))
                    icon.Show();
                else if (call == QLatin1String("Hide"))
                    icon.Hide();
                else if (call == QLatin1String("Balloon"))
                    icon.showBalloon(QStringLiteral("Tavrin"), QStringLiteral("Running!"), NotifyIcon::BalloonIcon::Information);
                else if (call == QLatin1String("BalloonHide"))
                    icon.hideBalloon();
                else if (call == QLatin1String("ToolTip"))
                    icon.setToolTip(QStringLiteral("Pelagon 2.0.0"));
                else if (call == QLatin1String("Icon"))
                    icon.setIcon(QIcon());
                else if (call.startsWith(QLatin1String("Restore")))
                    icon.Restore(call == QLatin1String("Restore(hide)"));
            }
            QCOMPARE(icon.Shown(), shown);
            QCOMPARE(icon.balloon().has_value(), balloon);
            if (auto *tray = icon.findChild<QSystemTrayIcon *>())
                QCOMPARE(tray->isVisible(), shown);
        }
    }

    // A tool tip set before Show is stored already cut to 127 characters and handed to the tray
    // when Show runs.
    void valuesWrittenBeforeShowAreUsedByShow()
    {
        NotifyIcon icon(true, nullptr);
        icon.setToolTip(QStringLiteral("x").repeated(200));
        QCOMPARE(icon.ToolTip().size(), 127);
        icon.Show();
        auto *tray = icon.findChild<QSystemTrayIcon *>();
        QVERIFY(tray);
        QCOMPARE(tray->toolTip(), icon.ToolTip());
        QVERIFY(tray->isVisible());
    }

    // Each integer from 0 to 4 is cast to BalloonIcon and must come back unchanged from
    // balloon()->icon.
    void balloonKeepsItsIcon_data()
    {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind <= 4; ++kind)
            QTest::addRow("icon %d", kind) << kind;
    }
    void balloonKeepsItsIcon()
    {
        QFETCH(int, kind);
        NotifyIcon icon(true, nullptr);
        icon.Show();
        icon.showBalloon(QStringLiteral("T"), QStringLiteral("text"), NotifyIcon::BalloonIcon(kind));
        QVERIFY(icon.balloon());
        QCOMPARE(int(icon.balloon()->icon), kind);
    }

    void minimizeToTrayAndRestore_data()
    {
        QTest::addColumn<bool>("hideIcon");
        QTest::newRow("restore keeping the icon") << false;
        QTest::newRow("restore hiding the icon") << true;
    }
    // minimizeToTray hides the window and shows the icon. Restore brings the window back
    // unminimized, hides the icon only when passed true, then forgets the window.
    void minimizeToTrayAndRestore()
    {
        QFETCH(bool, hideIcon);
        NotifyIcon icon(false, nullptr);
        QWidget form;
        // showMinimized leaves the widget visible, so the later !isVisible proves that
        // minimizeToTray hid it.
        form.showMinimized();
        QVERIFY(form.isVisible());

        icon.minimizeToTray(&form);
        QVERIFY(icon.Shown());
        QVERIFY(!form.isVisible());

        icon.Restore(hideIcon);
        QVERIFY(form.isVisible());
        QVERIFY(!(form.windowState() & Qt::WindowMinimized));
        QCOMPARE(icon.Shown(), !hideIcon);

        // The window is forgotten: a second Restore does nothing.
        form.hide();
        // The icon is shown again so that Restore(true) doing nothing shows up as Shown() staying
        // true.
        icon.Show();
        icon.Restore(true);
        QVERIFY(!form.isVisible());
        QVERIFY(icon.Shown());
    }

    // The window is deleted after minimizeToTray. With nothing left to restore, Restore(true) must
    // leave the icon shown rather than touch the deleted widget.
    void restoreAfterTheWindowIsGoneDoesNothing()
    {
        NotifyIcon icon(false, nullptr);
        auto *form = new QWidget;
        form->show();
        icon.minimizeToTray(form);
        delete form;
        icon.Restore(true);
        QVERIFY(icon.Shown());
    }

    // Mouse and balloon notifications of the desktop's tray become events.
    void trayNotificationsRaiseEvents_data()
    {
        // Each activation reason raises at most one signal; middle clicks and unknown reasons
        // raise none.
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("event");
        QTest::newRow("right click") << int(QSystemTrayIcon::Context) << "ContextMenu";
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << "Activate";
        QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << "Click";
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << "";
        QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << "";
    }
    void trayNotificationsRaiseEvents()
    {
        QFETCH(int, reason);
        QFETCH(QString, event);
        NotifyIcon icon(true, nullptr);
        icon.Show();
        QSignalSpy activate(&icon, &NotifyIcon::Activate);
        QSignalSpy click(&icon, &NotifyIcon::Click);
        QSignalSpy menu(&icon, &NotifyIcon::ContextMenu);
        auto *tray = icon.findChild<QSystemTrayIcon *>();
        QVERIFY(tray);
        // Emits the tray's activated signal by hand, as the desktop would on a click; then exactly
        // one spy, or none, must have counted.
        Q_EMIT tray->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(activate.count(), event == QLatin1String("Activate") ? 1 : 0);
        QCOMPARE(click.count(), event == QLatin1String("Click") ? 1 : 0);
        QCOMPARE(menu.count(), event == QLatin1String("ContextMenu") ? 1 : 0);
    }

    // A click on the balloon ends it: balloon() is empty afterwards, and only balloonClicked
    // fires, not balloonDismissed.
    void balloonClickRaisesBalloonClickAndEndsTheBalloon()
    {
        NotifyIcon icon(true, nullptr);
        icon.Show();
        icon.showBalloon(QStringLiteral("Tavrin"), QStringLiteral("Running!"));
        QSignalSpy clicked(&icon, &NotifyIcon::balloonClicked);
        QSignalSpy dismissed(&icon, &NotifyIcon::balloonDismissed);
        Q_EMIT icon.findChild<QSystemTrayIcon *>()->messageClicked();
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!icon.balloon());
        QCOMPARE(dismissed.count(), 0);
    }

    // Offscreen there is no system tray: the default icon does without one.
    void withoutTrayTheIconStillWorks()
    {
        // The test relies on running where no system tray exists, which the offscreen platform
        // guarantees.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        NotifyIcon icon;
        QVERIFY(!icon.hasSystemTray());
        QVERIFY(!icon.findChild<QSystemTrayIcon *>());
        icon.setToolTip(QStringLiteral("Pelagon 0.1.0"));
        icon.Show();
        icon.showBalloon(QStringLiteral("Tavrin"), QStringLiteral("Running!"), NotifyIcon::BalloonIcon::Warning);
        QVERIFY(icon.Shown());
        QCOMPARE(icon.balloon()->text, QStringLiteral("Running!"));
        icon.Hide();
        QVERIFY(!icon.Shown());
    }
};

// QTEST_MAIN creates a QApplication, which QWidget and QSystemTrayIcon require.
QTEST_MAIN(NotifyIconTest)
#include "tst_notifyicon.moc"
