/*
 * Exercises LabelFolderReplace, which makes the Labels folder take on the Publish set through the
 * checkpoints Staging, Staged, MovedAside and Swapped, using a staging folder and an old folder
 * beside Labels. ReplaceStation builds a station with an old label, local pictures and loose
 * files, then publishes a different set whose logo.png differs from the local one. The tests check
 * the finished result. They check that a failure at each checkpoint, or from a broken set, leaves
 * Labels byte for byte as before with no side folders. They also check what recover makes of each
 * state an interrupted run can leave.
 */
#include "PublishFixtures.h"
#include "publish/LabelFolderReplace.h"

#include <QtTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using Step = LabelFolderReplace::Step;

// A station with an old label set and a published new one.
struct ReplaceStation : Station {
    ReplaceStation()
    {
        // The old label refers to old.png, which must be gone after a replace. logo.png exists
        // both locally and in the published set.
        LabelDatabase db(database());
        (void)db.saveLabel(labelNamed(QStringLiteral("Old")), {objectRow(QStringLiteral("Image1"), 0, 0, QStringLiteral("old.png"))});
        db.close();
        writePicture(file(QStringLiteral("Labels/Pictures/old.png")), Qt::red);
        writePicture(file(QStringLiteral("Labels/Pictures/logo.png")), Qt::green);
        writeFile(file(QStringLiteral("Labels/notes.txt")), "loose file");
        writeFile(file(QStringLiteral("Labels/publish.ini")), "old ini");
        // A subfolder of Labels that the published set lacks. A replace is expected to keep it,
        // while top-level files are replaced.
        writeFile(file(QStringLiteral("Labels/Archive/kept.txt")), "subfolder content");
        const bool published = publishSet(folder.path(), labelNamed(QStringLiteral("New")),
                                          {objectRow(QStringLiteral("Image1"), 0, 0, QStringLiteral("logo.png")),
                                           objectRow(QStringLiteral("Text1"), 0, 1, QStringLiteral("hello"))},
                                          runtimeSettings(QStringLiteral("New")))
                                   .ok();
        // A constructor cannot use QVERIFY, hence Q_ASSERT, which is compiled out when QT_NO_DEBUG
        // is defined.
        Q_ASSERT(published);
        // The published logo differs from the local one of the same name.
        writePicture(file(QStringLiteral("Publish/Pictures/logo.png")), Qt::blue);
        // A loose published file. After a replace it is expected in Labels beside data.mdb and
        // publish.ini.
        writeFile(file(QStringLiteral("Publish/readme.txt")), "published loose file");
    }

    QString labels() const { return file(QStringLiteral("Labels")); }
    // When a checkpoint is given, it is called with each Step it reaches. The injected-failure
    // test shows that a returned error stops the run and becomes its result.
    Status replace(std::function<Status(Step)> checkpoint = {}) const
    {
        LabelFolderReplace r(file(QStringLiteral("Publish")), labels());
        r.checkpoint = std::move(checkpoint);
        return r.run();
    }
    bool sideFoldersGone() const
    {
        // The side folders' paths are derived from the Labels path. Both a finished run and a
        // failed run must leave neither behind.
        return !QFileInfo::exists(LabelFolderReplace::stagingFolder(labels()))
            && !QFileInfo::exists(LabelFolderReplace::oldFolder(labels()));
    }
};

// Copies a folder tree (to set up the states an interrupted replace leaves).
void copyTree(const QString &from, const QString &to)
{
    // Only files, hidden ones included, are listed. Folders come into being through mkpath of each
    // file's parent, so an empty folder is not copied.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QVERIFY in a void helper returns from the helper only. The calling test goes on.
        QVERIFY(QFile::copy(path, target));
    }
    // Publish/Pictures may have no files, and the finished staging folder is expected to hold it
    // anyway.
    QDir().mkpath(QDir(to).filePath(QStringLiteral("Pictures")));
}

} // namespace

class ReplaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replaceGivesThePublishedSet()
    {
        ReplaceStation s;
        // Dumped before the replace, so the local database the replace produces can be compared
        // with it.
        const QStringList published = dumpDatabase(s.file(QStringLiteral("Publish/PublishData.mdb")));
        const Status replaced = s.replace();
        QVERIFY2(replaced.ok(), qPrintable(replaced.errorMessage()));
        QCOMPARE(dumpDatabase(s.database()), published);
        // old.png is gone: the picture folder holds only the published pictures.
        QCOMPARE(QDir(s.file(QStringLiteral("Labels/Pictures"))).entryList(QDir::Files), QStringList{"logo.png"});
        QCOMPARE(readFile(s.file(QStringLiteral("Labels/Pictures/logo.png"))), readFile(s.file(QStringLiteral("Publish/Pictures/logo.png"))));
        // Top-level files come from the published set, with PublishData.mdb under the name
        // data.mdb. The local notes.txt is gone.
        QCOMPARE(QDir(s.labels()).entryList(QDir::Files), (QStringList{"data.mdb", "publish.ini", "readme.txt"}));
        QCOMPARE(readFile(s.file(QStringLiteral("Labels/publish.ini"))), readFile(s.file(QStringLiteral("Publish/publish.ini"))));
        // Archive, which the published set lacks, survives the replace.
        QCOMPARE(readFile(s.file(QStringLiteral("Labels/Archive/kept.txt"))), QByteArray("subfolder content"));
        for (const char *privateFile : {"Labels/publish.ini", "Labels/data.mdb"})
            QCOMPARE(QFile::permissions(s.file(QLatin1String(privateFile))) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        QVERIFY(s.sideFoldersGone());
        // The publish folder is left as it was, ready for another station.
        QVERIFY(QFileInfo::exists(s.file(QStringLiteral("Publish/PublishData.mdb"))));
    }

    void replaceKeepsTheSheet()
    {
        ReplaceStation s;
        LabelRecord label = labelNamed(QStringLiteral("New"));
        // The sheet layout is a JSON string in lSheet. It must reach the local database unchanged.
        label.lSheet = QStringLiteral(R"({"columns":2,"label":[60,40],"margins":[5,5],"page":[210,297],"pitch":[100,41],"rows":5})");
        // Publishing again overwrites the set that the fixture published.
        QVERIFY(publishSet(s.folder.path(), label, {objectRow(QStringLiteral("Image1"), 0, 0, QStringLiteral("logo.png"))},
                           runtimeSettings(QStringLiteral("New")))
                    .ok());
        const Status replaced = s.replace();
        QVERIFY2(replaced.ok(), qPrintable(replaced.errorMessage()));
        LabelDatabase db(s.database());
        QCOMPARE((*db.findLabel(QStringLiteral("New")))->lSheet, label.lSheet);
    }

    // A failure at any step before the new folder is final leaves the old one.
    void injectedFailureLeavesTheOldFolder_data()
    {
        // The step goes into the data column as an int, a type that QTest columns take as is.
        QTest::addColumn<int>("step");
        QTest::newRow("while staging") << int(Step::Staging);
        QTest::newRow("staged") << int(Step::Staged);
        QTest::newRow("old folder moved aside") << int(Step::MovedAside);
        QTest::newRow("new folder swapped in") << int(Step::Swapped);
    }
    void injectedFailureLeavesTheOldFolder()
    {
        QFETCH(int, step);
        ReplaceStation s;
        const QMap<QString, QByteArray> before = folderState(s.labels());
        // Fails only at the chosen step and lets every other step pass.
        const Status replaced = s.replace([step](Step reached) -> Status {
            if (int(reached) == step)
                return Error{QStringLiteral("injected failure")};
            return {};
        });
        QVERIFY(!replaced.ok());
        QCOMPARE(replaced.errorMessage(), QStringLiteral("injected failure"));
        // Even at Step::Swapped, when the staged folder already holds the Labels name, the old
        // content must be back.
        QCOMPARE(folderState(s.labels()), before);
        QVERIFY(s.sideFoldersGone());
    }

    // Real failures and bad input: the old folder stays, the error says why.
    void unusableSetLeavesTheOldFolder_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreadable picture") << "broken picture" << "broken.png";
        QTest::newRow("unreadable loose file") << "broken loose file" << "broken.txt";
        QTest::newRow("database truncated") << "truncated" << "data.mdb";
        QTest::newRow("database not SQLite") << "not sqlite" << "data.mdb";
        QTest::newRow("database missing") << "no database" << "data.mdb";
        QTest::newRow("publish.ini garbage") << "garbage ini" << "publish.ini";
        QTest::newRow("publish.ini of seven lines") << "seven lines" << "has 7 lines";
    }
    void unusableSetLeavesTheOldFolder()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, message);
        ReplaceStation s;
        const QString db = s.file(QStringLiteral("Publish/PublishData.mdb"));
        const QString ini = s.file(QStringLiteral("Publish/publish.ini"));
        // A symbolic link to the missing path "nowhere" is a file that exists by name but cannot
        // be read. The other breakages cut the database to 1000 bytes, fill it with 8192 bytes of
        // one letter, delete it, fill publish.ini with 1024 binary bytes, or cut publish.ini
        // before its last key.
        if (breakage == QLatin1String("broken picture"))
            QVERIFY(QFile::link(s.file(QStringLiteral("nowhere")), s.file(QStringLiteral("Publish/Pictures/broken.png"))));
        else if (breakage == QLatin1String("broken loose file"))
            QVERIFY(QFile::link(s.file(QStringLiteral("nowhere")), s.file(QStringLiteral("Publish/broken.txt"))));
        else if (breakage == QLatin1String("truncated"))
            QVERIFY(writeFile(db, readFile(db).left(1000)));
        else if (breakage == QLatin1String("not sqlite"))
            QVERIFY(writeFile(db, QByteArray(8192, 'J')));
        else if (breakage == QLatin1String("no database"))
            QVERIFY(QFile::remove(db));
        else if (breakage == QLatin1String("garbage ini"))
            QVERIFY(writeFile(ini, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16).repeated(64)));
        else if (breakage == QLatin1String("seven lines"))
            QVERIFY(writeFile(ini, readFile(ini).left(readFile(ini).lastIndexOf("RunTime LabelName:"))));
        // Only Labels is snapshotted, since Publish was broken on purpose.
        const QMap<QString, QByteArray> before = folderState(s.labels());
        const Status replaced = s.replace();
        QVERIFY(!replaced.ok());
        QVERIFY2(replaced.errorMessage().contains(message), qPrintable(replaced.errorMessage()));
        QCOMPARE(folderState(s.labels()), before);
        QVERIFY(s.sideFoldersGone());
    }

    // The states a killed replace can leave, and what the next start makes of them.
    void recoverAfterAnInterruption_data()
    {
        QTest::addColumn<QString>("state");
        // "old" expects the snapshot taken before staging, "new" the staged content. An empty
        // report means recover found nothing to do.
        QTest::addColumn<QString>("result"); // "old" or "new"
        QTest::addColumn<QString>("report");
        QTest::newRow("nothing to do") << "clean" << "old" << "";
        QTest::newRow("killed while staging") << "staging" << "old" << "an unfinished replacement was deleted";
        QTest::newRow("killed between the renames") << "between" << "old" << "the label folder was put back";
        QTest::newRow("killed after the swap") << "swapped" << "new" << "the replaced label folder was cleared away";
    }
    void recoverAfterAnInterruption()
    {
        QFETCH(QString, state);
        QFETCH(QString, result);
        QFETCH(QString, report);
        ReplaceStation s;
        const QString labels = s.labels();
        const QString staging = LabelFolderReplace::stagingFolder(labels);
        const QString old = LabelFolderReplace::oldFolder(labels);
        // Taken before any side folder exists.
        const QMap<QString, QByteArray> oldState = folderState(labels);
        // The new content as a finished staging folder.
        copyTree(s.file(QStringLiteral("Publish")), staging);
        // The staged copy uses data.mdb, the name the finished Labels folder uses.
        QVERIFY(QFile::rename(QDir(staging).filePath(QStringLiteral("PublishData.mdb")), QDir(staging).filePath(QStringLiteral("data.mdb"))));
        QMap<QString, QByteArray> newState = folderState(staging);
        // Clean: no staging folder remains, so recover should do nothing and report nothing.
        if (state == QLatin1String("clean")) {
            QVERIFY(QDir(staging).removeRecursively());
        } else if (state == QLatin1String("staging")) {
            // A staging folder without data.mdb is an unfinished one, and recover deletes it.
            QVERIFY(QFile::remove(QDir(staging).filePath(QStringLiteral("data.mdb"))));
        } else if (state == QLatin1String("between")) {
            // Labels has been renamed to the old folder and no Labels exists, so recover renames
            // it back.
            QVERIFY(QDir().rename(labels, old));
        } else if (state == QLatin1String("swapped")) {
            // Both renames are done, so the new content sits at Labels with the old folder beside
            // it, and recover clears the old folder away.
            QVERIFY(QDir().rename(labels, old));
            QVERIFY(QDir().rename(staging, labels));
            // After recovering from this state, the old folder's Archive subfolder is expected in
            // Labels too, as a full replace keeps it.
            newState.insert(QStringLiteral("Archive/kept.txt"), oldState.value(QStringLiteral("Archive/kept.txt")));
        }
        // recover returns a report text naming what it did.
        const Result<QString> recovered = LabelFolderReplace::recover(labels);
        QVERIFY(recovered.ok());
        QVERIFY2(recovered->contains(report), qPrintable(*recovered));
        // The report is empty only for the clean state.
        QCOMPARE(recovered->isEmpty(), report.isEmpty());
        QCOMPARE(folderState(labels), result == QLatin1String("old") ? oldState : newState);
        QVERIFY(s.sideFoldersGone());
    }
};

QTEST_GUILESS_MAIN(ReplaceTest)
#include "tst_replace.moc"
