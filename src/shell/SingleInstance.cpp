#include "shell/SingleInstance.h"

#include "core/Log.h"
#include "core/OwnerOnly.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavrin {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");

// The longest path a local socket's address holds: its path field less the
// closing NUL (107 bytes on Linux). A longer one cannot be listened on.
constexpr qsizetype kMaxSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

bool fitsSocketAddress(const QString &folder, const QString &fileName)
{
    return QFile::encodeName(QDir(folder).filePath(fileName)).size() <= kMaxSocketPath;
}

// The short stand-in when the usual places make too long a path: in /tmp
// itself (not $TMPDIR, which may be as deep as the rest), one per user.
QString shortFolder() { return QStringLiteral("/tmp/tavrin-run-%1").arg(::geteuid()); }

// A folder (not a link) of this user that nobody else may enter.
bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Whether the process at the other end of a connected local socket runs as
// this user (checked with the kernel's credentials of that process).
bool isOwnUser(const QLocalSocket &socket)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace

QString SingleInstance::socketFolder(const QString &programFolder, const QString &fileName)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime) && fitsSocketAddress(runtime, fileName))
        return runtime;
    const QString own = QDir(programFolder).filePath(QStringLiteral("System/run"));
    for (const QString &folder : {own, shortFolder()}) {
        if (!fitsSocketAddress(folder, fileName))
            continue;
        QDir().mkpath(QFileInfo(folder).absolutePath());
        // Made owner-only, or closed again when left open by hand.
        if (ensureOwnerOnlyFolder(folder).ok())
            return folder;
    }
    return {};
}

SingleInstance::SingleInstance(const QString &edition, const QString &programFolder, QObject *parent)
    : QObject(parent)
{
    // Several program folders share the runtime folder: the name tells them apart.
    const QByteArray hash = QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString fileName = QStringLiteral("%1-%2").arg(edition, QString::fromLatin1(hash));
    const QString folder = socketFolder(programFolder, fileName);
    if (!folder.isEmpty())
        m_name = QDir(folder).filePath(fileName);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (m_name.isEmpty()) {
        logLine(QStringLiteral("No private folder for the single-instance socket: running without the guard."));
        return true;
    }
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500)) {
        if (isOwnUser(probe)) {
            probe.write(kRaise);
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return false;
        }
        logLine(QStringLiteral("A process of another user listens on %1: not obeyed, replaced.").arg(m_name));
        probe.abort();
    }
    // Nobody of ours answers: a socket file left by a killed instance is stale.
    listen();
    return true;
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Run anyway rather than refuse to start.
        logLine(QStringLiteral("Cannot listen on %1: %2").arg(m_name, m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        if (!isOwnUser(*client)) {
            client->abort();
            client->deleteLater();
            continue;
        }
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            if (client->readAll().contains("raise"))
                Q_EMIT raiseRequested();
        });
    }
}

} // namespace tavrin
