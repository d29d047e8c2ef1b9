/*
 * Runs the built designer and runtime programs as child processes and checks them from outside:
 * exit codes, what they print, and what they leave in a program folder. Each test makes a fresh
 * ProgramFolderFixture and points TAVRIN_HOME at it through environmentFor, so runs do not share
 * files. test::programPath(true) picks the runtime and false the designer. Programs started
 * without arguments keep running and are ended with terminate.
 */
#include "LabelFixtures.h"
#include "ProcessRun.h"
#include "TestSupport.h"
#include "shell/Application.h"
#include "shell/SingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

using namespace tavrin;

namespace {

// Copies the test's own environment and adds TAVRIN_HOME, so the child treats the fixture's folder
// as its program folder.
QProcessEnvironment environmentFor(const test::ProgramFolderFixture &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
    return env;
}

// True when a local server of that name accepts a connection within 200 ms; used as the sign that
// a first instance is listening.
bool serverAnswers(const QString &name)
{
    QLocalSocket s;
    s.connectToServer(name);
    return s.waitForConnected(200);
}

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersion_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        // The --help rows check the start of the usage line; the runtime --version row checks only
        // the name and a space, while the designer row checks the full version.
        QTest::newRow("designer --help") << false << "--help" << "Usage: Tavrin";
        QTest::newRow("runtime --help") << true << "--help" << "Usage: Tavrin_rt";
        QTest::newRow("designer --version") << false << "--version"
                                            << QStringLiteral("Tavrin %1.%2.%3").arg(TAVRIN_VERSION_MAJOR).arg(TAVRIN_VERSION_MINOR).arg(TAVRIN_VERSION_PATCH);
        QTest::newRow("runtime --version") << true << "--version" << "Tavrin_rt ";
    }
    void helpAndVersion()
    {
        QFETCH(bool, runtime);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        test::ProgramFolderFixture folder;
        QProcess p;
        p.setProcessEnvironment(environmentFor(folder));
        p.start(test::programPath(runtime), {argument});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(QString::fromLocal8Bit(p.readAllStandardOutput()).startsWith(expected), qPrintable(expected));
        // Neither is taken as a label name: nothing was created in the program folder.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("Labels/data.mdb"))));
    }

    void unknownLabelExitsWithError()
    {
        test::ProgramFolderFixture folder;
        QProcess p;
        p.setProcessEnvironment(environmentFor(folder));
        // The two arguments are joined into one label name, as the message "label not found: No
        // Such" shows; the exit status is 2 and no Output folder is made.
        p.start(test::programPath(false), {QStringLiteral("No"), QStringLiteral("Such")});
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("label not found: No Such")));
        QVERIFY(!QDir(folder.file(QStringLiteral("Output"))).exists());
    }

    // A print killed while writing its PDF left a part file: the next start
    // removes it and says so; a part file written just now is another
    // running print's and stays.
    void unfinishedPrintsAreRemovedAtStart()
    {
        test::ProgramFolderFixture folder;
        // make writes a part file and backdates its modification time. An hour old counts as left
        // by a killed print; two seconds old counts as a print still running.
        const auto make = [&](const QString &name, qint64 secondsAgo) {
            folder.write(QStringLiteral("Output/") + name, "%PDF-1.4");
            QFile f(folder.file(QStringLiteral("Output/") + name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
        };
        make(QStringLiteral("Killed-20261213-0600.pdf.part"), 3600);
        make(QStringLiteral("Running-20261213-0700.pdf.part"), 2);
        QProcess p;
        p.setProcessEnvironment(environmentFor(folder));
        // The runtime runs to completion with --merge-published; the cleanup is expected during
        // its start.
        p.start(test::programPath(true), {QStringLiteral("--merge-published")});
        QVERIFY(p.waitForFinished(15000));
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("Removed the unfinished print ")));
        QCOMPARE(QDir(folder.file(QStringLiteral("Output"))).entryList(QDir::Files),
                 QStringList{"Running-20261213-0700.pdf.part"});
    }

    // Options the runtime edition does not know end it with the usage text
    // and status 2 before it starts anything.
    void unknownOptionsExitWithUsage_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("reported");
        QTest::newRow("runtime -x") << true << "-x" << "-x";
        // -rq is read as -r and -q together. -r is known, so -q is reported. For the next row,
        // --foo=1 is reported without its value.
        QTest::newRow("runtime -rq") << true << "-rq" << "-q";
        QTest::newRow("runtime --foo") << true << "--foo=1" << "--foo";
        QTest::newRow("designer --foo") << false << "--foo" << "--foo";
    }
    void unknownOptionsExitWithUsage()
    {
        QFETCH(bool, runtime);
        QFETCH(QString, argument);
        QFETCH(QString, reported);
        test::ProgramFolderFixture folder;
        QProcess p;
        p.setProcessEnvironment(environmentFor(folder));
        p.start(test::programPath(runtime), {argument});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("unknown option %1\n").arg(reported)) && err.contains(QStringLiteral("Usage: ")),
                 qPrintable(err));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("Labels/data.mdb"))));
    }

    // A command-line print and an export make no window: a display that
    // cannot be opened, or none, and no session folder change nothing, and
    // Qt adds no warnings of its own to what they say.
    void commandLineWorkNeedsNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        // Given a label name, the designer prints it; with --export it exports. rows.csv holds one
        // header line and one data row, hence "1 label (1 row)".
        const QStringList exportArgs{"--export", "Box", "--data", "rows.csv"};
        // ":4242" names a display that nothing is expected to serve, so opening it fails.
        QTest::newRow("print, unusable display") << QStringList{"Box"} << ":4242" << 0 << "";
        QTest::newRow("print, no display") << QStringList{"Box"} << "" << 0 << "";
        QTest::newRow("export, unusable display") << exportArgs + QStringList{"--out", "out.pdf"} << ":4242" << 0 << "1 label (1 row) in ";
        // A missing print queue gives status 1 and names the queue in the message.
        QTest::newRow("export to a missing queue") << exportArgs + QStringList{"--printer", "No Such Queue"} << "" << 1
                                                   << "No Such Queue";
    }
    void commandLineWorkNeedsNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(int, status);
        QFETCH(QString, said);
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        // Stores a 40 by 20 mm label called Box with one text object; storeLabel's result must be
        // positive.
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Box"), ScaleMode::Millimetres, 40, 20),
                                 {test::objectRow(QStringLiteral("Text1"), 0, 0, QStringLiteral("BOX"), 10, 8, 20, 6)}) > 0);
        folder.write(QStringLiteral("rows.csv"), "code\nA1\n");
        QProcessEnvironment env = environmentFor(folder);
        // Clears every variable a child could use to find a display or session folder, then sets
        // DISPLAY back only for the rows that name one.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.start(test::programPath(false), arguments);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == status, qPrintable(err));
        QVERIFY2(err.contains(said), qPrintable(err));
        // qtWarningLines picks Qt's own warnings out of stderr; none may appear.
        QVERIFY2(test::qtWarningLines(err).isEmpty(), qPrintable(err));
        // A print without --out writes exactly one PDF into Output; with --out, the named file
        // must be written and not be empty.
        if (status == 0 && !arguments.contains(QStringLiteral("--out")))
            QCOMPARE(QDir(folder.file(QStringLiteral("Output"))).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
        if (status == 0 && arguments.contains(QStringLiteral("--out")))
            QVERIFY(QFileInfo(folder.file(QStringLiteral("out.pdf"))).size() > 0);
    }

    // The runtime uses a display when it can; one that cannot be opened
    // leaves it on the offscreen platform instead of aborting it.
    void runtimeOutlivesAnUnusableDisplay()
    {
        test::ProgramFolderFixture folder;
        QProcessEnvironment env = environmentFor(folder);
        // Removed so the runtime chooses its platform itself and so tries the unusable display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
        QProcess station;
        station.setProcessEnvironment(env);
        station.start(test::programPath(true), {});
        QVERIFY(station.waitForStarted());
        // Without settings it says so, on standard error, once it is up.
        QString err;
        // QTRY re-evaluates the expression while polling, so err gathers stderr across polls until
        // a "[warning]" line appears, for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromLocal8Bit(station.readAllStandardError())).contains(QStringLiteral("[warning]")), 20000);
        QCOMPARE(station.state(), QProcess::Running);
        // On Unix, terminate sends SIGTERM; the runtime must end normally with status 0.
        station.terminate();
        QVERIFY(station.waitForFinished(15000));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.exitCode(), 0);
    }

    void secondInstanceEnds_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::newRow("designer") << false;
        QTest::newRow("runtime") << true;
    }
    void secondInstanceEnds()
    {
        QFETCH(bool, runtime);
        test::ProgramFolderFixture folder;
        // Computes the server name the program will use for this folder, so the test can wait
        // until the first instance listens.
        const QString server = SingleInstance(runtime ? QStringLiteral("Tavrin_rt") : QStringLiteral("Tavrin"), folder.path()).serverName();
        QProcess first;
        first.setProcessEnvironment(environmentFor(folder));
        first.start(test::programPath(runtime), {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(serverAnswers(server), 15000);

        QProcess second;
        second.setProcessEnvironment(environmentFor(folder));
        second.start(test::programPath(runtime), {});
        // The second start of the same edition finds the server and ends with status 0, leaving
        // the first running.
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // The other edition is not blocked by this one.
        QProcess other;
        other.setProcessEnvironment(environmentFor(folder));
        other.start(test::programPath(!runtime), {});
        QVERIFY(other.waitForStarted());
        // Still running after 1.5 s means the other edition was not stopped as a second instance.
        QVERIFY(!other.waitForFinished(1500));
        other.terminate();
        other.waitForFinished(5000);

        // The first instance is ended last and must stop within 10 seconds, so no child outlives
        // the test.
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
