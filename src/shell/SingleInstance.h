#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tavrin {

// One running instance per edition and program folder. The first instance
// listens on a local socket; a later one tells it to raise its window and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance(const QString &edition, const QString &programFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance (it then listens);
    // false when another one answered (it has been asked to raise its window).
    bool claim();

    const QString &serverName() const { return m_name; }

Q_SIGNALS:
    void raiseRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace tavrin
