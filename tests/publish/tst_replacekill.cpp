// The process is killed (SIGKILL) at each step of a replace of the label
// database, and of a merge or replace with its runtime settings; the next
// start of the program must find the old label set with the old settings or
// the new one with the new settings, complete, never a mix and never none.
//
// The test starts this same executable as the child that replaces: with
// TAVRIN_REPLACE_CHILD (a step of the folder replace) or
// TAVRIN_TAKEOVER_CHILD ("merge:N" or "replace:N", a point of the whole
// command) set it runs the work and, at the point named there, says so on
// standard error and stops itself (SIGSTOP), so the test kills it at exactly
// that point.

#include "PublishFixtures.h"
#include "publish/LabelFolderReplace.h"
#include "publish/PublishedSetCommands.h"

#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using Step = LabelFolderReplace::Step;

const char *const kChildVariable = "TAVRIN_REPLACE_CHILD";
const char *const kTakeoverVariable = "TAVRIN_TAKEOVER_CHILD";
const QByteArray kReached = "reached step";

// Says that the point is reached and waits there to be killed.
void stopHere(int point)
{
    std::fprintf(stderr, "%s %d\n", kReached.constData(), point);
    std::fflush(stderr);
    std::raise(SIGSTOP);
}

int childResult(const Status &done)
{
    std::fprintf(stderr, "%s\n", qPrintable(done.ok() ? QStringLiteral("replaced") : done.errorMessage()));
    return done.ok() ? 0 : 1;
}

int runChild()
{
    const int stopAt = qEnvironmentVariableIntValue(kChildVariable);
    LabelFolderReplace replace(ProgramFolder::publishDir(), ProgramFolder::labelsDir());
    replace.checkpoint = [stopAt](Step step) -> Status {
        if (int(step) == stopAt)
            stopHere(stopAt);
        return {};
    };
    return childResult(replace.run());
}

int runTakeoverChild()
{
    const QStringList command = qEnvironmentVariable(kTakeoverVariable).split(QLatin1Char(':'));
    const int stopAt = command.value(1).toInt();
    const TakeoverCheckpoint checkpoint = [stopAt](TakeoverPoint point) {
        if (int(point) == stopAt)
            stopHere(stopAt);
    };
    LabelDatabase local(ProgramFolder::labelDatabase());
    (void)local.open();
    if (command.value(0) == QLatin1String("merge"))
        return childResult(mergePublishedSetAndSettings(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), local, SettingsStore(), checkpoint));
    return childResult(replaceWithPublishedSet(ProgramFolder::publishDir(), ProgramFolder::labelsDir(), local, SettingsStore(), checkpoint));
}

QProcessEnvironment childEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Starts the child with the variable set, waits until it stops at its point and kills it there.
void killChildAt(const QString &home, const char *variable, const QString &value)
{
    QProcess child;
    QProcessEnvironment env = childEnvironment(home);
    env.insert(QLatin1String(variable), value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    child.setReadChannel(QProcess::StandardError);
    QByteArray said;
    while (!said.contains(kReached) && child.waitForReadyRead(30000))
        said += child.readAllStandardError();
    QVERIFY2(said.contains(kReached), said.constData());
    child.kill();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

// The next start of the program, which ends as soon as it is ready.
void startProgram(const QString &home)
{
    QProcess program;
    QProcessEnvironment programEnv = childEnvironment(home);
    programEnv.insert(QStringLiteral("TAVRIN_EXIT_WHEN_READY"), QStringLiteral("1"));
    program.setProcessEnvironment(programEnv);
    program.start(programPath(false), {});
    QVERIFY(program.waitForFinished(60000));
    const QString log = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, qPrintable(log));
}

QString runtimeLabelName() { return SettingsStore().setting(Setting::RunTimeLabelName); }

// Everything under Labels except the default picture a start installs when missing.
QMap<QString, QByteArray> labelsState(const Station &s)
{
    QMap<QString, QByteArray> state = folderState(s.file(QStringLiteral("Labels")));
    state.remove(QStringLiteral("Pictures/defaultPic.gif"));
    return state;
}

} // namespace

class ReplaceKillTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedReplaceIsOldOrNewAfterRestart_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("expectNew");
        QTest::newRow("killed while staging") << int(Step::Staging) << false;
        QTest::newRow("killed when staged") << int(Step::Staged) << false;
        QTest::newRow("killed between the renames") << int(Step::MovedAside) << false;
        QTest::newRow("killed after the swap") << int(Step::Swapped) << true;
        QTest::newRow("killed at the end") << int(Step::Finished) << true;
    }
    void killedReplaceIsOldOrNewAfterRestart()
    {
        QFETCH(int, step);
        QFETCH(bool, expectNew);
        Station s;
        {
            LabelDatabase db(s.database());
            QVERIFY(db.saveLabel(labelNamed(QStringLiteral("Old")), {objectRow(QStringLiteral("Image1"), 0, 0, QStringLiteral("old.png"))}).ok());
        }
        writePicture(s.file(QStringLiteral("Labels/Pictures/old.png")), Qt::red);
        writePicture(s.file(QStringLiteral("Labels/Pictures/logo.png")), Qt::blue);
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("New")),
                           {objectRow(QStringLiteral("Image1"), 0, 0, QStringLiteral("logo.png"))}, runtimeSettings(QStringLiteral("New")))
                    .ok());
        writePicture(s.file(QStringLiteral("Publish/Pictures/logo.png")), Qt::green);
        runtimeSettings(QStringLiteral("Old")).save(SettingsStore());
        const QMap<QString, QByteArray> oldState = labelsState(s);

        killChildAt(s.folder.path(), kChildVariable, QString::number(step));
        if (QTest::currentTestFailed())
            return;
        startProgram(s.folder.path());
        if (QTest::currentTestFailed())
            return;
        // The runtime settings go with the label folder.
        QCOMPARE(runtimeLabelName(), expectNew ? QStringLiteral("New") : QStringLiteral("Old"));

        LabelDatabase db(s.database());
        const Result<QList<LabelRecord>> labels = db.labels();
        QVERIFY2(labels.ok(), qPrintable(labels.errorMessage()));
        QCOMPARE(labels->size(), 1);
        QCOMPARE(labels->at(0).lName, expectNew ? QStringLiteral("New") : QStringLiteral("Old"));
        db.close();
        const QMap<QString, QByteArray> state = labelsState(s);
        if (expectNew) {
            QCOMPARE(QDir(s.file(QStringLiteral("Labels/Pictures"))).entryList(QDir::Files).contains(QStringLiteral("old.png")), false);
            QCOMPARE(state.value(QStringLiteral("Pictures/logo.png")),
                     folderState(s.file(QStringLiteral("Publish"))).value(QStringLiteral("Pictures/logo.png")));
            QCOMPARE(state.value(QStringLiteral("data.mdb")), folderState(s.file(QStringLiteral("Publish"))).value(QStringLiteral("PublishData.mdb")));
        } else {
            QCOMPARE(state, oldState);
        }
        QVERIFY(!QFileInfo::exists(LabelFolderReplace::stagingFolder(s.file(QStringLiteral("Labels")))));
        QVERIFY(!QFileInfo::exists(LabelFolderReplace::oldFolder(s.file(QStringLiteral("Labels")))));
    }

    void killedTakeoverIsCompletedWithItsSettings_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("point");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("merge killed after its file copies") << "merge" << int(TakeoverPoint::FilesCopied) << QStringList{"New", "Old"};
        QTest::newRow("merge killed before the settings") << "merge" << int(TakeoverPoint::LabelMerged) << QStringList{"New", "Old"};
        QTest::newRow("replace killed before the settings") << "replace" << int(TakeoverPoint::FolderReplaced) << QStringList{"New"};
    }

    // Killed between the labels and the settings, the command is completed
    // at the next start: the new label with the new settings.
    void killedTakeoverIsCompletedWithItsSettings()
    {
        QFETCH(QString, command);
        QFETCH(int, point);
        QFETCH(QStringList, labels);
        Station s;
        {
            LabelDatabase db(s.database());
            QVERIFY(db.saveLabel(labelNamed(QStringLiteral("Old")), {objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("old"))}).ok());
        }
        runtimeSettings(QStringLiteral("Old")).save(SettingsStore());
        QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("New")), {objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("new"))},
                           runtimeSettings(QStringLiteral("New")))
                    .ok());

        killChildAt(s.folder.path(), kTakeoverVariable, QStringLiteral("%1:%2").arg(command).arg(point));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(runtimeLabelName(), QStringLiteral("Old")); // killed before the settings were written
        startProgram(s.folder.path());
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(runtimeLabelName(), QStringLiteral("New"));
        QStringList names = s.labelNames();
        names.sort();
        QCOMPARE(names, labels);
        const QStringList markers = QDir(s.file(QStringLiteral("Labels"))).entryList({QStringLiteral(".*pending")}, QDir::Files | QDir::Hidden);
        QVERIFY2(markers.isEmpty(), qPrintable(markers.join(QLatin1Char(' '))));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        QCoreApplication app(argc, argv);
        return runChild();
    }
    if (qEnvironmentVariableIsSet(kTakeoverVariable)) {
        QCoreApplication app(argc, argv);
        return runTakeoverChild();
    }
    QCoreApplication app(argc, argv);
    ReplaceKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replacekill.moc"
