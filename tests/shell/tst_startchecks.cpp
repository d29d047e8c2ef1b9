/*
 * Runs the built program as a separate process through runProcess and checks its exit status, its
 * standard output and error text, and the files it leaves behind. InstalledCopy copies the
 * designer binary into a temporary bin folder and prepares an environment with HOME inside the
 * same temporary folder and with TAVRIN_HOME and XDG_DATA_HOME removed, so the program must pick
 * its own program folder. withProgramFolder instead keeps the test's environment and points
 * TAVRIN_HOME at a fixture folder. Each data-driven test has a _data slot whose columns the
 * matching test slot reads back with QFETCH.
 */
#include "ProcessRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using tavrin::test::ProcessRun;
using tavrin::test::runProcess;

namespace {

// A copy of the designer in <temporary folder>/bin, like an installed
// program, run by a user with HOME in the same temporary folder and no
// program folder set.
class InstalledCopy {
public:
    // m_program is built from path(), which reads m_root; this works because m_root is declared
    // before m_program and so is constructed first.
    explicit InstalledCopy(bool readOnly) : m_program(path(QStringLiteral("bin/Tavrin")))
    {
        QDir().mkpath(path(QStringLiteral("bin")));
        // A failed copy is only recorded in m_copied, because QVERIFY cannot stop a constructor;
        // each test checks isValid() itself.
        m_copied = QFile::copy(tavrin::test::programPath(false), m_program);
        // bin keeps read and execute for owner and group but loses all write permission, so the
        // program cannot create files beside itself.
        if (readOnly)
            QFile::setPermissions(path(QStringLiteral("bin")), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        // With both variables gone, the program folder depends only on HOME and on what a test
        // adds through setPathVariable.
        m_env.remove(QStringLiteral("TAVRIN_HOME"));
        m_env.remove(QStringLiteral("XDG_DATA_HOME"));
        m_env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    }
    // The destructor body runs before m_root is destroyed, so bin is writable again when the
    // temporary folder is removed; for a non-root user, deleting bin/Tavrin needs write permission
    // on bin.
    ~InstalledCopy() { QFile::setPermissions(path(QStringLiteral("bin")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    bool isValid() const { return m_copied; }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    // Sets a variable to a path inside the temporary folder.
    void setPathVariable(const QString &name, const QString &relative) { m_env.insert(name, path(relative)); }
    // The environment is passed as it stands at this call, so setPathVariable has to come before
    // run.
    ProcessRun run(const QStringList &arguments) const { return runProcess(m_program, arguments, m_env); }

private:
    QTemporaryDir m_root;
    QString m_program;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    bool m_copied = false;
};

// Only TAVRIN_HOME is added, so the program uses the fixture folder as its program folder.
QProcessEnvironment withProgramFolder(const tavrin::test::ProgramFolderFixture &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
    return env;
}

} // namespace

// What a started program checks before it does anything: its command line,
// its program folder, and the environment Qt needs, all seen from outside.
class StartChecksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The runtime column picks the runtime binary when true; option is the text the error must
    // name, so "--foo=1" is reported as "--foo" without its value, and "--helpme" is still named
    // on its own when a word follows it.
    void unknownLongOptionIsAnError_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        QTest::newRow("designer --foo") << false << QStringList{"--foo"} << "--foo";
        QTest::newRow("runtime --foo=1") << true << QStringList{"--foo=1"} << "--foo";
        QTest::newRow("known option with words after") << false << QStringList{"--helpme", "now"} << "--helpme";
        QTest::newRow("bare double dash") << true << QStringList{"--"} << "--";
    }
    void unknownLongOptionIsAnError()
    {
        QFETCH(bool, runtime);
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        tavrin::test::ProgramFolderFixture folder;
        const ProcessRun r = runProcess(tavrin::test::programPath(runtime), arguments, withProgramFolder(folder));
        // Either edition answers any of these rows with status 2, empty standard output and the
        // usage text on standard error.
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(QStringLiteral(": unknown option %1\n").arg(option)), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Usage: ")), qPrintable(r.err));
        // Nothing was started: the program folder is untouched.
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // Each edition's help describes that edition.
    void helpDescribesTheEdition()
    {
        // Both editions must end with status 0 on "--help"; only the runtime text may lack the
        // designer's start phrase and LABEL NAME.
        const ProcessRun designer = runProcess(tavrin::test::programPath(false), {QStringLiteral("--help")});
        const ProcessRun runtime = runProcess(tavrin::test::programPath(true), {QStringLiteral("--help")});
        QCOMPARE(designer.status, 0);
        QCOMPARE(runtime.status, 0);
        QVERIFY(designer.out.contains(QLatin1String("label designer starts")));
        QVERIFY(designer.out.contains(QLatin1String("LABEL NAME")));
        QVERIFY2(!runtime.out.contains(QLatin1String("designer starts")), qPrintable(runtime.out));
        QVERIFY(!runtime.out.contains(QLatin1String("LABEL NAME")));
        QVERIFY(runtime.out.contains(QLatin1String("unattended print station")));
    }

    // Without XDG_RUNTIME_DIR (cron, su) Qt would warn at every start.
    void noStartupNoiseWithoutRuntimeFolder()
    {
        tavrin::test::ProgramFolderFixture folder;
        QProcessEnvironment env = withProgramFolder(folder);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // The unknown label "No Such" ends the run with status 2 only after start-up, so any
        // start-up warning would already be on standard error.
        const ProcessRun r = runProcess(tavrin::test::programPath(false), {QStringLiteral("No"), QStringLiteral("Such")}, env);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QLatin1String("label not found: No Such")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("XDG_RUNTIME_DIR")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("QStandardPaths")), qPrintable(r.err));
    }

    // Without TAVRIN_HOME a program in a folder it cannot write keeps its
    // files in the user's data folder; one in a writable folder beside itself.
    void programFolderOfAnInstalledProgram_data()
    {
        QTest::addColumn<bool>("readOnlyProgram");
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("expectedFolder");
        // expectedFolder is relative to the temporary folder: a read-only bin sends the files to
        // HOME/.local/share/tavrin, or to XDG_DATA_HOME/tavrin when it is set; a writable bin
        // keeps them in bin.
        QTest::newRow("read-only, default data folder") << true << "" << "home/.local/share/tavrin";
        QTest::newRow("read-only, XDG_DATA_HOME") << true << "data" << "data/tavrin";
        QTest::newRow("writable folder") << false << "data" << "bin";
    }
    void programFolderOfAnInstalledProgram()
    {
        QFETCH(bool, readOnlyProgram);
        QFETCH(QString, dataHome);
        QFETCH(QString, expectedFolder);
        InstalledCopy copy(readOnlyProgram);
        QVERIFY(copy.isValid());
        if (!dataHome.isEmpty())
            copy.setPathVariable(QStringLiteral("XDG_DATA_HOME"), dataHome);
        // The unknown label ends the run only after the program folder was filled, so
        // Labels/data.mdb and System/template.tdb must already exist in the chosen folder.
        const ProcessRun r = copy.run({QStringLiteral("No"), QStringLiteral("Such")});
        QVERIFY2(r.status == 2, qPrintable(r.err));
        QVERIFY(QFile::exists(copy.path(expectedFolder + QStringLiteral("/Labels/data.mdb"))));
        QVERIFY(QFile::exists(copy.path(expectedFolder + QStringLiteral("/System/template.tdb"))));
        if (readOnlyProgram)
            QVERIFY(!QFile::exists(copy.path(QStringLiteral("bin/Labels"))));
    }

    // A program folder that cannot be made or written stops the start with
    // a message instead of failing every operation later.
    void unusableProgramFolderIsAnError_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // "locked" is a folder without write permission; "file/home" and the data folder under
        // "file" both lie below a plain file and cannot be created.
        QTest::newRow("TAVRIN_HOME read-only") << "TAVRIN_HOME" << "locked" << "is not writable";
        QTest::newRow("TAVRIN_HOME under a file") << "TAVRIN_HOME" << "file/home" << "cannot be created";
        QTest::newRow("data folder under a file") << "XDG_DATA_HOME" << "file" << "cannot be created";
    }
    void unusableProgramFolderIsAnError()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, message);
        InstalledCopy copy(true);
        QVERIFY(copy.isValid());
        // Both "locked" and "file" are made for every row, so rows differ only in which variable
        // points where.
        QVERIFY(QDir().mkdir(copy.path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
        QFile file(copy.path(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        copy.setPathVariable(variable, value);
        const ProcessRun r = copy.run({});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Tavrin: the program folder ")), qPrintable(r.err));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.err.contains(QLatin1String("TAVRIN_HOME")));
        // "locked" staying empty shows that the start stopped before anything was written there.
        QVERIFY(QDir(copy.path(QStringLiteral("locked"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(StartChecksTest)
#include "tst_startchecks.moc"
