#include "ExternalTools.h"
#include "LabelFixtures.h"
#include "TestSupport.h"
#include "label/LabelDatabase.h"
#include "printing/PrinterList.h"
#include "shell/Application.h"
#include "core/ProgramFolder.h"
#include "core/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace tavrin;

class CommandLinePrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsAndEndsAfterTheClosingDelay()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("My Label"), ScaleMode::Millimetres, 60, 30),
                                 {test::objectRow(QStringLiteral("BarCode"), 0, 0, QStringLiteral("CMD-1"), 8, 8, 45, 15)})
                > 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(test::programPath(false), {QStringLiteral("My"), QStringLiteral("Label")});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(), 20000);
        const qint64 printedAt = clock.elapsed();
        QVERIFY(p.state() == QProcess::Running);
        QVERIFY(p.waitForFinished(20000));
        const qint64 endedAt = clock.elapsed();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The program waits its closing delay of three seconds after the job.
        QVERIFY2(endedAt - printedAt >= 2500, qPrintable(QString::number(endedAt - printedAt)));
        const QStringList pdfs = QDir(ProgramFolder::outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QVERIFY(pdfs.first().startsWith(QStringLiteral("My Label-")));
        if (test::hasTool(QStringLiteral("zbarimg"))) {
            const QList<QImage> pages = test::rasterisePdf(QDir(ProgramFolder::outputDir()).filePath(pdfs.first()), 300);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(test::decodeBarcodes(pages.first()), QStringList{QStringLiteral("CMD-1")});
        }
    }

    void missingPrinterFailsWithStatusOne()
    {
        test::ProgramFolderFixture folder;
        prepareProgramFolder();
        QVERIFY(test::storeLabel(test::labelRecord(QStringLiteral("Lost"), ScaleMode::Millimetres, 60, 30)) > 0);
        // The stored position names a printer that is no longer installed.
        SettingsStore().SaveSettingString(Setting::Printer, QStringLiteral("500"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_HOME"), folder.path());
        p.setProcessEnvironment(env);
        p.start(test::programPath(false), {QStringLiteral("Lost")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("out of range")));
        QVERIFY(QDir(ProgramFolder::outputDir()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(CommandLinePrintTest)
#include "tst_commandlineprint.moc"
