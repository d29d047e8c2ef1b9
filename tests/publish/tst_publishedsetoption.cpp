// Tavrin --merge-published and --replace-published, run as processes: the
// tray commands for a station without a tray or a display.

#include "PublishFixtures.h"
#include "core/SettingsStore.h"

#include <QProcess>
#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QString kRestart = QStringLiteral("You must to restart application to take changes.");

struct Run {
    int exitCode = -1;
    QString errors;
};

// Runs a program with no display and no platform chosen: making a window,
// or even a GUI application, would abort it.
Run runProgram(bool runtime, const QString &option, const ProgramFolderFixture &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programPath(runtime), {option});
    Run run;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.errors = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

void commandRows()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<QString>("option");
    for (bool runtime : {true, false}) {
        for (const char *option : {"--merge-published", "--replace-published"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(runtime ? "Tavrin_rt" : "Tavrin", option))) << runtime << option;
    }
}

} // namespace

class PublishedSetOptionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takesOverTheSet_data() { commandRows(); }
    void takesOverTheSet()
    {
        QFETCH(bool, runtime);
        QFETCH(QString, option);
        const bool merge = option == QLatin1String("--merge-published");
        TakeOverStation s;
        const Run run = runProgram(runtime, option, s.folder);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(merge ? QStringLiteral("was merged into the label database.")
                                           : QStringLiteral("the label database was replaced by the published set")),
                 qPrintable(run.errors));
        QVERIFY(run.errors.trimmed().endsWith(kRestart));
        QCOMPARE(s.labelNames(), merge ? (QStringList{"Old", "New"}) : QStringList{"New"});
        QVERIFY(QFileInfo(s.file(QStringLiteral("Labels/Pictures/logo.png"))).isFile());
        QCOMPARE(settingValues(RuntimeSettings::load(SettingsStore())), settingValues(runtimeSettings(QStringLiteral("New"))));
        for (const char *privateFile : {"System/settings.ini", "Labels/data.mdb", "Labels/publish.ini"})
            QCOMPARE(QFile::permissions(s.file(QLatin1String(privateFile))) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    }

    // A set that would not merge (a picture name leading out of its folder,
    // or no publish.ini): status 1, the reason on standard error, nothing
    // local changed.
    void refusesAnUnsoundSet_data() { commandRows(); }
    void refusesAnUnsoundSet()
    {
        QFETCH(bool, runtime);
        QFETCH(QString, option);
        for (const auto &[breakage, message] :
             {std::pair{QStringLiteral("picture name"), QStringLiteral("names the picture \"../logo.png\", which is not a plain file name")},
              std::pair{QStringLiteral("Publish/publish.ini"), QStringLiteral("publish.ini")}}) {
            TakeOverStation s;
            if (breakage == QLatin1String("picture name"))
                QVERIFY(publishSet(s.folder.path(), labelNamed(QStringLiteral("New")),
                                   {objectRow(QStringLiteral("Image1"), 0, 1, QStringLiteral("../logo.png"))}, runtimeSettings(QStringLiteral("New")))
                            .ok());
            else
                QVERIFY(QFile::remove(s.file(breakage)));
            const QMap<QString, QByteArray> before = folderState(s.folder.path());
            const Run run = runProgram(runtime, option, s.folder);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.errors.contains(QStringLiteral(" failed: ")) && run.errors.contains(message), qPrintable(run.errors));
            QVERIFY(!run.errors.contains(kRestart));
            QCOMPARE(folderState(s.folder.path()), before);
        }
    }

    // A Publish folder without a whole set (empty, as a fresh program folder
    // has it, or lacking a part): the message names every missing part and
    // nothing local is touched.
    void namesTheMissingParts_data() { commandRows(); }
    void namesTheMissingParts()
    {
        QFETCH(bool, runtime);
        QFETCH(QString, option);
        for (const auto &[removed, message] :
             {// (start-up lays out an empty Publish/Pictures again)
              std::pair{QStringList{"Publish/PublishData.mdb", "Publish/publish.ini", "Publish/Pictures"},
                        QStringLiteral("failed: PublishData.mdb and publish.ini are missing.\n")},
              std::pair{QStringList{"Publish/PublishData.mdb"}, QStringLiteral("failed: PublishData.mdb is missing.\n")}}) {
            TakeOverStation s;
            for (const QString &part : removed)
                QVERIFY(QFileInfo(s.file(part)).isDir() ? QDir(s.file(part)).removeRecursively() : QFile::remove(s.file(part)));
            const QMap<QString, QByteArray> before = folderState(s.folder.path());
            const Run run = runProgram(runtime, option, s.folder);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.errors.endsWith(message), qPrintable(run.errors));
            QCOMPARE(folderState(s.folder.path()), before);
        }
    }
};

QTEST_GUILESS_MAIN(PublishedSetOptionTest)
#include "tst_publishedsetoption.moc"
