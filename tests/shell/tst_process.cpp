#include "TestSupport.h"
#include "shell/SingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

using namespace tavrin;

namespace {

QProcessEnvironment environmentFor(const test::ProgramFolderFixture &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
    return env;
}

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
        p.start(test::programPath(true), {QStringLiteral("--merge-published")});
        QVERIFY(p.waitForFinished(15000));
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("Removed the unfinished print ")));
        QCOMPARE(QDir(folder.file(QStringLiteral("Output"))).entryList(QDir::Files),
                 QStringList{"Running-20261213-0700.pdf.part"});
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
        const QString server = SingleInstance(runtime ? QStringLiteral("Tavrin_rt") : QStringLiteral("Tavrin"), folder.path()).serverName();
        QProcess first;
        first.setProcessEnvironment(environmentFor(folder));
        first.start(test::programPath(runtime), {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(serverAnswers(server), 15000);

        QProcess second;
        second.setProcessEnvironment(environmentFor(folder));
        second.start(test::programPath(runtime), {});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // The other edition is not blocked by this one.
        QProcess other;
        other.setProcessEnvironment(environmentFor(folder));
        other.start(test::programPath(!runtime), {});
        QVERIFY(other.waitForStarted());
        QVERIFY(!other.waitForFinished(1500));
        other.terminate();
        other.waitForFinished(5000);

        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
