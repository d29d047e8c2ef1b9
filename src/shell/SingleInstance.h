#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tavrin {

// One running instance per edition and program folder. The first instance
// listens on a local socket; a later one tells it to raise its window and ends.
//
// The socket lies in a folder only its user can enter: $XDG_RUNTIME_DIR when
// that is set, ours and closed to others, else System/run in the program
// folder (made with mode 0700), else /tmp/tavrin-run-<uid> (made with mode
// 0700). A socket's address holds at most 107 bytes: a folder in which the
// socket's path would be longer is passed over. Both ends check who is at
// the other end of a connection: a listener or a caller of another user is
// never obeyed.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance(const QString &edition, const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance (it then listens), or when
    // no private folder can hold the socket (it then runs unguarded); false
    // when an instance of this user answered (it has been asked to raise its window).
    bool claim();

    // The socket's full path; "" when no private folder is at hand.
    const QString &serverName() const { return m_name; }

    // The private folder for the socket file `fileName`, made when it is
    // not the runtime folder; "" when no candidate is private and short
    // enough for the socket's address.
    static QString socketFolder(const QString &programFolder, const QString &fileName);

Q_SIGNALS:
    void raiseRequested();

private:
    void listen();
    void acceptConnections();

    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace tavrin
