/*
 * Tests how PrivateFolder picks, creates and guards its folder, and how it clears leftover files.
 * With XDG_RUNTIME_DIR set, the folder is "tavrin" inside it; without it, the folder sits in a
 * "runtime-<uid>" folder inside TMPDIR. Each folder must end up with mode 0700, even after someone
 * widens it. A link or a folder of another user at that place makes path() fail without touching
 * what the link points to. init sets the umask to 0 and cleanup restores it, so every mode checked
 * comes from the code under test.
 */
#include "core/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrin;

namespace {

// lstat reports a link's own mode rather than its target's; the mask keeps the permission and
// setuid, setgid and sticky bits; a missing path gives 0, so comparisons fail instead of crashing.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
public:
    // m_had is kept apart from m_old because qgetenv gives an empty array both for an unset
    // variable and for one set to empty.
    ScopedVariable(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        // A null array such as QByteArray() unsets the variable; an empty but non-null array sets
        // it to empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals passed
    // here do.
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// A process id that belongs to no running process: a child that has ended.
qint64 endedProcessId()
{
    // The child exits at once and waitForFinished reaps it, so its id names no running process
    // unless the system reuses it; a failed start returns 0, which the caller rejects.
    QProcess child;
    child.start(QStringLiteral("true"), {});
    if (!child.waitForStarted())
        return 0;
    const qint64 pid = child.processId();
    child.waitForFinished();
    return pid;
}

} // namespace

class PrivateFolderTest : public QObject {
    Q_OBJECT
    mode_t m_umask = 0;
private Q_SLOTS:
    // The folder is owner-only however permissive the umask is.
    void init() { m_umask = ::umask(0); }
    void cleanup() { ::umask(m_umask); }

    // With XDG_RUNTIME_DIR pointing at a temporary folder, the result must be its "tavrin" child.
    void madeOwnerOnlyInTheRuntimeFolder()
    {
        QTemporaryDir runtime;
        ScopedVariable xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const Result<QString> folder = PrivateFolder::path();
        QVERIFY2(folder.ok(), qPrintable(folder.errorMessage()));
        QCOMPARE(*folder, runtime.filePath(QStringLiteral("tavrin")));
        QCOMPARE(modeOf(*folder), mode_t(0700));
        // One of ours made wider by someone is narrowed again.
        QVERIFY(::chmod(QFile::encodeName(*folder).constData(), 0755) == 0);
        QVERIFY(PrivateFolder::path().ok());
        QCOMPARE(modeOf(*folder), mode_t(0700));
    }

    void withoutRuntimeFolderTheTemporaryFolderHoldsOne()
    {
        QTemporaryDir temp;
        // The null array unsets XDG_RUNTIME_DIR, so path() falls back to TMPDIR.
        ScopedVariable xdg("XDG_RUNTIME_DIR", QByteArray());
        ScopedVariable tmp("TMPDIR", QFile::encodeName(temp.path()));
        const Result<QString> folder = PrivateFolder::path();
        QVERIFY2(folder.ok(), qPrintable(folder.errorMessage()));
        // For uid 1000 this expects TMPDIR/runtime-1000/tavrin, with both levels at 0700.
        const QString runtime = temp.filePath(QStringLiteral("runtime-%1").arg(::getuid()));
        QCOMPARE(*folder, runtime + QStringLiteral("/tavrin"));
        QCOMPARE(modeOf(runtime), mode_t(0700));
        QCOMPARE(modeOf(*folder), mode_t(0700));
    }

    // Someone else prepared the place: a link to their folder, or a folder
    // of theirs. Nothing is written there.
    void foreignFolderIsRefused_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("link") << true;
        QTest::newRow("folder of another user") << false;
    }
    void foreignFolderIsRefused()
    {
        QFETCH(bool, link);
        QTemporaryDir runtime;
        const QString place = runtime.filePath(QStringLiteral("tavrin"));
        const QString elsewhere = runtime.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));
        if (link) {
            // The place becomes a symbolic link pointing at elsewhere.
            QVERIFY(QFile::link(elsewhere, place));
        } else {
            // Handing a folder to another uid with chown needs root, so the row is skipped
            // otherwise.
            if (::getuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(QDir().mkdir(place));
            QVERIFY(::chown(QFile::encodeName(place).constData(), 65534, 65534) == 0);
        }
        ScopedVariable xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const Result<QString> folder = PrivateFolder::path();
        QVERIFY(!folder.ok());
        QVERIFY2(folder.errorMessage().contains(QStringLiteral("is not a folder of this user")), qPrintable(folder.errorMessage()));
        // mkdir under umask 0 made elsewhere 0777, so an unchanged 0777 shows path() did not chmod
        // through the link.
        QCOMPARE(modeOf(elsewhere), mode_t(0777)); // not narrowed: not ours to touch
    }

    // Files of processes that ended go; those of running ones and files
    // that belong to no process stay.
    void leftoversOfEndedProcessesAreRemoved()
    {
        QTemporaryDir folder;
        const qint64 ended = endedProcessId();
        QVERIFY(ended > 0);
        // The name is built from this process's own template with the placeholder filled in, as a
        // file of a running process would be, so it must stay.
        const QString mine = QFileInfo(PrivateFolder::fileTemplate(folder.path(), QStringLiteral("job"), QStringLiteral(".pdf")))
                                 .fileName()
                                 .replace(QStringLiteral("XXXXXX"), QStringLiteral("aB3dE6"));
        // Only the first name is removed: process 1 is running, notes.txt does not follow the
        // pattern, and "x" is not a process id.
        const QStringList names{QStringLiteral("job-%1-Zx81Qa.pdf").arg(ended), mine, QStringLiteral("job-1-keep.pdf"),
                                QStringLiteral("notes.txt"), QStringLiteral("job-x-1.pdf")};
        for (const QString &name : names) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // removeLeftovers returns the names it deleted.
        QCOMPARE(PrivateFolder::removeLeftovers(folder.path()), QStringList{names[0]});
        const QStringList left = QDir(folder.path()).entryList(QDir::Files);
        // Sets are compared because entryList's order is not part of the contract.
        QCOMPARE(QSet<QString>(left.begin(), left.end()), (QSet<QString>{names[1], names[2], names[3], names[4]}));
    }
};

QTEST_GUILESS_MAIN(PrivateFolderTest)
#include "tst_privatefolder.moc"
