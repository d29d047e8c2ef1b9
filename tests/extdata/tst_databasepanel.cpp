/*
 * Exercises the main window's Database frame and the runtime station it feeds. The areas covered
 * are choosing a connection and table through a scripted dialog and the table browser, and picking
 * the flag and label-name columns in field browsers. The tests also bind a value field to a
 * selected design object, tidy the cycle box, save and remove runtime settings, and run the
 * polling cycle. Each test builds a PanelFixture, which owns a program folder, an SQLite database
 * with "orders" and "items" tables, a recording prompter and a shown MainWindow. Controls are
 * reached by object name through control(). The prompter is uninstalled in init() and in the
 * fixture's destructor, so no test sees another's prompter.
 */
#include "ExternalDb.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "ScriptedPrompter.h"
#include "designer/DesignSurface.h"
#include "shell/DatabasePanel.h"
#include "extdata/RuntimeCycle.h"
#include "extdata/RuntimeStation.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "core/ProgramFolder.h"

#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavrin;
using tavrin::test::ExternalDb;

namespace {

// The main window with a scripted connection dialog and prompter, over an
// SQLite external database with an "orders" table.
struct PanelFixture {
    // Members are built in declaration order, so the folder, prompter and database exist before
    // toolbox is constructed, and panel, declared after toolbox, refers into a window that already
    // exists.
    test::ProgramFolderFixture home;
    ScriptedPrompter prompter;
    ExternalDb db{ExternalDb::SQLite};
    // A password is appended so tests can check that tooltips and captions show it only as
    // "Password=***".
    QString connection = db.connectionString() + QStringLiteral(";Password=s3cret");
    // What the scripted connection dialog returns on each Command2 click: an empty string acts as
    // a cancelled dialog, and an unreachable file acts as a failed connection.
    QString dialogAnswer = connection;
    // Counts saveLabelRequested emissions once the constructor has rewired that signal; saveToRt
    // expects 1 only for a successful save.
    int savedLabels = 0;
    MainWindow toolbox{false, CommandLine()};
    // A reference into toolbox, valid for as long as the fixture lives.
    DatabasePanel &panel = toolbox.databasePanel();

    PanelFixture()
    {
        // Column order id, labelname, flag, qty is what the flag browser must list, in that order.
        db.exec(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, labelname TEXT, flag TEXT, qty INTEGER)"));
        db.exec(QStringLiteral("CREATE TABLE items (code TEXT)"));
        // The lambda ignores its parent argument and reads dialogAnswer at click time, so a test
        // may change the answer after construction.
        panel.setConnectionPrompt([this](QWidget *) { return dialogAnswer; });
        // Saving the label is counted here instead.
        QObject::disconnect(&panel, &DatabasePanel::saveLabelRequested, nullptr, nullptr);
        // Every receiver was removed first, so a save request only increments the counter instead
        // of running what the window had connected.
        QObject::connect(&panel, &DatabasePanel::saveLabelRequested, [this] { ++savedLabels; });
        // Replies to questions are queued on this prompter with answerNext; its messages() and
        // texts() record what the panel showed.
        Prompter::install(&prompter);
        toolbox.show();
    }
    // Uninstalls the prompter before it is destroyed together with the fixture.
    ~PanelFixture() { Prompter::install(nullptr); }

    template <typename T>
    T *control(const QString &name) const
    {
        // findChild searches toolbox's children recursively, so controls nested in frames are
        // found by object name alone.
        T *c = toolbox.findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    QLabel *label(const QString &name) const { return control<QLabel>(name); }
    // QTest::mouseClick with no position clicks the widget's centre.
    void click(const QString &button) const { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    // Konekcija and Tabla as if chosen before.
    void bind(const QString &table = QStringLiteral("orders"))
    {
        // Sets the connection directly, bypassing the dialog, so no table browser opens and no
        // message is shown.
        toolbox.databasePanel().setConnection(connection);
        toolbox.databasePanel().setTable(table);
    }
    // A bound frame after a click on Command1: the flag browser.
    TableBrowser *openFlagBrowser()
    {
        bind();
        // With a table bound, Command1 opens the flag field browser; fieldBrowser() is read right
        // after the click and is null if nothing opened.
        QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
        return panel.fieldBrowser();
    }
    // Picks a name in an open browser and confirms it with "OK".
    static void choose(TableBrowser *browser, const QString &name)
    {
        // A failing check inside this helper returns from the helper only; the calling test is
        // marked failed but runs on to its next statement.
        QVERIFY(browser && browser->isVisible());
        const QList<QListWidgetItem *> items = browser->list()->findItems(name, Qt::MatchExactly);
        // Exactly one exact match is required, so a duplicated name in the list fails here.
        QCOMPARE(items.size(), 1);
        QListWidget *list = browser->list();
        // Clicks the item's centre in viewport coordinates; the browser copies the clicked name
        // into its text box, which the next line checks.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        QCOMPARE(browser->textBox()->text(), name);
        // Label2(1) is the browser's OK button; Label2(0), used in
        // okWithBlanksKeepsTheBrowserOpen, is Cancel.
        QTest::mouseClick(browser->findChild<QPushButton *>(QStringLiteral("Label2(1)")), Qt::LeftButton);
    }
    static QStringList names(TableBrowser *browser)
    {
        // Names are returned in list order, which flagThenLabelNameColumns compares against the
        // table's column order.
        QStringList out;
        for (int i = 0; i < browser->list()->count(); ++i)
            out << browser->list()->item(i)->text();
        return out;
    }
};

} // namespace

class TestDatabasePanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function; together with the fixture's destructor it keeps one test's
    // prompter out of the next.
    void init() { Prompter::install(nullptr); }
    void connectionAndTableChosen();
    void cancelledDialogKeepsTableAndCaption();
    void connectionErrorWarnsAndKeepsTheString();
    void flagThenLabelNameColumns();
    void flagPickStaysPendingWithoutCaption();
    void valueFieldOfSelectedObject();
    void okWithBlanksKeepsTheBrowserOpen();
    void cycleBoxAfterEditing_data();
    void cycleBoxAfterEditing();
    void saveToRt_data();
    void saveToRt();
    void removeRuntimeSetting();
    void runtimeSettingsDriveTheCycle();
    void runtimeErrorEndsTheProgram();
    void stationServesTheStoredBinding_data();
    void stationServesTheStoredBinding();
};

void TestDatabasePanel::connectionAndTableChosen()
{
    PanelFixture f;
    // The click asks the scripted dialog, stores its answer as the binding's connection and opens
    // the table browser.
    f.click(QStringLiteral("Command2"));
    QCOMPARE(f.toolbox.databasePanel().binding().connection, f.connection);
    const QString tip = f.control<QPushButton>(QStringLiteral("Command2"))->toolTip();
    // The button's tooltip carries the connection with the password masked.
    QVERIFY(tip.contains(QLatin1String("Password=***")) && !tip.contains(QLatin1String("s3cret")));
    // The caption changes only when a table is confirmed.
    QCOMPARE(f.label(QStringLiteral("Label4"))->text(), QString());
    TableBrowser *browser = f.panel.tableBrowser();
    QVERIFY(browser && browser->isVisible());
    // The title starts with a space, as the panel sets it.
    QCOMPARE(browser->windowTitle(), QStringLiteral(" Table Browser"));
    QVERIFY(PanelFixture::names(browser).contains(QStringLiteral("orders")));
    QVERIFY(PanelFixture::names(browser).contains(QStringLiteral("items")));

    PanelFixture::choose(browser, QStringLiteral("orders"));
    // The browser goes away after OK; QTRY_VERIFY polls, by default for up to five seconds, until
    // tableBrowser() returns null.
    QTRY_VERIFY(!f.panel.tableBrowser());
    QCOMPARE(f.toolbox.databasePanel().binding().table, QStringLiteral("orders"));
    const QString caption = f.db.file() + QStringLiteral(";Password=***[orders]");
    QCOMPARE(f.label(QStringLiteral("Label4"))->text(), caption);
    QCOMPARE(f.label(QStringLiteral("Label4"))->toolTip(), caption);
    QCOMPARE(f.control<QPushButton>(QStringLiteral("Command3"))->toolTip(), QStringLiteral("Set value field for selected object"));
    QVERIFY(f.prompter.messages().isEmpty());
}

void TestDatabasePanel::cancelledDialogKeepsTableAndCaption()
{
    PanelFixture f;
    f.bind();
    const QString caption = f.label(QStringLiteral("Label4"))->text();
    QVERIFY(!caption.isEmpty());
    // An empty answer stands for a cancelled connection dialog.
    f.dialogAnswer.clear();
    f.click(QStringLiteral("Command2"));
    // A cancel clears the connection but keeps the table and the caption, opens no browser and
    // shows no message.
    QCOMPARE(f.toolbox.databasePanel().binding().connection, QString());
    QCOMPARE(f.toolbox.databasePanel().binding().table, QStringLiteral("orders"));
    QCOMPARE(f.label(QStringLiteral("Label4"))->text(), caption);
    QVERIFY(!f.panel.tableBrowser());
    QVERIFY(f.prompter.messages().isEmpty());
}

void TestDatabasePanel::connectionErrorWarnsAndKeepsTheString()
{
    PanelFixture f;
    f.bind();
    // A file under a folder that does not exist makes the connection fail.
    f.dialogAnswer = QStringLiteral("Provider=SQLite;Data Source=/nonexistent/stock.db;Password=s3cret");
    f.click(QStringLiteral("Command2"));
    // The failing string is still stored, the table is kept, and exactly one warning names the
    // missing file.
    QCOMPARE(f.toolbox.databasePanel().binding().connection, f.dialogAnswer);
    QCOMPARE(f.toolbox.databasePanel().binding().table, QStringLiteral("orders"));
    QVERIFY(!f.panel.tableBrowser());
    QCOMPARE(f.prompter.messages().size(), 1);
    QCOMPARE(f.prompter.messages()[0].icon, Prompter::Icon::Warning);
    QCOMPARE(f.prompter.messages()[0].text, QStringLiteral("The database file \"/nonexistent/stock.db\" does not exist."));
}

void TestDatabasePanel::flagThenLabelNameColumns()
{
    PanelFixture f;
    TableBrowser *flagBrowser = f.openFlagBrowser();
    QVERIFY(flagBrowser);
    QCOMPARE(flagBrowser->windowTitle(), QStringLiteral("Select the field 'Flag'"));
    QCOMPARE(PanelFixture::names(flagBrowser), (QStringList{"id", "labelname", "flag", "qty"}));
    // Choosing the flag column shows it in Label6 and starts the getField4LabelName timer, which
    // opens the next browser.
    PanelFixture::choose(flagBrowser, QStringLiteral("flag"));
    QCOMPARE(f.label(QStringLiteral("Label6"))->text(), QStringLiteral("flag"));
    QVERIFY(f.toolbox.findChild<QTimer *>(QStringLiteral("getField4LabelName"))->isActive());

    // The label-name browser opens on its own once the flag browser has gone.
    QTRY_VERIFY(f.panel.fieldBrowser() && f.panel.fieldBrowser() != flagBrowser);
    TableBrowser *nameBrowser = f.panel.fieldBrowser();
    QCOMPARE(nameBrowser->windowTitle(), QStringLiteral("Select the field 'Label Name'"));
    // The timer has stopped once the label-name browser is open.
    QVERIFY(!f.toolbox.findChild<QTimer *>(QStringLiteral("getField4LabelName"))->isActive());
    PanelFixture::choose(nameBrowser, QStringLiteral("labelname"));
    // Label6 shows the flag column as its text and the label-name column as its tooltip.
    QCOMPARE(f.label(QStringLiteral("Label6"))->toolTip(), QStringLiteral("labelname"));
    QCOMPARE(f.label(QStringLiteral("Label6"))->text(), QStringLiteral("flag"));
    // Both picks are done, so neither pending flag is left set, and the value-field caption Label3
    // stays empty.
    QVERIFY(!f.panel.pickRouter().flagPickPending && !f.panel.pickRouter().labelNamePickPending);
    QCOMPARE(f.label(QStringLiteral("Label3"))->text(), QString());
}

// Command1 with no caption opens nothing, but the next value field chosen
// with Command3 becomes the flag column and the label-name browser follows.
void TestDatabasePanel::flagPickStaysPendingWithoutCaption()
{
    PanelFixture f;
    // With nothing bound no browser opens, but the flag pick is remembered as pending.
    f.click(QStringLiteral("Command1"));
    QVERIFY(!f.panel.fieldBrowser());
    QVERIFY(f.panel.pickRouter().flagPickPending);

    f.bind();
    // Label5 must name an object, here "Text1.0", before Command3 opens the value-field browser.
    f.label(QStringLiteral("Label5"))->setText(QStringLiteral("Text1.0"));
    f.click(QStringLiteral("Command3"));
    TableBrowser *browser = f.panel.fieldBrowser();
    QVERIFY(browser);
    QCOMPARE(browser->windowTitle(), QStringLiteral(" Field Browser"));
    PanelFixture::choose(browser, QStringLiteral("flag"));
    // Because a flag pick was pending, the chosen field goes to Label6 as the flag column instead
    // of to Label3, and the label-name browser follows.
    QCOMPARE(f.label(QStringLiteral("Label6"))->text(), QStringLiteral("flag"));
    QCOMPARE(f.label(QStringLiteral("Label3"))->text(), QString());
    QTRY_VERIFY(f.panel.fieldBrowser() && f.panel.fieldBrowser()->windowTitle() == QStringLiteral("Select the field 'Label Name'"));
}

void TestDatabasePanel::valueFieldOfSelectedObject()
{
    PanelFixture f;
    f.bind();
    // Builds the design surface so that a selected object exists to receive the field.
    f.toolbox.rebuildSurface();
    DesignSurface *layout = f.toolbox.surface();
    QVERIFY(layout);
    const ElementRef text3{PoolKind::Text, 3};
    // Selects element 3 of the text pool; Label5 below names it as "Text1.3".
    layout->shownObject = text3;

    // Nothing happens while no object is named in the frame.
    f.click(QStringLiteral("Command3"));
    QVERIFY(!f.panel.fieldBrowser());

    f.label(QStringLiteral("Label5"))->setText(QStringLiteral("Text1.3"));
    f.click(QStringLiteral("Command3"));
    // The chosen column goes into that element's record as oDataField and into Label3.
    PanelFixture::choose(f.panel.fieldBrowser(), QStringLiteral("qty"));
    QCOMPARE(layout->pools().element(text3).record.oDataField, QStringLiteral("qty"));
    QCOMPARE(f.label(QStringLiteral("Label3"))->text(), QStringLiteral("qty"));
    // No flag pick was pending, so the label-name timer is not started.
    QVERIFY(!f.toolbox.findChild<QTimer *>(QStringLiteral("getField4LabelName"))->isActive());
}

void TestDatabasePanel::okWithBlanksKeepsTheBrowserOpen()
{
    PanelFixture f;
    TableBrowser *browser = f.openFlagBrowser();
    QVERIFY(browser);
    // The window must be active for the focus check below to pass.
    browser->activateWindow();
    browser->textBox()->setText(QStringLiteral("   "));
    // OK with only blanks is refused: the browser stays open, focus returns to its text box, and
    // Label6 is unchanged.
    QTest::mouseClick(browser->findChild<QPushButton *>(QStringLiteral("Label2(1)")), Qt::LeftButton);
    QVERIFY(browser->isVisible());
    QTRY_VERIFY(browser->textBox()->hasFocus());
    QCOMPARE(f.label(QStringLiteral("Label6"))->text(), QString());

    // A name that is not listed may be typed; it is handed on untrimmed.
    browser->textBox()->setText(QStringLiteral(" typed "));
    // confirm() takes the same path as the OK button.
    browser->confirm();
    QCOMPARE(f.label(QStringLiteral("Label6"))->text(), QStringLiteral(" typed "));

    // "Cancel" closes the browser and changes nothing.
    QTRY_VERIFY(f.panel.fieldBrowser() && f.panel.fieldBrowser() != browser);
    // Cancel on the label-name browser closes it, leaves Label6's tooltip empty and keeps the
    // label-name pick pending.
    QTest::mouseClick(f.panel.fieldBrowser()->findChild<QPushButton *>(QStringLiteral("Label2(0)")), Qt::LeftButton);
    QTRY_VERIFY(!f.panel.fieldBrowser());
    QCOMPARE(f.label(QStringLiteral("Label6"))->toolTip(), QString());
    QVERIFY(f.panel.pickRouter().labelNamePickPending);
}

void TestDatabasePanel::cycleBoxAfterEditing_data()
{
    // On losing focus, the box shows "10" for zero, non-numeric or empty text, while "2.5" and
    // "-5" stay as typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << "0" << "10";
    QTest::newRow("abc") << "abc" << "10";
    QTest::newRow("nothing") << "" << "10";
    QTest::newRow("2.5") << "2.5" << "2.5";
    QTest::newRow("-5") << "-5" << "-5";
}

void TestDatabasePanel::cycleBoxAfterEditing()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    PanelFixture f;
    auto *cycle = f.control<QComboBox>(QStringLiteral("ComboBox2"));
    cycle->setCurrentText(typed);
    // A synthetic focus-out sent straight to the box triggers the same check as tabbing away.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(cycle, &focusOut);
    QCOMPARE(cycle->currentText(), shown);
}

void TestDatabasePanel::saveToRt_data()
{
    // In order, the rows expect: no flag column gives "Nothing to save!" without a question;
    // answering No stops after the question; a blank label name gets an error after the question;
    // otherwise a success message follows the question.
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("written");
    QTest::newRow("no flag column") << "" << "Box10" << true << QStringList{"Nothing to save!"} << false;
    QTest::newRow("answered No") << "flag" << "Box10" << false
                                 << QStringList{"Do you want to set current connection to RunTime?"} << false;
    QTest::newRow("no label name") << "flag" << "  " << true
                                   << QStringList{"Do you want to set current connection to RunTime?",
                                                  "You must to enter the Label Name"}
                                   << false;
    QTest::newRow("saved") << "flag" << "Box10" << true
                           << QStringList{"Do you want to set current connection to RunTime?", "RunTime successfully sets."}
                           << true;
}

void TestDatabasePanel::saveToRt()
{
    QFETCH(QString, flag);
    QFETCH(QString, labelName);
    QFETCH(bool, answerYes);
    QFETCH(QStringList, messages);
    QFETCH(bool, written);
    PanelFixture f;
    // Queues the reply to the one question the save asks.
    f.prompter.answerNext(answerYes);
    f.bind();
    // The flag column, then the label-name column, as the browsers hand them on.
    f.panel.pickRouter().flagPickRequested();
    // After flagPickRequested, the first field set becomes the flag column and the second the
    // label-name column; an empty flag leaves no flag column.
    f.panel.setField(flag);
    f.panel.setField(QStringLiteral("labelname"));
    // TextBox3(0) holds the execute value and TextBox3(1) the completed value, stored as execute
    // and completed.
    f.control<QLineEdit>(QStringLiteral("TextBox3(0)"))->setText(QStringLiteral("P"));
    f.control<QLineEdit>(QStringLiteral("TextBox3(1)"))->setText(QStringLiteral("-D"));
    f.control<QComboBox>(QStringLiteral("ComboBox2"))->setCurrentText(QStringLiteral("15"));
    auto *name = f.control<QLineEdit>(QStringLiteral("TextBox2"));
    name->setText(labelName);
    // The window must be active for the name box to take focus after the "Label Name" error.
    f.toolbox.activateWindow();

    // Label2(6) is the button that saves the current connection to the runtime settings.
    f.click(QStringLiteral("Label2(6)"));
    QCOMPARE(f.prompter.texts(), messages);
    const RuntimeSettings stored = RuntimeSettings::load(f.toolbox.settings());
    // A save emits saveLabelRequested once; every refused case emits it never and leaves the
    // stored settings empty.
    QCOMPARE(f.savedLabels, written ? 1 : 0);
    if (!written) {
        QCOMPARE(stored.connection, QString());
        QCOMPARE(stored.labelName, QString());
        if (messages.contains(QStringLiteral("You must to enter the Label Name")))
            QTRY_VERIFY(name->hasFocus());
        return;
    }
    QCOMPARE(stored.connection, f.connection);
    QCOMPARE(stored.table, QStringLiteral("orders"));
    QCOMPARE(stored.flag, QStringLiteral("flag"));
    QCOMPARE(stored.cycle, QStringLiteral("15"));
    QCOMPARE(stored.execute, QStringLiteral("P"));
    QCOMPARE(stored.completed, QStringLiteral("-D"));
    QCOMPARE(stored.labelNameField, QStringLiteral("labelname"));
    QCOMPARE(stored.labelName, QStringLiteral("Box10"));
    // The running program's working state does not change.
    QVERIFY(!f.toolbox.findChild<QTimer *>(QStringLiteral("cycleTimer"))->isActive());
}

void TestDatabasePanel::removeRuntimeSetting()
{
    PanelFixture f;
    RuntimeSettings s{f.connection, "orders", "flag", "5", "P", "C", "labelname", "Box10"};
    s.save(f.toolbox.settings());
    // The combo box holds "30" while the stored cycle is "5"; after removal the stored cycle is
    // "30", taken from the box.
    f.control<QComboBox>(QStringLiteral("ComboBox2"))->setCurrentText(QStringLiteral("30"));
    // The mnuRRT action clears the stored connection, table and label name, tells the user to
    // restart, closes the window and sets exit status ExitOk.
    f.toolbox.findChild<QAction *>(QStringLiteral("mnuRRT"))->trigger();
    const RuntimeSettings stored = RuntimeSettings::load(f.toolbox.settings());
    QCOMPARE(stored.connection, QString());
    QCOMPARE(stored.table, QString());
    QCOMPARE(stored.labelName, QString());
    QCOMPARE(stored.cycle, QStringLiteral("30"));
    QCOMPARE(f.prompter.texts(), QStringList{"You must to restart application to take changes."});
    QCOMPARE(f.prompter.messages()[0].icon, Prompter::Icon::Information);
    QVERIFY(!f.toolbox.isVisible());
    QCOMPARE(f.toolbox.exitStatus(), int(ExitOk));
}

void TestDatabasePanel::runtimeSettingsDriveTheCycle()
{
    PanelFixture f;
    // The stored cycle "2.5" gives a cycleLength of 2.
    RuntimeSettings s{f.connection, "orders", "flag", "2.5", "P", "C", "labelname", "Box10"};
    s.save(f.toolbox.settings());
    // Loading for Run starts the cycle timer and shows the stored binding in the frame.
    f.toolbox.loadRuntimeSettings(RuntimeSettingsUse::Run);
    RuntimeCycle &cycle = f.toolbox.station().cycle();
    QCOMPARE(cycle.runTimeLabelName(), QStringLiteral("Box10"));
    QCOMPARE(cycle.cycleLength(), 2);
    QVERIFY(f.toolbox.findChild<QTimer *>(QStringLiteral("cycleTimer"))->isActive());
    const RuntimeBinding b = f.panel.binding();
    QCOMPARE(b.connection, f.connection);
    QCOMPARE(b.table, QStringLiteral("orders"));
    QCOMPARE(b.flagColumn, QStringLiteral("flag"));
    QCOMPARE(b.labelNameColumn, QStringLiteral("labelname"));
    QCOMPARE(b.executeValue, QStringLiteral("P"));
    QCOMPARE(b.completedValue, QStringLiteral("C"));
}

// An error at a check is shown as a critical message and ends the program.
void TestDatabasePanel::runtimeErrorEndsTheProgram()
{
    PanelFixture f;
    // The stored table does not exist in the external database, so the first check fails.
    RuntimeSettings s{f.connection, "nosuchtable", "flag", "1", "P", "C", "labelname", "Box10"};
    s.save(f.toolbox.settings());
    f.toolbox.loadRuntimeSettings(RuntimeSettingsUse::Run);
    // tick() runs one check at once instead of waiting for the timer.
    f.toolbox.station().cycle().tick();
    QCOMPARE(f.prompter.messages().size(), 1);
    // The failure is shown as one critical message, the exit status becomes ExitError and the
    // cycle timer stops.
    QCOMPARE(f.prompter.messages()[0].icon, Prompter::Icon::Critical);
    QCOMPARE(f.prompter.messages()[0].text, QStringLiteral("The table \"nosuchtable\" does not exist in the external database."));
    QCOMPARE(f.toolbox.exitStatus(), int(ExitError));
    QVERIFY(!f.toolbox.findChild<QTimer *>(QStringLiteral("cycleTimer"))->isActive());
}

// Runtime mode polls what the settings store and the label database hold:
// whatever binding the Database frame shows after the start (an opened
// label's, or none), the station prints and marks the records of the
// stored one.
void TestDatabasePanel::stationServesTheStoredBinding_data()
{
    QTest::addColumn<bool>("frameBound");
    QTest::newRow("the frame shows another label's binding") << true;
    QTest::newRow("the frame shows no binding") << false;
}
void TestDatabasePanel::stationServesTheStoredBinding()
{
    QFETCH(bool, frameBound);
    PanelFixture f;
    // The label is stored in the program folder's label database for the station to print.
    prepareProgramFolder();
    QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Box10"), ScaleMode::Millimetres, 50, 30),
                             {test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("x"), 5, 5, 30, 6)})
            > 0);
    // Only rows 1 and 4 have label name Box10 and flag "P", so only they are due.
    f.db.exec(QStringLiteral("INSERT INTO orders (id, labelname, flag, qty) VALUES "
                             "(1, 'Box10', 'P', 1), (2, 'Box10', 'X', 2), (3, 'Other', 'P', 3), (4, 'Box10', 'P', 4)"));
    RuntimeSettings s{f.connection, "orders", "flag", "1", "P", "C", "labelname", "Box10"};
    s.save(f.toolbox.settings());
    f.toolbox.loadRuntimeSettings(RuntimeSettingsUse::Run);

    LabelRecord opened;
    ExternalDb other{ExternalDb::SQLite};
    if (frameBound) {
        // A second database whose own row would be due under the opened label's flag binding.
        other.exec(QStringLiteral("CREATE TABLE items (code TEXT, state TEXT)"));
        other.exec(QStringLiteral("INSERT INTO items VALUES ('Box10', 'P')"));
        opened.Database = other.connectionString();
        opened.Table = QStringLiteral("items");
        opened.hasFlagFields = true;
        opened.prnFlag = QStringLiteral("state");
        opened.prnLabelName = QStringLiteral("code");
        opened.prnExecute = QStringLiteral("P");
        opened.prnCompleted = QStringLiteral("Z");
    }
    // Shows the opened label's binding in the frame, or an empty one when frameBound is false.
    f.panel.showRecord(opened);
    QCOMPARE(f.panel.binding().table, frameBound ? QStringLiteral("items") : QString());

    RuntimeCycle &cycle = f.toolbox.station().cycle();
    // Runs one poll of the stored binding.
    cycle.checkFlags();
    // Due rows 1 and 4 are marked with the completed value "C", while rows 2 and 3 keep their
    // flags; QTRY_COMPARE allows marking to finish after checkFlags returns.
    QTRY_COMPARE(f.db.flags(QStringLiteral("orders")),
                 (QMap<int, QString>{{1, "C"}, {2, "X"}, {3, "P"}, {4, "C"}}));
    QCOMPARE(cycle.state(), RuntimeCycle::State::Counting);
    QVERIFY2(f.prompter.messages().isEmpty(), qPrintable(f.prompter.texts().join(QLatin1Char('\n'))));
    // One batch produces one PDF named after the label in the output folder.
    const QStringList pdfs = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("Box10-*.pdf")}, QDir::Files);
    QCOMPARE(pdfs.size(), 1);
    // The window shows where the station's batch went.
    const QString status = f.label(QStringLiteral("printStatus"))->text();
    // "Printed 2 label(s)" matches the two due rows, and the label ends with the PDF's name.
    QVERIFY2(status.startsWith(QLatin1String("Printed 2 label(s) on ")) && status.endsWith(pdfs.first()), qPrintable(status));
    if (frameBound)
        QCOMPARE(other.scalar(QStringLiteral("SELECT state FROM items")).toString(), QStringLiteral("P"));
}

QTEST_MAIN(TestDatabasePanel)
#include "tst_databasepanel.moc"
