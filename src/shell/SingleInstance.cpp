#include "shell/SingleInstance.h"

#include "core/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");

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

QString SingleInstance::socketFolder(const QString &programFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    const QString own = QDir(programFolder).filePath(QStringLiteral("System/run"));
    QDir().mkpath(QFileInfo(own).absolutePath());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    // A folder of ours left open by hand is closed again.
    struct stat st {};
    if (::lstat(QFile::encodeName(own).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        ::chmod(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

SingleInstance::SingleInstance(const QString &edition, const QString &programFolder, QObject *parent)
    : QObject(parent)
{
    const QString folder = socketFolder(programFolder);
    if (folder.isEmpty())
        return;
    // Several program folders share the runtime folder: the name tells them apart.
    const QByteArray hash = QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_name = QDir(folder).filePath(QStringLiteral("%1-%2").arg(edition, QString::fromLatin1(hash)));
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
