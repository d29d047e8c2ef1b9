// "Merge Label Database" and "Replace Label Database" in the tray menu of the
// main window: the questions, the restart, and a failure that leaves the
// program running on its old label database.

#include "PublishFixtures.h"
#include "ScriptedPrompter.h"
#include "shell/MainWindow.h"
#include "core/SettingsStore.h"

#include <QTimer>
#include <QAction>
#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// These texts are compared exactly with what the ScriptedPrompter records. A question is the first
// message of its command, and kRestart is the message that follows a command that succeeded.
const QString kRestart = QStringLiteral("You must to restart application to take changes.");
const QString kMergeQuestion = QStringLiteral("Do you want to add/update the new label in your database?");
const QString kReplaceQuestion = QStringLiteral("Do you want to replace your database?");

using TrayStation = TakeOverStation;

// Picks the tray entry run() triggers. Data rows store it as an int, and the tests cast it back.
enum class Command { Merge, Replace };

// Loads the window, waits until it is ready, then triggers the menu action with the given object
// name, which must be enabled. The tests read the prompter as soon as this returns, so every
// message of the command must have been shown inside trigger(). A failed check here returns from
// run() only, and the calling test goes on to its own compares.
void run(MainWindow &w, Command command)
{
    QVERIFY(w.load());
    QTRY_VERIFY(w.isReady());
    QAction *entry = w.findChild<QAction *>(command == Command::Merge ? QStringLiteral("mnuMergePubLabel") : QStringLiteral("mnuReplaceWithNewPublish"));
    QVERIFY(entry->isEnabled());
    entry->trigger();
}

} // namespace

// Each test gets a new ScriptedPrompter from init, and cleanup destroys it, so recorded messages
// and queued answers never carry over to the next row.
class TrayCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_prompter = std::make_unique<ScriptedPrompter>();
        Prompter::install(m_prompter.get());
    }
    void cleanup() { m_prompter.reset(); }

    void questions_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("preselected");
        // Merge asks with a question icon and Yes preselected. Replace, which drops the local
        // labels, warns with No preselected.
        QTest::newRow("merge") << int(Command::Merge) << kMergeQuestion << "Merge Label File" << int(Prompter::Icon::Question)
                               << int(Prompter::Answer::Yes);
        QTest::newRow("replace") << int(Command::Replace) << kReplaceQuestion << "Replace File" << int(Prompter::Icon::Warning)
                                 << int(Prompter::Answer::No);
    }
    // Declining changes nothing.
    void questions()
    {
        QFETCH(int, command);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, preselected);
        TrayStation s;
        // A snapshot of every file under the station folder, compared at the end to show that the
        // declined command wrote nothing.
        const QMap<QString, QByteArray> before = folderState(s.folder.path());
        MainWindow w(false, CommandLine());
        run(w, Command(command));
        // Only the question was shown: no restart message and no error follow a decline.
        QCOMPARE(m_prompter->messages().size(), 1);
        const ScriptedPrompter::Message &m = m_prompter->messages()[0];
        QCOMPARE(m.text, text);
        QCOMPARE(m.title, title);
        QCOMPARE(int(m.icon), icon);
        QCOMPARE(int(m.preselected), preselected);
        QVERIFY(w.isVisible());
        QCOMPARE(folderState(s.folder.path()), before);
    }

    void applyAndRestart_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("merge") << int(Command::Merge) << QStringList{"Old", "New"};
        QTest::newRow("replace") << int(Command::Replace) << QStringList{"New"};
    }
    void applyAndRestart()
    {
        QFETCH(int, command);
        QFETCH(QStringList, labels);
        TrayStation s;
        MainWindow w(false, CommandLine());
        // Queues a yes for the question, so the command goes ahead.
        m_prompter->answerNext(true);
        run(w, Command(command));
        // Message 0 is the question; all the messages after it must be exactly the one restart
        // text.
        QCOMPARE(m_prompter->texts().mid(1), QStringList{kRestart});
        QCOMPARE(m_prompter->messages()[1].icon, Prompter::Icon::Information);
        // A successful command hides the window and sets an OK exit status instead of leaving it
        // running.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.exitStatus(), int(ExitOk));
        // Merge keeps Old and adds New after it; replace leaves New alone.
        QCOMPARE(s.labelNames(), labels);
        // The runtime settings are now those published with New, compared value by value.
        QCOMPARE(settingValues(RuntimeSettings::load(SettingsStore())), settingValues(runtimeSettings(QStringLiteral("New"))));
    }

    // A publish.ini that cannot be read: an error, the program goes on with
    // its label database and settings as they were, and never writes into
    // the template.
    void unreadableSettingsKeepTheProgramRunning_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("merge") << int(Command::Merge);
        QTest::newRow("replace") << int(Command::Replace);
    }
    void unreadableSettingsKeepTheProgramRunning()
    {
        QFETCH(int, command);
        TrayStation s;
        const QString ini = s.file(QStringLiteral("Publish/publish.ini"));
        // Cuts publish.ini just before its last "RunTime LabelName:" line and drops everything
        // after it. That leaves the 7 lines named in the warning below, where 8 are needed.
        QVERIFY(writeFile(ini, readFile(ini).left(readFile(ini).lastIndexOf("RunTime LabelName:"))));
        // Dumps of the label database and of the template, taken before the command; both must
        // come out unchanged.
        const QStringList before = dumpDatabase(s.database());
        const QStringList templateBefore = dumpDatabase(s.file(QStringLiteral("System/template.tdb")));
        MainWindow w(false, CommandLine());
        m_prompter->answerNext(true);
        run(w, Command(command));
        // Two messages: the question, then the warning, with no restart message.
        QCOMPARE(m_prompter->messages().size(), 2);
        QCOMPARE(m_prompter->messages()[1].icon, Prompter::Icon::Warning);
        QCOMPARE(m_prompter->texts()[1], QStringLiteral("publish.ini has 7 lines; 8 are needed."));
        QVERIFY(w.isVisible());
        QCOMPARE(dumpDatabase(s.database()), before);
        // The Old settings are still in place, with their connection string, just as before the
        // command.
        QCOMPARE(settingValues(RuntimeSettings::load(SettingsStore())),
                 settingValues(runtimeSettings(QStringLiteral("Old"), QStringLiteral("Provider=SQLite;Data Source=/old.db"))));
        // The window works on the label database again, not on the template.
        QCOMPARE(w.labelDatabase().filePath(), s.database());
        // Saving a label through the window shows that it can write to its label database again.
        // The template is compared afterwards, so this write must not reach it.
        QVERIFY(w.labelDatabase().saveLabel(labelNamed(QStringLiteral("Later")), {}).ok());
        QCOMPARE(s.labelNames(), (QStringList{"Old", "Later"}));
        QCOMPARE(dumpDatabase(s.file(QStringLiteral("System/template.tdb"))), templateBefore);
    }

private:
    std::unique_ptr<ScriptedPrompter> m_prompter;
};

QTEST_MAIN(TrayCommandsTest)
#include "tst_traycommands.moc"
