#include "TestSupport.h"
#include "core/Numbers.h"
#include "core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace tavrin;

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberRules_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "5" << 5;
        QTest::newRow("decimal") << "5.0" << 5;
        QTest::newRow("leading blank") << " 5" << 5;
        QTest::newRow("leading tab and blanks") << "\t  6" << 6;
        QTest::newRow("trailing text") << "12abc" << 12;
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("half to even down") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        QTest::newRow("below half") << "7.49" << 7;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("sign only") << "-" << 0;
        QTest::newRow("dot only") << "." << 0;
        QTest::newRow("second dot ends number") << "1.5.9" << 2;
        QTest::newRow("huge clamps") << "99999999999999999999" << INT_MAX;
        QTest::newRow("inner blank ends number") << "1 0" << 1;
    }
    void numberRules()
    {
        QFETCH(QString, raw);
        QFETCH(int, value);
        test::ProgramFolderFixture folder;
        SettingsStore store;
        store.SaveSettingString(Setting::RunTimeCycle, raw);
        QCOMPARE(store.GetSettingString(Setting::RunTimeCycle), raw);
        QCOMPARE(store.readNumber(Setting::RunTimeCycle), value);
    }

    void roundTripKeepsNamesAndSpecialCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("name with blank") << Setting::PublishPath << "/srv/labels/Publish";
        QTest::newRow("connection string") << Setting::RunTimeConnection
                                           << "Provider=PostgreSQL;Data Source=db;Password=\"a;b=c\"";
        QTest::newRow("commas") << Setting::PrinterCommandAfterJob << "a,b, c";
        QTest::newRow("non-ascii") << Setting::RunTimeLabelName << QString::fromUtf8("Étiquette 東京");
        QTest::newRow("quotes and backslash") << Setting::RunTimeTable << "it's \"x\" \\ y";
        QTest::newRow("empty") << Setting::RunTimeFlag << "";
    }
    void roundTripKeepsNamesAndSpecialCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        test::ProgramFolderFixture folder;
        SettingsStore().SaveSettingString(name, text);
        // A fresh store reads the file anew (nothing is cached).
        QCOMPARE(SettingsStore().GetSettingString(name), text);
    }

    void missingFileOrValueReadsEmpty()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        QVERIFY(!QFileInfo::exists(store.filePath()));
        QCOMPARE(store.GetSettingString(Setting::ScaleMode), QString());
        QCOMPARE(store.readNumber(Setting::ScaleMode), 0);
        store.SaveSettingString(Setting::Printer, QStringLiteral("1"));
        QCOMPARE(store.GetSettingString(Setting::ScaleMode), QString());
    }

    void embeddedNulEndsTheValue()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        store.SaveSettingString(Setting::RunTimeTable, QStringLiteral("Jobs") + QChar(0) + QStringLiteral("tail"));
        QCOMPARE(store.GetSettingString(Setting::RunTimeTable), QStringLiteral("Jobs"));
    }

    void valueOfAnotherTypeReadsEmpty()
    {
        test::ProgramFolderFixture folder;
        folder.write(QStringLiteral("System/settings.ini"),
                     "[General]\nScaleMode=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nPrinter=@ByteArray(1)\n");
        SettingsStore store;
        QCOMPARE(store.GetSettingString(Setting::ScaleMode), QString());
        QCOMPARE(store.GetSettingString(Setting::Printer), QString());
    }

    void fileIsOwnerOnly()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        store.SaveSettingString(Setting::RunTimeConnection, QStringLiteral("Password=secret"));
        const QFile::Permissions p = QFileInfo(store.filePath()).permissions();
        QCOMPARE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
        QVERIFY(p & QFile::ReadOwner);
        QVERIFY(p & QFile::WriteOwner);
        // A second write keeps the permissions.
        store.SaveSettingString(Setting::ScaleMode, QStringLiteral("5"));
        QCOMPARE(QFileInfo(store.filePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void unreadableFileReadsEmptyAndIsNeverReplaced()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        // A folder where the file should be: unreadable as a file even for root.
        QVERIFY(QDir().mkpath(store.filePath()));
        QCOMPARE(store.GetSettingString(Setting::ScaleMode), QString());
        store.SaveSettingString(Setting::ScaleMode, QStringLiteral("5"));
        QVERIFY(QFileInfo(store.filePath()).isDir());
        QCOMPARE(store.GetSettingString(Setting::ScaleMode), QString());
    }

    void bothEditionsShareTheFileLastWriteWins()
    {
        test::ProgramFolderFixture folder;
        SettingsStore designer, runtime;
        designer.SaveSettingString(Setting::RunTimeCycle, QStringLiteral("30"));
        runtime.SaveSettingString(Setting::RunTimeCycle, QStringLiteral("60"));
        QCOMPARE(designer.GetSettingString(Setting::RunTimeCycle), QStringLiteral("60"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
