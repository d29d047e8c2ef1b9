#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

// Every test runs with a temporary folder of its own (TMPDIR made private
// before main), so that files other programs leave in the machine's
// temporary folder cannot fail it.
class PrivateTempTest : public QObject {
    Q_OBJECT

    static QString runSelf(const QString &function, const QByteArray &outerTmp)
    {
        QProcess self;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), QString::fromLocal8Bit(outerTmp));
        self.setProcessEnvironment(env);
        self.start(QCoreApplication::applicationFilePath(), {function, QStringLiteral("-silent")});
        if (!self.waitForFinished(30000) || self.exitCode() != 0)
            return {};
        const QString out = QString::fromLocal8Bit(self.readAllStandardOutput());
        static const QRegularExpression line(QStringLiteral("^TEMP=(.*)$"), QRegularExpression::MultilineOption);
        return line.match(out).captured(1);
    }

private Q_SLOTS:
    void theTemporaryFolderIsFreshAndOwnerOnly()
    {
        const QFileInfo info(QDir::tempPath());
        QVERIFY2(info.fileName().startsWith(QLatin1String("tavrin-")), qPrintable(info.filePath()));
        QCOMPARE(info.ownerId(), ::getuid());
        QCOMPARE(int(info.permissions() & 0x0077), 0); // nothing for group and others
        QVERIFY(info.permissions().testFlag(QFile::WriteOwner));
        QVERIFY2(QDir(info.filePath()).isEmpty(), qPrintable(QDir(info.filePath()).entryList().join(u' ')));
    }

    // Programs the test starts inherit it.
    void startedProgramsShareIt()
    {
        QProcess printenv;
        printenv.start(QStringLiteral("printenv"), {QStringLiteral("TMPDIR")});
        QVERIFY(printenv.waitForFinished(10000));
        QCOMPARE(QString::fromLocal8Bit(printenv.readAllStandardOutput()).trimmed(), QDir::tempPath());
    }

    // Run as a child by the next function: leaves a file behind and names its folder.
    void leavesAFile()
    {
        QFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("left-behind")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        std::printf("TEMP=%s\n", qPrintable(QDir::tempPath()));
    }

    // Two runs get different folders inside the temporary folder they were
    // given, and each folder is gone, with what was left in it, when its
    // test ends.
    void eachRunHasItsOwnFolderRemovedAtTheEnd()
    {
        const QByteArray outer = QFile::encodeName(QDir::tempPath());
        const QString first = runSelf(QStringLiteral("leavesAFile"), outer);
        const QString second = runSelf(QStringLiteral("leavesAFile"), outer);
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(first).path(), QDir::tempPath());
        QVERIFY2(!QFileInfo::exists(first), qPrintable(first));
        QVERIFY2(!QFileInfo::exists(second), qPrintable(second));
    }
};

QTEST_GUILESS_MAIN(PrivateTempTest)
#include "tst_privatetemp.moc"
