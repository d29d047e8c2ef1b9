// The process is killed (SIGKILL) at each step of a replace of the label
// database; the next start of the program must find the old label set or the
// new one, complete, never a mix and never none.
//
// The test starts this same executable as the child that replaces: with
// TAVRIN_REPLACE_CHILD set it runs the replace and, at the step named there,
// says so on standard error and stops itself (SIGSTOP), so the test kills it
// at exactly that point.

#include "PublishFixtures.h"
#include "publish/LabelFolderReplace.h"

#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using Step = LabelFolderReplace::Step;

const char *const kChildVariable = "TAVRIN_REPLACE_CHILD";
const QByteArray kReached = "reached step";

int runChild()
{
    const int stopAt = qEnvironmentVariableIntValue(kChildVariable);
    LabelFolderReplace replace(ProgramFolder::publishDir(), ProgramFolder::labelsDir());
    replace.checkpoint = [stopAt](Step step) -> Status {
        if (int(step) == stopAt) {
            std::fprintf(stderr, "%s %d\n", kReached.constData(), stopAt);
            std::fflush(stderr);
            std::raise(SIGSTOP);
        }
        return {};
    };
    const Status done = replace.run();
    std::fprintf(stderr, "%s\n", qPrintable(done.ok() ? QStringLiteral("replaced") : done.errorMessage()));
    return done.ok() ? 0 : 1;
}

QProcessEnvironment childEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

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
        const QMap<QString, QByteArray> oldState = labelsState(s);

        QProcess child;
        QProcessEnvironment env = childEnvironment(s.folder.path());
        env.insert(QLatin1String(kChildVariable), QString::number(step));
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

        // The next start of the program.
        QProcess program;
        QProcessEnvironment programEnv = childEnvironment(s.folder.path());
        programEnv.insert(QStringLiteral("TAVRIN_EXIT_WHEN_READY"), QStringLiteral("1"));
        program.setProcessEnvironment(programEnv);
        program.start(programPath(false), {});
        QVERIFY(program.waitForFinished(60000));
        const QString log = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, qPrintable(log));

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
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        QCoreApplication app(argc, argv);
        return runChild();
    }
    QCoreApplication app(argc, argv);
    ReplaceKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replacekill.moc"
