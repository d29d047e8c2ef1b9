/*
 * Tests the main window's tray icon and its context menu in the designer and runtime editions.
 * Each test builds a window over a freshly prepared program folder, loads it and waits until it is
 * ready. The tests check that tray entries are the same actions as the menu bar's, and how publish
 * files and a stored connection enable entries at start. They also check the start-up balloons,
 * right clicks and other icon events, and the single About window. One test runs the runtime
 * program as a separate process on the offscreen platform and reads its log.
 */
#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/NotifyIcon.h"
#include "shell/ProgramVersion.h"
#include "core/SettingsStore.h"
#include "shell/AboutDialog.h"

#include <QTimer>
#include <QAction>
#include <QMenuBar>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace tavrin;

namespace {

// A failing QVERIFY here returns only from this helper; the caller carries on, but the test is
// still reported as failed.
void start(MainWindow &w)
{
    QVERIFY(w.load());
    QTRY_VERIFY(w.isReady());
}

// Lists a menu's entries as texts, with "-" for each separator.
QStringList menuTexts(const QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// A designer-edition main window in a prepared program folder of its own.
struct DesignerWindow {
    // Members are built in declaration order: the folder first, then prepareProgramFolder runs
    // through the comma expression, then the window. The window is therefore made in a prepared
    // folder and destroyed before it.
    test::ProgramFolderFixture folder;
    bool prepared = (prepareProgramFolder(), true);
    MainWindow w{false, CommandLine()};
};

// Clicks a menu entry as a user does, so the menu closes as it would.
void clickEntry(QMenu *menu, QAction *entry)
{
    // Clicks at the centre of the entry's rectangle, so the menu's own handling runs and closes
    // it.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

} // namespace

class TrayMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Prompter::install(&m_prompter); }
    void cleanup() { Prompter::install(nullptr); }

    void startupStateOfTrayAndMenu_data()
    {
        QTest::addColumn<bool>("runtimeEdition");
        QTest::addColumn<bool>("ini");
        QTest::addColumn<bool>("mdb");
        QTest::addColumn<bool>("connection");
        // Makes 2 × 4 × 2 = 16 rows. Bit 0 of files is publish.ini and bit 1 is PublishData.mdb,
        // so files 3 writes both.
        for (bool runtime : {false, true}) {
            for (int files = 0; files < 4; ++files) {
                for (bool connection : {false, true}) {
                    const bool ini = files & 1, mdb = files & 2;
                    QTest::addRow("%s, publish.ini %s, PublishData.mdb %s, connection %s", runtime ? "runtime" : "designer",
                                  ini ? "yes" : "no", mdb ? "yes" : "no", connection ? "set" : "empty")
                        << runtime << ini << mdb << connection;
                }
            }
        }
    }
    void everyTrayCommandIsInTheMenuBar()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        MainWindow w(false, CommandLine());
        start(w);
        // Collects the entries of every menu on the bar. Each tray entry must be the very same
        // QAction, not a copy.
        auto *bar = w.findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QVERIFY(bar && bar->isVisible());
        QList<QAction *> inBar;
        for (QAction *menu : bar->actions())
            inBar += menu->menu()->actions();
        // The same commands, so they are enabled and disabled together.
        for (QAction *entry : w.trayMenu()->actions()) {
            // Cancel only closes the tray menu, so it has no counterpart in the menu bar.
            if (!entry->isSeparator() && entry->objectName() != QLatin1String("mnuCancel"))
                QVERIFY2(inBar.contains(entry), qPrintable(entry->objectName()));
        }
        const std::pair<const char *, QKeySequence::StandardKey> keys[] = {
            {"saveEntry", QKeySequence::Save}, {"openEntry", QKeySequence::Open}, {"printEntry", QKeySequence::Print}};
        for (const auto &[name, key] : keys)
            QCOMPARE(w.findChild<QAction *>(QLatin1String(name))->shortcut(), QKeySequence(key));
    }

    void startupStateOfTrayAndMenu()
    {
        QFETCH(bool, runtimeEdition);
        QFETCH(bool, ini);
        QFETCH(bool, mdb);
        QFETCH(bool, connection);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // The files only need to exist; their content is minimal.
        if (ini)
            folder.write(QStringLiteral("Publish/publish.ini"), "[General]\n");
        if (mdb)
            folder.write(QStringLiteral("Publish/PublishData.mdb"), "x");
        if (connection)
            SettingsStore().saveSetting(Setting::RunTimeConnection, QStringLiteral("Provider=SQLite;Data Source=x.db"));

        MainWindow w(runtimeEdition, CommandLine());
        // The spy is made before start so the balloons raised while loading are recorded.
        QSignalSpy balloons(&w, &MainWindow::balloonRequested);
        start(w);

        QCOMPARE(menuTexts(w.trayMenu()), (QStringList{"Close", "-", "Merge Label Database", "Replace Label Database",
                                                      "Remove RunTime Setting", "-", "Set Printers", "-", "Cancel"}));
        // Merge and Replace are enabled only when both publish files exist; removing the runtime
        // setting only when a connection is stored.
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("mnuMergePubLabel"))->isEnabled(), ini && mdb);
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("mnuReplaceWithNewPublish"))->isEnabled(), ini && mdb);
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("mnuRRT"))->isEnabled(), connection);
        QVERIFY(w.findChild<QAction *>(QStringLiteral("mnuClose"))->isEnabled());
        QVERIFY(w.findChild<QAction *>(QStringLiteral("mnuChangePrinter"))->isEnabled());
        QVERIFY(w.findChild<QAction *>(QStringLiteral("mnuCancel"))->isEnabled());

        // The tray icon carries the caption and the balloons of the start.
        NotifyIcon *tray = w.trayIcon();
        QVERIFY(tray->Shown());
        QCOMPARE(tray->ToolTip(), QStringLiteral("Pelagon ") + programVersion());
        QCOMPARE(tray->ToolTip(), w.windowTitle());
        // Only the runtime edition without a connection adds a warning balloon after "Running!".
        // That gives two balloons, with the warning the last one the icon holds.
        const bool warns = runtimeEdition && !connection;
        QCOMPARE(balloons.count(), warns ? 2 : 1);
        // Argument 1 of the first balloon signal is its text.
        QCOMPARE(balloons.at(0).at(1).toString(), QStringLiteral("Running!"));
        const auto last = tray->balloon();
        QVERIFY(last);
        QCOMPARE(last->title, QCoreApplication::applicationName());
        QCOMPARE(last->text, warns ? QStringLiteral("There have not sets database conectivity!") : QStringLiteral("Running!"));
        QCOMPARE(last->icon, warns ? NotifyIcon::BalloonIcon::Warning : NotifyIcon::BalloonIcon::Information);
    }

    // A right click pops the menu up; "Cancel" only closes it, "Close" ends the program.
    void rightClickMenu_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("running");
        QTest::newRow("Cancel") << "mnuCancel" << true;
        QTest::newRow("Close") << "mnuClose" << false;
    }
    void rightClickMenu()
    {
        QFETCH(QString, entry);
        QFETCH(bool, running);
        DesignerWindow d;
        start(d.w);
        // Emits the icon's context-menu signal as a right click on the icon would.
        Q_EMIT d.w.trayIcon()->ContextMenu();
        QTRY_VERIFY(d.w.trayMenu()->isVisible());
        clickEntry(d.w.trayMenu(), d.w.findChild<QAction *>(entry));
        QTRY_VERIFY(!d.w.trayMenu()->isVisible());
        // After Cancel the window and icon stay up; after Close both are gone.
        QTRY_COMPARE(d.w.isVisible(), running);
        QCOMPARE(d.w.trayIcon()->Shown(), running);
    }

    void otherTrayEventsDoNothing()
    {
        DesignerWindow d;
        start(d.w);
        Q_EMIT d.w.trayIcon()->Click();
        Q_EMIT d.w.trayIcon()->Activate();
        // The short wait lets queued handling of the two events run before the menu and window are
        // checked.
        QTest::qWait(20);
        QVERIFY(!d.w.trayMenu()->isVisible());
        QVERIFY(d.w.isVisible());
    }

    void versionInfoOpensOneAboutWindow()
    {
        DesignerWindow d;
        MainWindow &w = d.w;
        start(w);
        auto *versionInfo = w.findChild<QPushButton *>(QStringLiteral("Label2(4)"));
        QVERIFY(versionInfo);
        QCOMPARE(versionInfo->text(), QStringLiteral("Version Info"));
        QTest::mouseClick(versionInfo, Qt::LeftButton);
        QTRY_COMPARE(w.findChildren<AboutDialog *>().size(), 1);
        auto *about = w.findChild<AboutDialog *>();
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        // A second click reuses the open About window instead of adding another.
        QTest::mouseClick(versionInfo, Qt::LeftButton);
        QCOMPARE(w.findChildren<AboutDialog *>().size(), 1);
    }

    // Where the desktop has no tray (here: the offscreen platform) the program
    // runs on, and the start-up balloons go to its log.
    void withoutTrayBalloonsGoToTheLog()
    {
        test::ProgramFolderFixture folder;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process gets its own home folder, ends as soon as it is ready, and runs on the
        // offscreen platform, which has no tray.
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        env.insert(QStringLiteral("TAVRIN_EXIT_WHEN_READY"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(test::programPath(true), {});
        // Waits up to 60 seconds. The exit code is read only after the exit status shows a normal
        // end.
        QVERIFY(program.waitForFinished(60000));
        const QString log = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Tavrin_rt [information]: Running!")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Tavrin_rt [warning]: There have not sets database conectivity!")), qPrintable(log));
    }

private:
    ScriptedPrompter m_prompter;
};

QTEST_MAIN(TrayMenuTest)
#include "tst_traymenu.moc"
