/*
 * Tests ReplacingFile, which writes a document under a temporary ".part" name beside the target
 * and moves it onto the target only on commit. Writers open writePath() by name, as a printer
 * engine would. The tests check that the target stays unchanged until commit, that links at the
 * target or at a ".part" name are replaced rather than followed, and that a swapped temporary
 * makes commit fail. They also check that pipes and folders are refused, and that dropping the
 * object without committing leaves nothing. Every test shares one folder, with umask 0 and a
 * "secret" file rewritten to "keep"; an unchanged secret shows no write went through a link.
 */
#include "core/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tavrin;

namespace {

// Unlike a permission-only mode, the file type bits are kept so S_ISREG and S_ISFIFO can test
// them; callers mask with 07777 for permissions.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // A marker instead of an empty array keeps an unreadable file from matching expected empty
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Writes through the file's write path, as a printer engine that opens the
// name it is given does.
void writeThrough(const ReplacingFile &file, const QByteArray &bytes)
{
    // A failed check here returns only from this helper; QtTest still records the failure.
    QFile out(file.writePath());
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

// Every name in the folder but the given ones: leftovers of a write.
QStringList othersIn(const QString &folder, const QStringList &expected)
{
    // Hidden and system entries are listed too, so dotted temporaries, links and pipes all count
    // as leftovers.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : expected)
        names.removeAll(e);
    return names;
}

} // namespace

class ReplacingFileTest : public QObject {
    Q_OBJECT
    mode_t m_umask = 0;
    // One folder serves every test; cleanup empties it instead of making a new one.
    QTemporaryDir m_dir;
    QString m_secret; // a file an attacker wants overwritten
private Q_SLOTS:
    void init()
    {
        // With umask 0, a 0600 target can only come from the code under test.
        m_umask = ::umask(0);
        QVERIFY(m_dir.isValid());
        m_secret = m_dir.filePath(QStringLiteral("secret"));
        QFile f(m_secret);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("keep");
    }
    void cleanup()
    {
        ::umask(m_umask);
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(m_dir.filePath(name));
    }

    // The target appears only on commit, whole and owner-only whatever the
    // umask, replacing what stood there: a file, or a link (not followed).
    void commitReplacesTheName_data()
    {
        QTest::addColumn<QString>("before"); // "", "file", "link" (to the secret), "part link" (TARGET.part to the secret)
        QTest::newRow("new") << "";
        QTest::newRow("older file") << "file";
        QTest::newRow("link to another file") << "link";
        QTest::newRow("prepared part link") << "part link";
    }
    void commitReplacesTheName()
    {
        QFETCH(QString, before);
        const QString target = m_dir.filePath(QStringLiteral("out.pdf"));
        // These names may remain; in the "part link" case the prepared link stays too, because
        // ReplacingFile writes elsewhere and leaves it alone.
        QStringList expected{QStringLiteral("secret"), QStringLiteral("out.pdf")};
        if (before == QLatin1String("file")) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        } else if (before == QLatin1String("link")) {
            QVERIFY(QFile::link(m_secret, target));
        } else if (before == QLatin1String("part link")) {
            QVERIFY(QFile::link(m_secret, target + QStringLiteral(".part")));
            expected << QStringLiteral("out.pdf.part");
        }
        Result<std::unique_ptr<ReplacingFile>> file = ReplacingFile::create(target);
        QVERIFY2(file.ok(), qPrintable(file.errorMessage()));
        writeThrough(**file, "new content");
        // A written but uncommitted document must leave the older file's content visible.
        if (before == QLatin1String("file"))
            QCOMPARE(contentOf(target), QByteArray("old")); // nothing seen before the commit
        QVERIFY2((*file)->commit().ok(), qPrintable((*file)->commit().errorMessage()));
        // A regular file at the target shows a link standing there was replaced, not written
        // through.
        QVERIFY(S_ISREG(modeOf(target)));
        QCOMPARE(modeOf(target) & 07777, mode_t(0600));
        QCOMPARE(contentOf(target), QByteArray("new content"));
        QCOMPARE(contentOf(m_secret), QByteArray("keep"));
        // Destroying the object before counting leftovers lets its own cleanup take part in the
        // check.
        file->reset();
        QCOMPARE(othersIn(m_dir.path(), expected), QStringList());
    }

    // Whatever a name is swapped for while the document is written, the
    // writer reaches its own file, and the swapped name is not committed.
    void swappedTemporaryNameIsNotCommitted()
    {
        const QString target = m_dir.filePath(QStringLiteral("out.pdf"));
        Result<std::unique_ptr<ReplacingFile>> file = ReplacingFile::create(target);
        QVERIFY(file.ok());
        const QString temporary = (*file)->temporaryPath();
        // For out.pdf the temporary name has the form out.pdf.<something>.part.
        QVERIFY(temporary.startsWith(target + QLatin1Char('.')) && temporary.endsWith(QStringLiteral(".part")));
        QCOMPARE(modeOf(temporary) & 07777, mode_t(0600));
        // The real temporary is moved to "moved" and a link to the secret takes its name; "moved"
        // receiving the bytes shows writePath reaches the file create() made, not whatever holds
        // the name.
        QVERIFY(QFile::rename(temporary, m_dir.filePath(QStringLiteral("moved"))));
        QVERIFY(QFile::link(m_secret, temporary));
        writeThrough(**file, "document");
        const Status committed = (*file)->commit();
        QVERIFY(!committed.ok());
        QVERIFY2(committed.errorMessage().contains(QStringLiteral("was replaced while it was written")), qPrintable(committed.errorMessage()));
        QCOMPARE(contentOf(m_secret), QByteArray("keep"));
        QCOMPARE(contentOf(m_dir.filePath(QStringLiteral("moved"))), QByteArray("document"));
        // A refused commit leaves no target behind.
        QVERIFY(!QFile::exists(target));
    }

    // A device, a pipe or a folder at the target's name is never replaced.
    void specialTargetIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("folder") << "folder";
    }
    void specialTargetIsRefused()
    {
        QFETCH(QString, kind);
        const QString target = m_dir.filePath(QStringLiteral("special"));
        if (kind == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        else
            QVERIFY(QDir().mkdir(target));
        const mode_t before = modeOf(target);
        const Result<std::unique_ptr<ReplacingFile>> file = ReplacingFile::create(target);
        QVERIFY(!file.ok());
        // The expected wording differs by kind: "special file" for a pipe, "folder" for a folder.
        QVERIFY2(file.errorMessage().contains(kind == QLatin1String("pipe") ? QStringLiteral("special file") : QStringLiteral("folder")),
                 qPrintable(file.errorMessage()));
        // Refusal leaves the special entry's mode unchanged.
        QCOMPARE(modeOf(target), before);
        QCOMPARE(othersIn(m_dir.path(), {QStringLiteral("secret"), QStringLiteral("special")}), QStringList());
        // cleanup's QFile::remove does not remove folders, so the folder row removes its own; for
        // the pipe this rmdir simply fails.
        QDir().rmdir(target);
    }

    // A pipe put in the target's place while the document is written.
    void targetTurnedSpecialBeforeCommitIsRefused()
    {
        const QString target = m_dir.filePath(QStringLiteral("out.pdf"));
        Result<std::unique_ptr<ReplacingFile>> file = ReplacingFile::create(target);
        QVERIFY(file.ok());
        writeThrough(**file, "document");
        // The pipe appears after the write and before commit, so the check must happen at commit
        // time, not only in create().
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        QVERIFY(!(*file)->commit().ok());
        QVERIFY(S_ISFIFO(modeOf(target)));
        file->reset();
        // After a refused commit and destruction, the temporary is gone and only the pipe remains.
        QCOMPARE(othersIn(m_dir.path(), {QStringLiteral("secret"), QStringLiteral("out.pdf")}), QStringList());
    }

    void droppedWithoutCommitLeavesNothing()
    {
        const QString target = m_dir.filePath(QStringLiteral("out.pdf"));
        {
            // The object goes out of scope uncommitted; its half-written temporary must not
            // survive.
            Result<std::unique_ptr<ReplacingFile>> file = ReplacingFile::create(target);
            QVERIFY(file.ok());
            writeThrough(**file, "half");
        }
        QCOMPARE(othersIn(m_dir.path(), {QStringLiteral("secret")}), QStringList());
        // A target whose parent folder is missing is refused by create() with a message.
        const Result<std::unique_ptr<ReplacingFile>> missing = ReplacingFile::create(m_dir.filePath(QStringLiteral("no/such/out.pdf")));
        QVERIFY(!missing.ok());
        QVERIFY(missing.errorMessage().contains(QStringLiteral("does not exist or cannot be written")));
    }
};

QTEST_GUILESS_MAIN(ReplacingFileTest)
#include "tst_replacingfile.moc"
