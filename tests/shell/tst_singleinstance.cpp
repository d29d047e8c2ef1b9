// The single-instance socket: a private place, stale files cleared, and no
// obedience to (or from) a process of another user.

#include "TestSupport.h"
#include "shell/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrin;

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool answers(const QString &name)
{
    QLocalSocket s;
    s.connectToServer(name);
    return s.waitForConnected(500);
}

// A listening Unix socket bound at `path`, then left as a dead file: the
// socket is closed without removing it, as a killed process leaves it.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return bound;
}

// A process of another user listening at `path`: bound as root, then
// listening as `nobody` (the kernel records the listener's credentials).
// It reports through `report` how many bytes it was sent.
pid_t startForeignListener(const QString &path, int report)
{
    const QByteArray bytes = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::setgid(kOtherUser) != 0
        || ::setuid(kOtherUser) != 0 || ::listen(fd, 1) != 0)
        ::_exit(2);
    char ready = 'r';
    (void)!::write(report, &ready, 1);
    const int client = ::accept(fd, nullptr, nullptr);
    char buffer[64];
    ssize_t total = 0;
    for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;)
        total += n;
    const char received = char('0' + std::min<ssize_t>(total, 9));
    (void)!::write(report, &received, 1);
    ::_exit(0);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }
    void cleanup() { qputenv("XDG_RUNTIME_DIR", m_oldRuntime); }

    void socketLiesInThePrivateRuntimeFolder()
    {
        test::ProgramFolderFixture folder;
        SingleInstance first(QStringLiteral("Tavrin_rt"), folder.path());
        QCOMPARE(QFileInfo(first.serverName()).absolutePath(), m_runtime->path());
        // Another program folder gets another socket in the same place.
        test::ProgramFolderFixture other;
        QVERIFY(SingleInstance(QStringLiteral("Tavrin_rt"), other.path()).serverName() != first.serverName());
    }

    // $XDG_RUNTIME_DIR unset, open to others, or not a folder: the socket
    // goes to System/run of the program folder, closed to others.
    void fallsBackToAPrivateFolderInTheProgramFolder_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::newRow("unset") << "";
        QTest::newRow("open to others") << "open";
        QTest::newRow("no such folder") << "missing";
    }
    void fallsBackToAPrivateFolderInTheProgramFolder()
    {
        QFETCH(QString, runtime);
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == QLatin1String("open"))
            QVERIFY(QFile::setPermissions(m_runtime->path(), QFile::Permissions(0x7755)));
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->filePath(QStringLiteral("missing"))));
        test::ProgramFolderFixture folder;
        // A folder left open by hand is closed again.
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("System/run"))));
        QVERIFY(QFile::setPermissions(folder.file(QStringLiteral("System/run")), QFile::Permissions(0x7777)));
        SingleInstance instance(QStringLiteral("Tavrin"), folder.path());
        QCOMPARE(QFileInfo(instance.serverName()).absolutePath(), folder.file(QStringLiteral("System/run")));
        QCOMPARE(modeOf(folder.file(QStringLiteral("System/run"))), 0700);
        QVERIFY(instance.claim());
        QVERIFY(answers(instance.serverName()));
    }

    // A socket's address holds at most 107 bytes: where the usual folder
    // would make the path longer, the next candidate takes the socket, down
    // to an owner-only folder of its own in /tmp; the guard still works.
    void longFoldersFallBackToAShortPrivateFolder_data()
    {
        QTest::addColumn<bool>("longRuntime");
        QTest::addColumn<bool>("longProgramFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("long runtime folder") << true << false << "program";
        QTest::newRow("long program folder, no runtime folder") << false << true << "tmp";
        QTest::newRow("both long") << true << true << "tmp";
    }
    void longFoldersFallBackToAShortPrivateFolder()
    {
        QFETCH(bool, longRuntime);
        QFETCH(bool, longProgramFolder);
        QFETCH(QString, expected);
        const QString deep(90, QLatin1Char('d'));
        if (longRuntime) {
            const QString runtime = m_runtime->filePath(deep);
            QVERIFY(QDir().mkpath(runtime));
            QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
        test::ProgramFolderFixture fixture;
        const QString programFolder = longProgramFolder ? fixture.file(deep) : fixture.path();
        QVERIFY(QDir().mkpath(programFolder));

        SingleInstance first(QStringLiteral("Tavrin_rt"), programFolder);
        const QString folder = QFileInfo(first.serverName()).absolutePath();
        const QString wanted = expected == QLatin1String("program") ? QDir(programFolder).filePath(QStringLiteral("System/run"))
                                                                     : QStringLiteral("/tmp/tavrin-run-%1").arg(::geteuid());
        QCOMPARE(folder, wanted);
        QVERIFY(QFile::encodeName(first.serverName()).size() <= 107);
        QCOMPARE(modeOf(folder), 0700);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QVERIFY(first.claim());
        QVERIFY(answers(first.serverName()));
        SingleInstance second(QStringLiteral("Tavrin_rt"), programFolder);
        QCOMPARE(second.serverName(), first.serverName());
        QVERIFY(!second.claim());
        QTRY_COMPARE(raised.count(), 1);
        // Another program folder in the shared short folder has a socket of its own.
        if (expected == QLatin1String("tmp")) {
            const QString sibling = programFolder + QStringLiteral("x");
            QVERIFY(QDir().mkpath(sibling));
            SingleInstance other(QStringLiteral("Tavrin_rt"), sibling);
            QCOMPARE(QFileInfo(other.serverName()).absolutePath(), wanted);
            QVERIFY(other.claim());
        }
    }

    void secondClaimRaisesTheFirst()
    {
        test::ProgramFolderFixture folder;
        SingleInstance first(QStringLiteral("Tavrin"), folder.path());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QVERIFY(first.claim());
        SingleInstance second(QStringLiteral("Tavrin"), folder.path());
        QVERIFY(!second.claim());
        QTRY_COMPARE(raised.count(), 1);
    }

    // A socket file left by a killed instance does not keep the next one from guarding.
    void staleSocketIsReplaced()
    {
        test::ProgramFolderFixture folder;
        SingleInstance instance(QStringLiteral("Tavrin_rt"), folder.path());
        QVERIFY(leaveDeadSocket(instance.serverName()));
        QVERIFY(QFileInfo::exists(instance.serverName()));
        QVERIFY(!answers(instance.serverName()));
        QVERIFY(instance.claim());
        QVERIFY(answers(instance.serverName()));
    }

    // A listener of another user on the socket is neither told anything nor
    // taken for the first instance: this process guards the folder itself.
    void listenerOfAnotherUserIsNotObeyed()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run a listener as another user");
        test::ProgramFolderFixture folder;
        SingleInstance instance(QStringLiteral("Tavrin_rt"), folder.path());
        int pipeEnds[2];
        QVERIFY(::pipe(pipeEnds) == 0);
        const pid_t listener = startForeignListener(instance.serverName(), pipeEnds[1]);
        QVERIFY(listener > 0);
        ::close(pipeEnds[1]);
        char ready = 0;
        QCOMPARE(::read(pipeEnds[0], &ready, 1), ssize_t(1));
        QCOMPARE(ready, 'r');

        QVERIFY(instance.claim());
        char received = 0;
        QCOMPARE(::read(pipeEnds[0], &received, 1), ssize_t(1));
        QCOMPARE(received, '0'); // connected to, then dropped without a word
        ::close(pipeEnds[0]);
        ::kill(listener, SIGKILL);
        ::waitpid(listener, nullptr, 0);
        QVERIFY(answers(instance.serverName()));
        QVERIFY(!SingleInstance(QStringLiteral("Tavrin_rt"), folder.path()).claim());
    }

    // Another user cannot even reach the socket to stop or raise a station.
    void anotherUserCannotReachTheSocket()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to act as another user");
        test::ProgramFolderFixture folder;
        SingleInstance instance(QStringLiteral("Tavrin_rt"), folder.path());
        QSignalSpy raised(&instance, &SingleInstance::raiseRequested);
        QVERIFY(instance.claim());
        const QByteArray path = QFile::encodeName(instance.serverName());
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
                ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
                (void)!::write(fd, "raise\n", 6);
                ::_exit(0);
            }
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 1); // refused by the kernel
        QTest::qWait(200);
        QCOMPARE(raised.count(), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    QByteArray m_oldRuntime;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
