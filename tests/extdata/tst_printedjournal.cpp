// The journal of records printed but not yet marked: a damaged file does
// not stop the station, and a full disk never damages it.

#include "SmallDisk.h"
#include "extdata/PrintedJournal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrin;

namespace {

using Keys = QList<QVariantList>;

// The two scopes are equal except before the first '|', so every test can show that one file keeps
// each scope's keys apart.
const QString kScopeA = QStringLiteral("a|jobs|Box10");
const QString kScopeB = QStringLiteral("b|jobs|Box10");

// True only when the file opened and every byte was written; a short write counts as a failure, so
// a partly written fixture stops the test at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, which then fails the byte comparison it is
// used in.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Matches only plain files named after the journal with a ".damaged-" suffix, the name under which
// a damaged journal is expected to be set aside.
QStringList damagedCopies(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("printed-journal.json.damaged-*")}, QDir::Files);
}

} // namespace

class PrintedJournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows hold the file's bytes, the keys each scope should still have and whether a damaged copy
    // should appear. The journal is one JSON object per line; in "cut short" b's line ends after
    // 20 bytes, so a keeps [[1],[2]] and b keeps nothing. An empty file counts as damaged; the
    // earlier single-object format is read without being set aside.
    void damagedFileIsKeptAsideAndItsReadablePartKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Keys>("keptA");
        QTest::addColumn<Keys>("keptB");
        QTest::addColumn<bool>("damaged");
        const QByteArray a = R"({"scope":"a|jobs|Box10","keys":[[1],[2]]})";
        const QByteArray b = R"({"scope":"b|jobs|Box10","keys":[[3]]})";
        QTest::newRow("cut short in the last line") << a + "\n" + b.left(20) << Keys{{1}, {2}} << Keys{} << true;
        QTest::newRow("a line of garbage") << "\x01\x02garbage\n" + b + "\n" << Keys{} << Keys{{3}} << true;
        QTest::newRow("empty") << QByteArray() << Keys{} << Keys{} << true;
        QTest::newRow("not an object") << QByteArray("[1, 2]\n") << Keys{} << Keys{} << true;
        QTest::newRow("whole") << a + "\n" + b + "\n" << Keys{{1}, {2}} << Keys{{3}} << false;
        QTest::newRow("earlier format") << QByteArray(R"({"a|jobs|Box10":[[1],[2]],"b|jobs|Box10":[[3]]})")
                                        << Keys{{1}, {2}} << Keys{{3}} << false;
    }

    void damagedFileIsKeptAsideAndItsReadablePartKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(Keys, keptA);
        QFETCH(Keys, keptB);
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed-journal.json"));
        QVERIFY(writeFile(path, content));

        PrintedJournal journal(path);
        const Result<Keys> a = journal.pending(kScopeA);
        QVERIFY2(a.ok(), qPrintable(a.errorMessage()));
        QCOMPARE(*a, keptA);
        QCOMPARE(*journal.pending(kScopeB), keptB);
        const QStringList aside = damagedCopies(dir.path());
        QCOMPARE(aside.size(), damaged ? 1 : 0);
        if (!damaged)
            return;
        // The set-aside copy holds the original bytes unchanged, not the repaired journal.
        QCOMPARE(readFile(dir.filePath(aside.first())), content);
        // What was readable is a whole journal again: read afresh, it is
        // the same and nothing more is set aside.
        PrintedJournal again(path);
        QCOMPARE(*again.pending(kScopeA), keptA);
        QCOMPARE(*again.pending(kScopeB), keptB);
        QCOMPARE(damagedCopies(dir.path()).size(), 1);
        // It goes on working.
        QVERIFY(again.add(kScopeA, {{9}}).ok());
        // add appends to what the scope already had: a fresh reader sees the kept keys followed by
        // [9].
        QCOMPARE(*PrintedJournal(path).pending(kScopeA), keptA + Keys{{9}});
    }

    void clearedJournalLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed-journal.json"));
        PrintedJournal journal(path);
        QVERIFY(journal.add(kScopeA, {{1, QStringLiteral("x")}}).ok());
        QVERIFY(journal.add(kScopeB, {{2}}).ok());
        // Neither the group nor the other read bit may be set on the journal file.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(journal.clear(kScopeA).ok());
        QCOMPARE(*PrintedJournal(path).pending(kScopeB), Keys{{2}});
        QVERIFY(journal.clear(kScopeB).ok());
        // Clearing the last scope removes the file rather than leaving an empty one.
        QVERIFY(!QFile::exists(path));
    }

    // A disk that fills up while the journal is written: the write fails
    // (transient: the station waits) and the journal stays as it was; once
    // there is room again it is written.
    void fullDiskLeavesThePreviousJournal()
    {
        // 64k is small enough that the filler plus 2000 long keys cannot fit.
        test::SmallDisk disk(QStringLiteral("64k"));
        if (!disk.mounted())
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        const QString path = disk.filePath(QStringLiteral("printed-journal.json"));
        PrintedJournal journal(path);
        QVERIFY(journal.add(kScopeA, {{1}, {2}}).ok());
        const QByteArray before = readFile(path);

        disk.fill(QStringLiteral("filler"));
        Keys many;
        // Each key carries a long text so the new journal needs more space than the filled disk
        // leaves.
        for (int i = 0; i < 2000; ++i)
            many << QVariantList{i, QStringLiteral("a long key value to need more than one block")};
        const Status full = journal.add(kScopeA, many);
        QVERIFY(!full.ok());
        // A full disk is reported as transient, unlike a damaged or refused configuration.
        QVERIFY(full.error().transient);
        QCOMPARE(readFile(path), before);
        QCOMPARE(*PrintedJournal(path).pending(kScopeA), (Keys{{1}, {2}}));
        // Exactly the journal and the filler: a third entry would be a temporary file left by the
        // failed write.
        QCOMPARE(QDir(disk.filePath(QString())).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left

        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        // Once the filler is gone the same journal object writes again, appending to the keys that
        // survived the failure.
        QVERIFY(journal.add(kScopeA, {{3}}).ok());
        QCOMPARE(*PrintedJournal(path).pending(kScopeA), (Keys{{1}, {2}, {3}}));
    }
};

QTEST_GUILESS_MAIN(PrintedJournalTest)
#include "tst_printedjournal.moc"
