// The print station without a window: what it reads from the settings
// store when it starts, and its tray menu, a view over it.

#include "../extdata/ExternalDb.h"
#include "LabelFixtures.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "core/SettingsStore.h"
#include "extdata/RuntimeCycle.h"
#include "extdata/RuntimeStation.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/NotifyIcon.h"
#include "shell/StationTray.h"
#include "shell/TrayMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tavrin;

namespace {

// Saves one complete runtime settings record through the settings store, so the station starts
// polling the "jobs" table. That table's "flag" column holds "P" for rows to print and "D" once
// they are done, and the label named is "Box10". Only the cycle differs between callers. The
// connection names a data source under /nonexistent.
void storeRuntimeSettings(const QString &cycle)
{
    RuntimeSettings s;
    s.connection = QStringLiteral("Provider=SQLite;Data Source=/nonexistent/jobs.db");
    s.table = QStringLiteral("jobs");
    s.flag = QStringLiteral("flag");
    s.cycle = cycle;
    s.execute = QStringLiteral("P");
    s.completed = QStringLiteral("D");
    s.labelNameField = QStringLiteral("labelname");
    s.labelName = QStringLiteral("Box10");
    s.save(SettingsStore());
}

// Lists a menu's entries as their texts, with "-" for each separator, so a whole menu layout can
// be compared as one string list.
QStringList menuTexts(const QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class StationTrayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installs the scripted prompter before each test and clears what earlier tests recorded, so
    // message checks see only this test's prompts; cleanup removes it again.
    void init()
    {
        Prompter::install(&m_prompter);
        m_prompter.clear();
    }
    void cleanup() { Prompter::install(nullptr); }

    // The station polls with the stored binding, period and label, on the
    // printer the setting names; it makes no window.
    void startsFromTheSettingsStore()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeRuntimeSettings(QStringLiteral("30"));
        // The stored printer setting is an index into FillPrinterList, here its last one, and
        // start must turn it back into the same name: with three printers the stored value is "2".
        const QStringList printers = FillPrinterList();
        SettingsStore().saveSetting(Setting::Printer, QString::number(printers.size() - 1));
        RuntimeStation station;
        QVERIFY(station.start().ok());
        QCOMPARE(station.printer(), printers.last());
        // A successful start leaves the cycle counting, with the length parsed from the stored
        // "30" and its timer running.
        QCOMPARE(station.cycle().state(), RuntimeCycle::State::Counting);
        QCOMPARE(station.cycle().cycleLength(), 30);
        QCOMPARE(station.cycle().runTimeLabelName(), QStringLiteral("Box10"));
        QVERIFY(station.cycle().cycleTimer()->isActive());
        const LabelBinding binding = station.runtimeSettings().binding();
        QCOMPARE(binding.connection, QStringLiteral("Provider=SQLite;Data Source=/nonexistent/jobs.db"));
        QCOMPARE(binding.labelNameColumn, QStringLiteral("labelname"));
        QCOMPARE(binding.executeValue, QStringLiteral("P"));
        QCOMPARE(binding.completedValue, QStringLiteral("D"));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        // Stopping halts the cycle timer, so no further checks run after stop.
        station.stop();
        QVERIFY(!station.cycle().cycleTimer()->isActive());
    }

    void aPrinterThatIsGoneStopsTheStart()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // The index 500 is taken to lie past the printer list. Start then fails with an "out of
        // range" message, and the cycle stays Off, so a failed start does not poll.
        SettingsStore().saveSetting(Setting::Printer, QStringLiteral("500"));
        RuntimeStation station;
        const Status started = station.start();
        QVERIFY(!started.ok());
        QVERIFY2(started.errorMessage().contains(QLatin1String("out of range")), qPrintable(started.errorMessage()));
        QCOMPARE(station.cycle().state(), RuntimeCycle::State::Off);
    }

    // What the station serves comes from the stores alone: the runtime
    // label's own stored binding goes before the runtime settings' (another
    // table, another completed value), and the chunk setting sizes what one
    // check claims; the rest follows at once.
    void servesWhatTheStoresHold_data()
    {
        // An empty chunk leaves the chunk setting unstored. markedAtFirstCheck is how many of the
        // five rows the first check marks: all five with no chunk, or the chunk size otherwise.
        // completed is "C" from the runtime settings or "L" from the label.
        QTest::addColumn<bool>("labelBound");
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<int>("markedAtFirstCheck");
        QTest::addColumn<QString>("completed");
        QTest::newRow("runtime settings' binding") << false << "" << 5 << "C";
        QTest::newRow("runtime settings' binding, chunk 2") << false << "2" << 2 << "C";
        QTest::newRow("the label's own binding") << true << "" << 5 << "L";
        QTest::newRow("the label's own binding, chunk 3") << true << "3" << 3 << "L";
    }
    void servesWhatTheStoresHold()
    {
        QFETCH(bool, labelBound);
        QFETCH(QString, chunk);
        QFETCH(int, markedAtFirstCheck);
        QFETCH(QString, completed);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        test::ExternalDb db(test::ExternalDb::SQLite);
        // Two tables receive the same five printable rows. The runtime settings point at the decoy
        // only when the label has its own binding, so marks in the orders table show which binding
        // won.
        const QString orders = db.jobTable();
        const QString decoy = db.jobTable();
        for (int id = 1; id <= 5; ++id) {
            db.insertJob(orders, id, "Box10", "P");
            db.insertJob(decoy, id, "Box10", "P");
        }
        LabelRecord label = test::labelRecord(QStringLiteral("Box10"), ScaleMode::Millimetres, 50, 30);
        if (labelBound) {
            label.Database = db.connectionString();
            label.Table = orders;
            label.hasFlagFields = true;
            label.prnFlag = QStringLiteral("flag");
            label.prnLabelName = QStringLiteral("labelname");
            label.prnExecute = QStringLiteral("P");
            label.prnCompleted = QStringLiteral("L");
        }
        QVERIFY(test::storeLabel(label, {test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("x"), 5, 5, 30, 6)}) > 0);
        // Fields in the order connection, table, flag, cycle, execute, completed, label-name
        // column, label name; the cycle is one second.
        RuntimeSettings settings{db.connectionString(), labelBound ? decoy : orders, "flag", "1", "P", "C", "labelname", "Box10"};
        settings.save(SettingsStore());
        if (!chunk.isEmpty())
            SettingsStore().saveSetting(Setting::RunTimeChunk, chunk);

        RuntimeStation station;
        QVERIFY(station.start().ok());
        // The first check is run directly instead of waiting for the timer, so its count is exact;
        // QTRY_COMPARE then waits for the remaining rows to be marked.
        station.cycle().checkFlags();
        QCOMPARE(db.flags(orders).values().count(completed), markedAtFirstCheck);
        QTRY_COMPARE(db.flags(orders).values().count(completed), 5);
        // The decoy table must keep all five rows at "P", whichever row case runs.
        QCOMPARE(db.flags(decoy).values(), QList<QString>(5, QStringLiteral("P")));
        // No prompt may appear while serving; on failure the prompt texts are printed.
        QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));
    }

    // The tray menu is the designer's, its only window; its entries work on
    // the station's settings.
    void trayMenuActsOnTheStation()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        storeRuntimeSettings(QStringLiteral("30"));
        RuntimeStation station;
        QVERIFY(station.start().ok());
        StationTray tray(station);
        tray.show();
        QCOMPARE(menuTexts(tray.menu().menu()), (QStringList{"Close", "-", "Merge Label Database", "Replace Label Database",
                                                             "Remove RunTime Setting", "-", "Set Printers", "-", "Cancel"}));
        QVERIFY(tray.menu().icon()->Shown());
        QVERIFY(tray.menu().removeRuntimeEntry()->isEnabled());
        QVERIFY(!tray.menu().mergeEntry()->isEnabled()); // nothing published
        // Each top-level widget must be the tray menu itself; the class name is printed for any
        // other one.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(w == tray.menu().menu(), qPrintable(w->metaObject()->className()));

        QSignalSpy end(&tray, &StationTray::endRequested);
        // Removing the runtime setting asks to end with ExitOk and prompts for a restart. It
        // clears the stored connection and label name but keeps the cycle.
        tray.menu().removeRuntimeEntry()->trigger();
        QCOMPARE(end.size(), 1);
        QCOMPARE(end.first().first().toInt(), int(ExitOk));
        QVERIFY(m_prompter.contains(QStringLiteral("You must to restart application to take changes.")));
        const RuntimeSettings left = RuntimeSettings::load(SettingsStore());
        QCOMPARE(left.connection, QString());
        QCOMPARE(left.labelName, QString());
        QCOMPARE(left.cycle, QStringLiteral("30")); // the cycle stays

        // Close also asks to end with ExitOk, so the spy now holds two requests.
        tray.menu().closeEntry()->trigger();
        QCOMPARE(end.size(), 2);
        QCOMPARE(end.last().first().toInt(), int(ExitOk));
    }

private:
    // Records the messages the code under test shows; init installs it and each test reads it.
    ScriptedPrompter m_prompter;
};

QTEST_MAIN(StationTrayTest)
#include "tst_stationtray.moc"
