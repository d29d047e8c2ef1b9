/*
 * Drives the main window, its start-up and command-line printing inside the test process, with a
 * ScriptedPrompter installed so that messages are recorded rather than shown. Each test makes a
 * ProgramFolderFixture, usually calls prepareProgramFolder, may store settings through
 * SettingsStore, and then builds a MainWindow or CommandLinePrint and starts it. Part of start-up
 * runs on a delayed timer, so the helper start waits for isReady before any check. The checks then
 * find widgets, actions and timers by object name through findChild and compare their state.
 */
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "extdata/RuntimeCycle.h"
#include "extdata/RuntimeStation.h"
#include "label/LabelDatabase.h"
#include "shell/Application.h"
#include "shell/CommandLinePrint.h"
#include "shell/MainWindow.h"
#include "shell/DatabasePanel.h"
#include "core/ProgramFolder.h"

#include <QTimer>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace tavrin;

namespace {

// Finds a QLineEdit by object name anywhere below the window and returns its text.
QString text(MainWindow &w, const char *name) { return w.findChild<QLineEdit *>(QLatin1String(name))->text(); }

// Collects the item texts in their order, so a whole list compares in one QCOMPARE.
QStringList comboItems(MainWindow &w, const char *name)
{
    auto *box = w.findChild<QComboBox *>(QLatin1String(name));
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Starts the main window as the entry routine does and waits for the delayed stage.
void start(MainWindow &w)
{
    // load must succeed first; isReady turns true only after the delayed stage, so QTRY_VERIFY
    // keeps the event loop running until it does.
    QVERIFY(w.load());
    QTRY_VERIFY(w.isReady());
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts with the scripted prompter installed and its recorded messages cleared, so
    // message counts come only from that test.
    void init() { Prompter::install(&m_prompter); m_prompter.clear(); }
    void cleanup() { Prompter::install(nullptr); }

    void editionsAndCommandLines_data()
    {
        QTest::addColumn<bool>("runtimeEdition");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("runtime");
        // In the designer edition "-r" and "-rr" turn on runtime mode while "-x" and a lone dash
        // do not; the runtime edition is hidden and in runtime mode with any of these command
        // lines.
        QTest::newRow("designer, empty") << false << "" << true << false;
        QTest::newRow("designer, -r") << false << "-r" << true << true;
        QTest::newRow("designer, -rr") << false << "-rr" << true << true;
        QTest::newRow("designer, -x") << false << "-x" << true << false;
        QTest::newRow("designer, lone dash") << false << "-" << true << false;
        QTest::newRow("runtime, empty") << true << "" << false << true;
        QTest::newRow("runtime, -x") << true << "-x" << false << true;
    }
    void editionsAndCommandLines()
    {
        QFETCH(bool, runtimeEdition);
        QFETCH(QString, commandLine);
        QFETCH(bool, visible);
        QFETCH(bool, runtime);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        MainWindow w(runtimeEdition, CommandLine(commandLine));
        start(w);
        // The expected title is a fixed name followed by the three version macros joined with
        // dots.
        QCOMPARE(w.windowTitle(), QStringLiteral("Pelagon %1.%2.%3").arg(TAVRIN_VERSION_MAJOR).arg(TAVRIN_VERSION_MINOR).arg(TAVRIN_VERSION_PATCH));
        QCOMPARE(w.isVisible(), visible);
        QCOMPARE(w.isRuntimeMode(), runtime);
        QVERIFY(w.isStarted());
        QCOMPARE(comboItems(w, "ComboBox2"),
                 (QStringList{"5", "10", "15", "20", "30", "60", "120", "240", "600"}));
        // The runtime settings (cycle "10" when none is stored) are shown unless a
        // designer-edition command line skips them.
        if (commandLine.isEmpty() || runtime)
            QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("ComboBox2"))->currentText(), QStringLiteral("10"));
        QCOMPARE(comboItems(w, "ComboBox3"), (QStringList{"AlignLeft", "AlignRight", "AlignCenter"}));
        QVERIFY(comboItems(w, "ComboBox1").size() > 0);
        // The built-in PDF printer at each resolution, its entry naming it.
        for (const char *entry : {"Tavrin PDF (203 dpi)", "Tavrin PDF (300 dpi)", "Tavrin PDF (600 dpi)"})
            QVERIFY(comboItems(w, "Printeri").contains(QLatin1String(entry)));
        // Runtime mode polls; otherwise nothing ticks at rest.
        QCOMPARE(w.findChild<QTimer *>(QStringLiteral("cycleTimer"))->isActive(), runtime);
        QVERIFY(!w.findChild<QTimer *>(QStringLiteral("ClosingDelay"))->isActive());
        // No row may raise a message during start-up.
        QVERIFY(m_prompter.messages().isEmpty());
    }

    void unitDefaults_data()
    {
        QTest::addColumn<QString>("scaleMode");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // A null QString means no ScaleMode is stored. Only values that read as 5, including "5.0"
        // and " 5", give inches with a 6.00 by 4.00 label; every other value gives millimetres,
        // the same size converted: 6 x 25.4 = 152.4 and 4 x 25.4 = 101.6.
        QTest::newRow("missing") << QString() << "LABEL [Metric]" << "mm" << "152.4" << "101.6";
        QTest::newRow("6") << "6" << "LABEL [Metric]" << "mm" << "152.4" << "101.6";
        QTest::newRow("5") << "5" << "LABEL [Imperial]" << "inch" << "6.00" << "4.00";
        QTest::newRow("5.0") << "5.0" << "LABEL [Imperial]" << "inch" << "6.00" << "4.00";
        QTest::newRow("blank 5") << " 5" << "LABEL [Imperial]" << "inch" << "6.00" << "4.00";
        QTest::newRow("7") << "7" << "LABEL [Metric]" << "mm" << "152.4" << "101.6";
        QTest::newRow("garbage") << "inch" << "LABEL [Metric]" << "mm" << "152.4" << "101.6";
    }
    void unitDefaults()
    {
        QFETCH(QString, scaleMode);
        QFETCH(QString, frame);
        QFETCH(QString, unit);
        QFETCH(QString, width);
        QFETCH(QString, height);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // isNull, not isEmpty, singles out the "missing" row.
        if (!scaleMode.isNull())
            SettingsStore().saveSetting(Setting::ScaleMode, scaleMode);
        MainWindow w(false, CommandLine());
        start(w);
        QCOMPARE(w.findChild<QGroupBox *>(QStringLiteral("Frame1(0)"))->title(), frame);
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("btnAction(1)"))->text(), unit);
        QCOMPARE(text(w, "TextBox1(0)"), width);
        QCOMPARE(text(w, "TextBox1(1)"), height);
        // The unit setting is read, never written, by start-up.
        QCOMPARE(SettingsStore().setting(Setting::ScaleMode), scaleMode);
    }

    void runtimeModeShrinksTheLabelAndLoadsSettings()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        SettingsStore s;
        // The stored cycle "2.5" reads back as a cycle length of 2, so the fraction is dropped.
        s.saveSetting(Setting::RunTimeCycle, QStringLiteral("2.5"));
        s.saveSetting(Setting::RunTimeLabelName, QStringLiteral("Box10"));
        s.saveSetting(Setting::RunTimeExecute, QStringLiteral("P"));
        MainWindow w(true, CommandLine());
        start(w);
        // In runtime mode both label dimensions show 0.01 instead of the unit defaults.
        QCOMPARE(text(w, "TextBox1(0)"), QStringLiteral("0.01"));
        QCOMPARE(text(w, "TextBox1(1)"), QStringLiteral("0.01"));
        QCOMPARE(w.station().cycle().runTimeLabelName(), QStringLiteral("Box10"));
        QCOMPARE(w.station().cycle().cycleLength(), 2);
        QCOMPARE(text(w, "TextBox3(0)"), QStringLiteral("P"));
    }

    void interactiveStartShowsButDoesNotRunTheRuntimeSettings()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        SettingsStore s;
        s.saveSetting(Setting::RunTimeTable, QStringLiteral("Jobs"));
        s.saveSetting(Setting::RunTimeConnection, QStringLiteral("Provider=SQLite;Data Source=x.db"));
        s.saveSetting(Setting::RunTimeCompleted, QStringLiteral("D"));
        MainWindow w(false, CommandLine());
        start(w);
        // In the designer edition the stored completed marker and table show in the settings area
        // and tooltip, while the database panel's binding stays empty.
        QCOMPARE(text(w, "TextBox3(1)"), QStringLiteral("D"));
        QVERIFY(w.databasePanel().binding().connection.isEmpty());
        QVERIFY(w.databasePanel().binding().table.isEmpty());
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Shape1"))->isHidden());
        QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Label2(6)"))->toolTip(), QStringLiteral("Jobs already sets to RT"));
    }

    void trayMenuOrderAndStartupState_data()
    {
        QTest::addColumn<bool>("ini");
        QTest::addColumn<bool>("mdb");
        QTest::addColumn<bool>("connection");
        // Merge and Replace are enabled only when both publish.ini and PublishData.mdb exist;
        // mnuRRT follows whether a runtime connection is stored.
        QTest::newRow("nothing") << false << false << false;
        QTest::newRow("only publish.ini") << true << false << false;
        QTest::newRow("both publish files") << true << true << false;
        QTest::newRow("runtime connection") << false << false << true;
    }
    void trayMenuOrderAndStartupState()
    {
        QFETCH(bool, ini);
        QFETCH(bool, mdb);
        QFETCH(bool, connection);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        if (ini)
            folder.write(QStringLiteral("Publish/publish.ini"), "x");
        if (mdb)
            folder.write(QStringLiteral("Publish/PublishData.mdb"), "x");
        if (connection)
            SettingsStore().saveSetting(Setting::RunTimeConnection, QStringLiteral("Provider=SQLite;Data Source=a"));
        MainWindow w(false, CommandLine());
        start(w);
        QStringList entries;
        for (QAction *a : w.trayMenu()->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, (QStringList{"Close", "-", "Merge Label Database", "Replace Label Database",
                                       "Remove RunTime Setting", "-", "Set Printers", "-", "Cancel"}));
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("mnuMergePubLabel"))->isEnabled(), ini && mdb);
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("mnuReplaceWithNewPublish"))->isEnabled(), ini && mdb);
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("mnuRRT"))->isEnabled(), connection);
    }

    void runtimeWithoutConnectionWarns()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        MainWindow w(true, CommandLine());
        // The spy has to exist before start, because the balloons are requested during start-up;
        // argument 1 holds each balloon's text, and argument 2 of the second balloon must be true.
        QSignalSpy balloons(&w, &MainWindow::balloonRequested);
        start(w);
        QStringList texts;
        for (const QList<QVariant> &b : balloons)
            texts << b.at(1).toString();
        QCOMPARE(texts, (QStringList{"Running!", "There have not sets database conectivity!"}));
        QCOMPARE(balloons.at(1).at(2).toBool(), true);
    }

    void timersHaveTheirNamesAndIntervals()
    {
        test::ProgramFolderFixture folder;
        // Without start, the timers are checked as the constructor leaves them: all stopped, with
        // intervals in milliseconds, and only cycleTimer repeating.
        MainWindow w(false, CommandLine());
        const QList<std::tuple<QString, int, bool>> expected = {
            {"startupDelay", 1, true},
            {"cycleTimer", 1000, false}, {"getField4LabelName", 100, true}, {"ClosingDelay", 3000, true}};
        for (const auto &[name, interval, once] : expected) {
            auto *t = w.findChild<QTimer *>(name);
            QVERIFY2(t, qPrintable(name));
            QCOMPARE(t->interval(), interval);
            QCOMPARE(t->isSingleShot(), once);
            QVERIFY(!t->isActive());
        }
    }

    void printerSettingOutOfRangeStopsDelayedStartup()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // The stored printer index 99 lies outside the printer list, so the delayed stage shows
        // one critical message and leaves isStarted false.
        SettingsStore().saveSetting(Setting::Printer, QStringLiteral("99"));
        MainWindow w(false, CommandLine());
        start(w);
        QCOMPARE(m_prompter.messages().size(), 1);
        QCOMPARE(m_prompter.messages().first().icon, Prompter::Icon::Critical);
        QVERIFY(!w.isStarted());
        QVERIFY(w.isVisible()); // the interactive program stays up
    }

    // A label named on the command line prints without any window; no
    // such label ends at once with its own status and prints nothing.
    void labelNotFoundOnCommandLineEndsWithError()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // No label is stored, so the name finds nothing; finished carries the exit status as its
        // first argument.
        CommandLinePrint print(QStringLiteral("No such label"));
        QSignalSpy finished(&print, &CommandLinePrint::finished);
        print.start();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toInt(), int(ExitLabelNotFound));
        QVERIFY(!print.closingDelay()->isActive());
        QVERIFY(QDir(ProgramFolder::outputDir()).entryList(QDir::Files).isEmpty());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void commandLinePrintEndsAfterClosingDelay()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // storeLabel must return a positive value; the two arguments join into the name "My Label"
        // that the stored record carries.
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("My Label"), ScaleMode::Millimetres, 50, 30)) > 0);
        CommandLinePrint print(CommandLine::fromArguments({QStringLiteral("My"), QStringLiteral("Label")}).labelName());
        QSignalSpy finished(&print, &CommandLinePrint::finished);
        print.start();
        // After printing, the 3000 ms closing delay runs with one PDF already written and finished
        // not yet emitted; the 6000 ms wait covers the delay.
        QTRY_VERIFY(print.closingDelay()->isActive());
        QCOMPARE(print.closingDelay()->interval(), 3000);
        QCOMPARE(QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
        QVERIFY(finished.isEmpty());
        QVERIFY(finished.wait(6000));
        QCOMPARE(finished.first().first().toInt(), int(ExitOk));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void brokenLabelDatabaseDoesNotStopStartup_data()
    {
        QTest::addColumn<QByteArray>("content");
        // An empty file and 4096 bytes of 'x' both give a label database that cannot be read.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a database") << QByteArray(4096, 'x');
    }
    void brokenLabelDatabaseDoesNotStopStartup()
    {
        QFETCH(QByteArray, content);
        test::ProgramFolderFixture folder;
        folder.write(QStringLiteral("Labels/data.mdb"), content);
        prepareProgramFolder();
        {
            // The inner block destroys the window before the command-line print starts, so the two
            // never exist together.
            MainWindow w(false, CommandLine());
            start(w);
            QVERIFY(w.isStarted());
        }
        // A print request reports the database error and ends with a failure.
        CommandLinePrint print(QStringLiteral("Box10"));
        QSignalSpy finished(&print, &CommandLinePrint::finished);
        print.start();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toInt(), int(ExitError));
        // Exactly one critical message naming data.mdb is shown, and the file's unchanged content
        // shows that neither start-up nor the failed print rewrote it.
        QCOMPARE(m_prompter.messages().size(), 1);
        QCOMPARE(m_prompter.messages().first().icon, Prompter::Icon::Critical);
        QVERIFY(m_prompter.messages().first().text.contains(QStringLiteral("data.mdb")));
        QFile f(folder.file(QStringLiteral("Labels/data.mdb")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    void closingTheWindowEndsTheProgram()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        MainWindow w(false, CommandLine());
        start(w);
        QVERIFY(w.surface());
        // The surface becomes visible some time after start, so QTRY_VERIFY waits for it; closing
        // the window leaves the exit status at ExitOk.
        QTRY_VERIFY(w.surface()->isVisible());
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.exitStatus(), int(ExitOk));
    }

    void rebuildingTheSurfaceDoesNotEndTheProgram()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        MainWindow w(false, CommandLine());
        start(w);
        // A QPointer turns null when its widget is destroyed, so old.isNull() shows that
        // rebuildSurface deleted the previous surface while the window stayed visible.
        QPointer<QWidget> old = w.surface();
        w.rebuildSurface();
        QVERIFY(old.isNull());
        QVERIFY(w.surface());
        QVERIFY(w.isVisible());
    }

private:
    // The prompter lives as long as the test object, so the pointer given to Prompter::install
    // stays valid until cleanup removes it.
    ScriptedPrompter m_prompter;
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
