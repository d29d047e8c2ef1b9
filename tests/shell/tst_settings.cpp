/*
 * Tests the settings store that every program keeps in the program folder: text values come back
 * exactly as saved, readNumber reads a number out of the text by fixed rules, and missing,
 * unreadable or foreign values read as empty. Each test first creates a ProgramFolderFixture and
 * only then a SettingsStore, so the store's file is the fixture's System/settings.ini, as
 * valueOfAnotherTypeReadsEmpty shows by writing that file by hand. Separate stores share that one
 * file and read it anew on each call. The runtime test also watches the folder with inotify to
 * check that a save replaces the file by a rename and keeps it owner-only.
 */
#include "TestSupport.h"
#include "core/Numbers.h"
#include "core/SettingsStore.h"
#include "extdata/RuntimeSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

using namespace tavrin;

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // readNumber skips leading blanks and tabs, takes the number that follows up to the first
    // character that cannot continue it, and rounds half to even. For example "1.5.9" stops at the
    // second dot, and 1.5 rounds to 2. Text with no digits, such as "-" or ".", reads 0.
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
        // Twenty digits do not fit in an int, so the value is clamped to INT_MAX rather than
        // wrapping.
        QTest::newRow("huge clamps") << "99999999999999999999" << INT_MAX;
        QTest::newRow("inner blank ends number") << "1 0" << 1;
    }
    // setting() must still return the raw text unchanged; only readNumber interprets it.
    void numberRules()
    {
        QFETCH(QString, raw);
        QFETCH(int, value);
        test::ProgramFolderFixture folder;
        SettingsStore store;
        store.saveSetting(Setting::RunTimeCycle, raw);
        QCOMPARE(store.setting(Setting::RunTimeCycle), raw);
        QCOMPARE(store.readNumber(Setting::RunTimeCycle), value);
    }

    // The rows hold characters an INI file might quote or escape: semicolons, equals signs and
    // quotes inside a connection string, commas, non-ASCII text, a backslash, and the empty
    // string.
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
    // Saving and reading through two separate stores shows the value went through the file.
    void roundTripKeepsNamesAndSpecialCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        test::ProgramFolderFixture folder;
        SettingsStore().saveSetting(name, text);
        // A fresh store reads the file anew (nothing is cached).
        QCOMPARE(SettingsStore().setting(name), text);
    }

    // No file exists until the first save. Saving Printer then leaves ScaleMode unset rather than
    // written as empty or zero.
    void missingFileOrValueReadsEmpty()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        QVERIFY(!QFileInfo::exists(store.filePath()));
        QCOMPARE(store.setting(Setting::ScaleMode), QString());
        QCOMPARE(store.readNumber(Setting::ScaleMode), 0);
        store.saveSetting(Setting::Printer, QStringLiteral("1"));
        QCOMPARE(store.setting(Setting::ScaleMode), QString());
    }

    // The text is cut at the first NUL character, so only "Jobs" comes back.
    void embeddedNulEndsTheValue()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        store.saveSetting(Setting::RunTimeTable, QStringLiteral("Jobs") + QChar(0) + QStringLiteral("tail"));
        QCOMPARE(store.setting(Setting::RunTimeTable), QStringLiteral("Jobs"));
    }

    // The values are written in QSettings' serialized variant and byte-array forms; setting()
    // returns empty for them instead of converting them to text.
    void valueOfAnotherTypeReadsEmpty()
    {
        test::ProgramFolderFixture folder;
        folder.write(QStringLiteral("System/settings.ini"),
                     "[General]\nScaleMode=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nPrinter=@ByteArray(1)\n");
        SettingsStore store;
        QCOMPARE(store.setting(Setting::ScaleMode), QString());
        QCOMPARE(store.setting(Setting::Printer), QString());
    }

    // The eight runtime settings change together: the file is replaced once,
    // by a rename of a complete new file, never rewritten in place, so a
    // program killed while writing leaves all old values or all new ones.
    void runtimeSettingsAreWrittenInOneReplace()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        store.saveSetting(Setting::ScaleMode, QStringLiteral("5"));
        // The watch is non-blocking, so the read loop below ends once the queued events are
        // drained. IN_MOVED_TO counts a file renamed into the folder, and IN_MODIFY counts writes
        // to a file already there.
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(QFileInfo(store.filePath()).absolutePath()).constData(),
                                  IN_MOVED_TO | IN_MODIFY) >= 0);
        // The eight fields are given in constructor order; only connection, labelName and cycle
        // are checked after loading.
        RuntimeSettings values{QStringLiteral("Provider=SQLite;Data Source=/srv/jobs.db"), QStringLiteral("jobs"),
                               QStringLiteral("flag"), QStringLiteral("5"), QStringLiteral("P"), QStringLiteral("C"),
                               QStringLiteral("labelname"), QStringLiteral("Box 10")};
        values.save(store);

        int replaced = 0, writtenInPlace = 0;
        // Events are of variable length: each header is followed by len bytes of name. The buffer
        // is therefore aligned for inotify_event and walked by header size plus len.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                // Only events naming settings.ini count; writes to a temporary file before the
                // rename are not counted.
                if (event->len && QFile::decodeName(event->name) == QLatin1String("settings.ini")) {
                    replaced += (event->mask & IN_MOVED_TO) ? 1 : 0;
                    writtenInPlace += (event->mask & IN_MODIFY) ? 1 : 0;
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        QCOMPARE(replaced, 1);
        QCOMPARE(writtenInPlace, 0);
        const RuntimeSettings read = RuntimeSettings::load(store);
        QCOMPARE(read.connection, values.connection);
        QCOMPARE(read.labelName, values.labelName);
        QCOMPARE(read.cycle, values.cycle);
        // ScaleMode was saved before the runtime values, so the replace must keep settings it did
        // not change.
        QCOMPARE(store.setting(Setting::ScaleMode), QStringLiteral("5"));
        // Masking with 0x0777 keeps the user, group and other bits of QFile::Permissions, so the
        // file must be readable and writable by its user alone.
        QCOMPARE(QFile::permissions(store.filePath()) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    }

    void fileIsOwnerOnly()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        store.saveSetting(Setting::RunTimeConnection, QStringLiteral("Password=secret"));
        const QFile::Permissions p = QFileInfo(store.filePath()).permissions();
        // The check comes right after a password is saved: neither group nor others may read or
        // write the file.
        QCOMPARE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
        QVERIFY(p & QFile::ReadOwner);
        QVERIFY(p & QFile::WriteOwner);
        // A second write keeps the permissions.
        store.saveSetting(Setting::ScaleMode, QStringLiteral("5"));
        QCOMPARE(QFileInfo(store.filePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void unreadableFileReadsEmptyAndIsNeverReplaced()
    {
        test::ProgramFolderFixture folder;
        SettingsStore store;
        // A folder where the file should be: unreadable as a file even for root.
        QVERIFY(QDir().mkpath(store.filePath()));
        QCOMPARE(store.setting(Setting::ScaleMode), QString());
        // The save fails, and the folder is not removed or replaced by a file.
        store.saveSetting(Setting::ScaleMode, QStringLiteral("5"));
        QVERIFY(QFileInfo(store.filePath()).isDir());
        QCOMPARE(store.setting(Setting::ScaleMode), QString());
    }

    void bothEditionsShareTheFileLastWriteWins()
    {
        test::ProgramFolderFixture folder;
        // Both stores use the same file, so the designer sees the runtime's later value without
        // any reload.
        SettingsStore designer, runtime;
        designer.saveSetting(Setting::RunTimeCycle, QStringLiteral("30"));
        runtime.saveSetting(Setting::RunTimeCycle, QStringLiteral("60"));
        QCOMPARE(designer.setting(Setting::RunTimeCycle), QStringLiteral("60"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
